// The load behind "Continue": the folder settled with the user, then read with progress.
#include "app/interactive_load.h"

#include "app/recent_folders.h"
#include "app/settings.h"
#include "app/settings_location.h"
#include "data/errors.h"
#include "data/file_access.h"
#include "data/folder_layout.h"

#include <memory>

namespace tessaly {

namespace {

constexpr const char* kChooseAnother =
    "The data folder could not be loaded. Do you want to select another data folder?";

// The folder the settings remember: an empty one counts as none (the program's folder, as
// when the key is missing), and the delimiter is added when it lacks one.
std::string rememberedFolder(const Settings& settings) {
    return WithDelimiter(settings.dataFolder.empty() ? settings.ProgramFolder()
                                                     : settings.dataFolder);
}

// A folder picked in this run that could not be saved counts as remembered.
bool rememberedSomething(const Settings& settings) {
    return Files().IsFile(settings.configFile) || settings.dataFolder != settings.ProgramFolder();
}

// No descriptor list in folder. A folder that cannot be read is not missing: the load tells
// why it cannot be read.
bool listMissing(const std::string& folder) {
    if (Files().IsFile(folder + kDescriptorListFile))
        return false;
    std::string why;
    const std::unique_ptr<FolderFiles> files = Files().OpenFolder(folder, why);
    if (!files)
        return why.empty();
    return files->Kind(kDescriptorListFile, &why) != EntryKind::Unreadable;
}

// The user is asked for another folder while the descriptor list is not found in folder.
std::string settleDataFolder(Settings& settings, LoadView& view, std::string folder,
                             std::string& givenFolder) {
    bool answer = true;
    while (listMissing(folder) && answer) {
        answer = view.AskYesNo("Data folder is missing. Do you want to select it manually?");
        if (!answer)
            break;
        if (const std::optional<std::string> chosen = view.ChooseFolder())
            folder = WithDelimiter(*chosen);
        if (Files().IsFile(folder + kDescriptorListFile))
            ChangeDataFolder(settings, view, folder, givenFolder);
    }
    return folder;
}

// Reports the reading through the window: busy cursor, the rows read and a round of events
// at each report, and the user closing the program as the end of the load.
class WindowObserver : public LoadObserver {
public:
    explicit WindowObserver(LoadView& view) : view_(view) {}

    void MatricesStarting() override {
        view_.SetBusy(true);
        busy_ = true;
    }
    void ProgressStarting(const std::string& caption, std::int32_t rows) override {
        view_.ShowProgress(caption, rows);
        progressShown_ = true;
    }
    bool WantsRows() const override { return true; }
    bool RowsRead(std::int32_t rows) override {
        view_.SetProgress(rows);
        view_.ProcessEvents();
        return !view_.Abandoned();
    }
    void ProgressEnded() override {
        progressShown_ = false;
        view_.HideProgress();
    }

    // After a failure was shown: the cursor, then the progress, back to normal.
    void Restore() {
        if (busy_)
            view_.SetBusy(false);
        busy_ = false;
        if (progressShown_)
            view_.HideProgress();
        progressShown_ = false;
    }

private:
    LoadView& view_;
    bool busy_ = false;
    bool progressShown_ = false;
};

} // namespace

// Remembered at once: a later failure of the load does not undo it. A folder that cannot be
// remembered is used all the same, and the user is told.
void ChangeDataFolder(Settings& settings, LoadView& view, const std::string& chosen,
                      std::string& givenFolder) {
    const std::string folder = WithDelimiter(chosen);
    // The folders left behind are offered again: the remembered one and, first, the folder
    // named on the command line when that was the one in use and holds data.
    const std::string previous =
        rememberedSomething(settings) ? rememberedFolder(settings) : std::string();
    settings.recentFolders = AfterFolderChange(settings.recentFolders, previous, folder);
    const std::string given = givenFolder.empty() ? std::string() : WithDelimiter(givenFolder);
    if (!given.empty() && Files().IsFile(given + kDescriptorListFile))
        settings.recentFolders = AfterFolderChange(settings.recentFolders, given, folder);
    settings.dataFolder = folder;
    givenFolder.clear();
    try {
        settings.Save();
    } catch (const TessalyError& failure) {
        view.ShowWarning("The data folder (" + folder +
                         ") is used now but cannot be remembered for the next start.\n" +
                         failure.what());
    }
}

std::string StartingDataFolder(const Settings& settings, const std::string& givenFolder) {
    return FirstDataFolder(givenFolder, rememberedSomething(settings), rememberedFolder(settings),
                           [](const std::string& candidate) {
                               return Files().IsFile(candidate + kDescriptorListFile);
                           });
}

LoadOutcome LoadData(Settings& settings, LoadView& view) {
    std::string noFolderGiven;
    return LoadData(settings, view, noFolderGiven);
}

LoadOutcome LoadData(Settings& settings, LoadView& view, std::string& givenFolder) {
    std::string folder = StartingDataFolder(settings, givenFolder);
    for (;;) {
        folder = settleDataFolder(settings, view, folder, givenFolder);
        WindowObserver observer(view);
        std::optional<DataFolder> data;
        try {
            // The other matrices, when there, give the windows the worst case of a pair.
            data = ReadDataFolder(folder, view.CheckedMatrixKind(), observer,
                                  MatrixSet::ChosenAndPresent);
        } catch (const TessalyError& failure) {
            // Shown while the busy cursor and the progress, if any, are still up.
            view.ShowError(failure.what());
            observer.Restore();
            // Without a list the user has just declined to choose a folder; with one, the same
            // failure would come back at every try unless another folder can be chosen.
            if (listMissing(folder) || !view.AskYesNo(kChooseAnother))
                return LoadOutcome::Failed;
            const std::optional<std::string> chosen = view.ChooseFolder();
            if (!chosen)
                return LoadOutcome::Failed;
            folder = WithDelimiter(*chosen);
            if (Files().IsFile(folder + kDescriptorListFile))
                ChangeDataFolder(settings, view, folder, givenFolder);
            continue;
        }
        if (!data) {
            observer.Restore();
            return LoadOutcome::Abandoned;
        }
        view.HandOver(std::move(*data));
        observer.Restore();
        return LoadOutcome::HandedOver;
    }
}

} // namespace tessaly
