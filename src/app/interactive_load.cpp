#include "app/interactive_load.h"

#include "app/settings.h"
#include "app/settings_location.h"
#include "data/file_access.h"

namespace {

constexpr char kPathDelimiter = '/';

std::string withDelimiter(std::string folder) {
    if (folder.empty() || folder.back() != kPathDelimiter)
        folder += kPathDelimiter;
    return folder;
}

// The given folder, the data folder of the settings, or the bundled data; the user is asked for
// another one while the descriptor list is not found there.
std::string settleDataFolder(Settings& settings, LoadView& view, std::string& givenFolder) {
    std::string folder = StartingDataFolder(settings, givenFolder);
    bool answer = true;
    while (!Files().IsFile(folder + kDescriptorListFile) && answer) {
        answer = view.AskYesNo("Data folder is missing. Do you want to select it manually?");
        if (!answer)
            break;
        if (const std::optional<std::string> chosen = view.ChooseFolder())
            folder = withDelimiter(*chosen);
        if (Files().IsFile(folder + kDescriptorListFile)) {
            // Remembered at once: a later failure of the load does not undo it.
            settings.dataFolder = folder;
            givenFolder.clear();
            settings.Save();
        }
    }
    return folder;
}

// Reports the reading through the window: busy cursor, a progress step and a round of events
// per row, and the user closing the program as the end of the load.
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
    bool RowRead() override {
        view_.StepProgress();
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

std::string StartingDataFolder(const Settings& settings, const std::string& givenFolder) {
    return FirstDataFolder(givenFolder, Files().IsFile(settings.configFile), settings.dataFolder,
                           [](const std::string& candidate) {
                               return Files().IsFile(candidate + kDescriptorListFile);
                           });
}

LoadOutcome LoadData(Settings& settings, LoadView& view) {
    std::string noFolderGiven;
    return LoadData(settings, view, noFolderGiven);
}

LoadOutcome LoadData(Settings& settings, LoadView& view, std::string& givenFolder) {
    const std::string folder = settleDataFolder(settings, view, givenFolder);
    WindowObserver observer(view);
    std::optional<Dataset> dataset;
    try {
        // The other matrices, when there, give the windows the worst case of a pair.
        dataset =
            ReadDataset(folder, view.CheckedMatrixKind(), observer, MatrixSet::ChosenAndPresent);
    } catch (const DataFolderError& failure) {
        // Shown while the busy cursor and the progress, if any, are still up.
        view.ShowError(failure.what());
        observer.Restore();
        return LoadOutcome::Failed;
    }
    if (!dataset) {
        observer.Restore();
        return LoadOutcome::Abandoned;
    }
    view.HandOver(std::move(*dataset));
    observer.Restore();
    return LoadOutcome::HandedOver;
}
