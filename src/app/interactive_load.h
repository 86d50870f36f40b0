#pragma once

// The load behind "Continue": the data folder settled with the user's help, then read with
// progress shown, then handed to the correlation window.

#include "data/data_folder_loader.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tessaly {

class Settings;

// What the load behind "Continue" needs of the window that starts it.
class LoadView {
public:
    virtual ~LoadView() = default;

    // Warning box with Yes (default) and No; true for Yes.
    virtual bool AskYesNo(const std::string& text) = 0;
    // The folder chooser: the chosen folder's path, nothing when cancelled.
    virtual std::optional<std::string> ChooseFolder() = 0;
    // Error box with OK; returns when the user has closed it.
    virtual void ShowError(const std::string& text) = 0;
    // Warning box with OK; returns when the user has closed it.
    virtual void ShowWarning(const std::string& text) = 0;
    // The window's mouse cursor: busy or normal.
    virtual void SetBusy(bool busy) = 0;
    // Shows the caption and a progress bar from 0 to maximum at 0.
    virtual void ShowProgress(const std::string& caption, std::int32_t maximum) = 0;
    // The progress bar's value.
    virtual void SetProgress(std::int32_t value) = 0;
    // Hides the progress bar, then the caption.
    virtual void HideProgress() = 0;
    // Lets the window paint and answer the user between rows.
    virtual void ProcessEvents() = 0;
    // True once the program is ending (its main window was closed during the load).
    virtual bool Abandoned() = 0;
    // The matrix the user chose.
    virtual MatrixKind CheckedMatrixKind() = 0;
    // Takes the loaded data: hides the main window and shows the correlation window.
    virtual void HandOver(DataFolder data) = 0;
};

enum class LoadOutcome { HandedOver, Failed, Abandoned };

// The load behind "Continue": settles the data folder (asking for one, and remembering it in
// settings, while the descriptor list is not found), then reads it with progress and hands the
// data over. Every failure of the reading is shown through the view; when the folder holds
// a descriptor list, the user is then offered to choose another folder. A picked folder that
// cannot be remembered is used all the same, with a warning. givenFolder, a folder named on the
// command line, is read before the remembered one and never remembered as the data folder; a
// folder the user picks replaces it for good and puts it among the recent ones.
LoadOutcome LoadData(Settings& settings, LoadView& view, std::string& givenFolder);
// Makes folder the data folder for good, as a folder picked during a load is: remembered in the
// settings at once (a failure to save is shown as a warning and the folder used all the same),
// the folders left behind (the remembered one, and before it givenFolder when that holds
// data) put first among the recent ones, and givenFolder cleared. A "/" is added to the folder
// when it lacks one.
void ChangeDataFolder(Settings& settings, LoadView& view, const std::string& folder,
                      std::string& givenFolder);
// The folder a load reads first, before any question: see FirstDataFolder.
std::string StartingDataFolder(const Settings& settings, const std::string& givenFolder);
LoadOutcome LoadData(Settings& settings, LoadView& view);

} // namespace tessaly
