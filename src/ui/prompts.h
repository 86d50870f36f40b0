#pragma once

// The modal questions of the program, behind one seam.

#include <QSize>
#include <QString>
#include <optional>

class QWidget;

namespace tessaly {

// Every modal question the program asks goes through here, so tests can answer them.
class Prompts {
public:
    virtual ~Prompts() = default;

    // Warning box with Yes (the default) and No; Escape answers No. True for Yes.
    virtual bool AskYesNo(QWidget* parent, const QString& text) = 0;
    // Folder chooser; nothing when the user cancels.
    virtual std::optional<QString> ChooseFolder(QWidget* parent, const QString& title) = 0;
    // File choosers, with filter as QFileDialog takes it ("Text (*.txt);;Table (*.tsv)"). They
    // start in the folder of the last file chosen in the run; the save chooser offers suggested
    // (a name, or a path that also gives the folder), adds the chosen filter's extension to a
    // name typed without one, and asks before an existing file is replaced. Nothing when the
    // user cancels.
    virtual std::optional<QString> ChooseSaveFile(QWidget* parent, const QString& title,
                                                  const QString& suggested,
                                                  const QString& filter) = 0;
    virtual std::optional<QString> ChooseOpenFile(QWidget* parent, const QString& title,
                                                  const QString& filter) = 0;
    // The size in pixels of a picture to write, starting from suggested (each side 16 to
    // 20000); nothing when the user cancels.
    virtual std::optional<QSize> AskPictureSize(QWidget* parent, const QString& title,
                                                const QSize& suggested) = 0;
    // Error box with OK.
    virtual void ShowError(QWidget* parent, const QString& text) = 0;
    // Warning box with OK.
    virtual void ShowWarning(QWidget* parent, const QString& text) = 0;
    // The program's About box: title and plain text, with OK.
    virtual void ShowAbout(QWidget* parent, const QString& title, const QString& text) = 0;
    // A failure that escaped an event handler: true to go on, false to end the program.
    virtual bool AskGoOnAfterFailure(const QString& message) = 0;
};

// The extension of a file chooser's filter, "tsv" for "Tables (*.tsv *.txt)"; empty for "(*)".
QString FilterExtension(const QString& filter);

// The prompts in use: real dialogs unless a test installed its own.
Prompts& CurrentPrompts();
// Installs p (not owned); nullptr brings back the real dialogs.
void SetPrompts(Prompts* p);

} // namespace tessaly
