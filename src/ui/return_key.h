#pragma once

// Return and Enter click a focused button, as Space does, in windows that are not dialogs
// (where Qt leaves them to the default button).

class QAbstractButton;

void ClickOnReturn(QAbstractButton* button);
