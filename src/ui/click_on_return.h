#pragma once

// Return and Enter click a focused button, as Space does, in windows that are not dialogs
// (where Qt leaves them to the default button).

class QAbstractButton;

namespace tessaly {

void ClickOnReturn(QAbstractButton* button);

} // namespace tessaly
