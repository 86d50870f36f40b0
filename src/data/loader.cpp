/*
 * Loads a descriptor list and then the matrix that belongs to it, whose size is the number of
 * descriptors, so the list has to be read first. LoadData works on the shared state with a window
 * that is asked for a folder, shows progress and may end the load early. ReadDataFolder takes the
 * same two steps into a value of its own and reports each failure by throwing.
 */
#include "data/loader.h"

#include "app/appsettings.h"
#include "app/settings_location.h"
#include "app/sharedstate.h"
#include "data/descriptorlist.h"
#include "data/errors.h"
#include "data/fileaccess.h"
#include "data/matrixreader.h"

namespace {

constexpr const char* kPathDelimiter = "/";

std::string missingText(const std::string& path) {
    return "Data file (" + path + ") is missing";
}

std::string noDescriptorsText(const std::string& path) {
    return "The descriptor list holds no descriptors (" + path + ")";
}

std::string withDelimiter(std::string folder) {
    if (folder.empty() || folder.back() != kPathDelimiter[0])
        folder += kPathDelimiter;
    return folder;
}

FileText readFile(const std::string& path) {
    FileText contents;
    if (!Files().Map(path, contents))
        throw TessalyError("Unable to read data file (" + path + ")");
    return contents;
}

// Step 1: the folder given on the command line, the data folder of the settings, or the bundled
// data; the user is asked for another one while the descriptor list is not found. Returns the
// list's path.
std::string settleDataFolder(LoadView& view) {
    // The test joins folder and file name as they are, so a folder passed to it has to end with
    // the delimiter already.
    DataPath = FirstDataFolder(
        Settings->CommandLineFolder, Files().IsFile(Settings->ConfigFile), Settings->DataFolder,
        [](const std::string& folder) { return Files().IsFile(folder + kDescriptorListFile); });
    std::string listPath = DataPath + kDescriptorListFile;
    bool answer = true;
    // Only a found list or a No ends the loop; a cancelled chooser, or a folder without the list,
    // brings the question again.
    while (!Files().IsFile(listPath) && answer) {
        answer = view.AskYesNo("Data folder is missing. Do you want to select it manually?");
        if (!answer)
            break;
        if (const std::optional<std::string> folder = view.ChooseFolder()) {
            // DataPath moves to the picked folder even when the list is not there, so after a No
            // the error names the folder picked last.
            DataPath = withDelimiter(*folder);
            listPath = DataPath + kDescriptorListFile;
        }
        if (Files().IsFile(listPath)) {
            // Remembered at once: a later failure of the load does not undo it.
            Settings->DataFolder = DataPath;
            Settings->CommandLineFolder.clear();
            Settings->Save();
        }
    }
    return listPath;
}

// Step 2: the records of the lines read so far stay counted when a line fails.
void readDescriptorList(const std::string& listPath) {
    // Emptied before the file is opened: if that fails, no records of an earlier load remain and
    // the count below becomes 0.
    Descriptors.clear();
    try {
        // The text is a temporary that lives until the end of this statement, long enough for the
        // parser; a view stored for later use would outlive it.
        ParseDescriptorList(readFile(listPath).View(), listPath, Descriptors);
    } catch (...) {
        DescriptorCount = static_cast<std::int32_t>(Descriptors.size());
        throw;
    }
    DescriptorCount = static_cast<std::int32_t>(Descriptors.size());
}

} // namespace

const char* MatrixFileName(std::int32_t kind) {
    switch (kind) {
    case 1:
        return "corrmat_min.txt";
    case 2:
        return "corrmat_mean.txt";
    // Any kind but 1 and 2 ends here, also the 0 a new DataSet starts with.
    default:
        return "corrmat_max.txt";
    }
}

std::string MatrixFailureText(const std::string& path, const std::exception& failure) {
    std::string text = "Error loading data file (" + path + ")";
    if (dynamic_cast<const MatrixShapeError*>(&failure))
        text += std::string("\n") + failure.what();
    return text;
}

LoadOutcome LoadData(LoadView& view) {
    const std::string listPath = settleDataFolder(view);
    DescriptorCount = 0;
    if (!Files().IsFile(listPath)) {
        view.ShowError(missingText(listPath));
        return LoadOutcome::Failed;
    }

    // Stands before the busy cursor and outside the try block, so a failure here reaches the
    // caller with no cursor or progress to undo.
    readDescriptorList(listPath);
    if (DescriptorCount == 0) {
        // Nothing to choose from: the correlation window would have no descriptor to show.
        view.ShowError(noDescriptorsText(listPath));
        return LoadOutcome::Failed;
    }

    // Step 3: from here on every failure is shown as a failure of the matrix file.
    view.SetBusy(true);
    MatrixKind = view.CheckedMatrixKind();
    const std::string matrixPath = DataPath + MatrixFileName(MatrixKind);
    LoadOutcome outcome = LoadOutcome::Failed;
    bool progressShown = false;
    try {
        if (!Files().IsFile(matrixPath)) {
            view.ShowError(missingText(matrixPath));
        } else {
            // Held in a variable because the view into it is read during the whole of ReadMatrix,
            // while the callback lets the window handle events.
            const FileText contents = readFile(matrixPath);
            view.ShowProgress("Loading correlation file: (" + matrixPath + ")", DescriptorCount);
            progressShown = true;
            // The callback handles events before it asks Abandoned, so a main window closed in
            // that very step stops the reading at once. A false from it leads to the Abandoned
            // outcome, which shows no error.
            const bool complete =
                ReadMatrix(contents.View(), DescriptorCount, Correlations, [&view] {
                    view.StepProgress();
                    view.ProcessEvents();
                    return !view.Abandoned();
                });
            // Cleared before the calls below: if HandOver throws, the handler does not hide the
            // progress a second time.
            progressShown = false;
            view.HideProgress();
            if (complete) {
                view.HandOver();
                outcome = LoadOutcome::HandedOver;
            } else {
                outcome = LoadOutcome::Abandoned;
            }
        }
    } catch (const std::exception& failure) {
        // Shown while the busy cursor and the progress are still up.
        view.ShowError(MatrixFailureText(matrixPath, failure));
        view.SetBusy(false);
        if (progressShown)
            view.HideProgress();
        return LoadOutcome::Failed;
    }
    view.SetBusy(false);
    return outcome;
}

DataSet ReadDataFolder(const std::string& folder, std::int32_t kind) {
    DataSet data;
    data.MatrixKind = kind;
    const std::string listPath = folder + kDescriptorListFile;
    if (!Files().IsFile(listPath))
        throw TessalyError(missingText(listPath));
    ParseDescriptorList(readFile(listPath).View(), listPath, data.Descriptors);
    if (data.Descriptors.empty())
        throw TessalyError(noDescriptorsText(listPath));
    const std::string matrixPath = folder + MatrixFileName(kind);
    if (!Files().IsFile(matrixPath))
        throw TessalyError(missingText(matrixPath));
    // A missing file is thrown above, outside this block, and keeps its own text. A file that
    // exists but cannot be read is caught here and becomes "Error loading data file (...)",
    // without a second line.
    try {
        ReadMatrix(readFile(matrixPath).View(), static_cast<std::int32_t>(data.Descriptors.size()),
                   data.Correlations);
    } catch (const std::exception& failure) {
        throw TessalyError(MatrixFailureText(matrixPath, failure));
    }
    return data;
}
