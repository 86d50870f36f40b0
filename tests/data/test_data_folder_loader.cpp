/*
 * Loads small data folders from temporary directories, both through LoadData with a recording view
 * and through ReadDataFolder without one, and checks the data, the exact messages and the order of
 * the view's calls. The Load fixture plays the program's own folder: a test writes files, queues
 * answers for the view, calls load and then looks at what the view recorded. Settings are read
 * when their object is created, so a test that writes Tessaly.ini must call restartSettings before
 * it loads. Failures of the file system are simulated by FileAccess subclasses installed for a
 * scope. The tests of ReadDataFolder also cover which matrices are read and a folder that is
 * exchanged during the reading.
 */
#include "app/settings.h"
#include "data/data_folder_loader.h"
#include "data/errors.h"
#include "data/file_access.h"
#include "data/numbers.h"
#include "loader_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <stdio.h>
#include <sys/stat.h>

using namespace tessaly;

namespace {

using Calls = std::vector<std::string>;

// The program's folder is a temporary one.
class Load : public ::testing::Test {
protected:
    // Must stay the first member: settings is initialised from its path, and members are
    // initialised in the order of their declaration.
    TempDir exe;
    // Records one load after another if it is used again. Tests that compare the records of a
    // later load create a view of their own.
    RecordingView view;
    // Optional so that restartSettings can destroy the object and build a new one in place, as a
    // new start of the program would.
    std::optional<Settings> settings{std::in_place, exe.folder()};

    // Where the program looks when there is no settings file: "data/" below its own folder.
    std::string dataFolder() const { return exe.folder() + "data/"; }
    // Writes a list of n descriptors and a single matrix, so the other two matrices are missing
    // unless a test adds them. An empty sub puts the files into the program's folder itself.
    void writeData(int n, const std::string& matrix = "corrmat_min.txt",
                   const std::string& sub = "data/") {
        exe.write(sub + "properties.txt", DescriptorListText(n));
        exe.write(sub + matrix, MatrixText(n));
    }
    // Settings as the program creates them at start-up, after the settings file was written.
    void restartSettings() { settings.emplace(exe.folder()); }
    // Uses the fixture's settings as they are, so a folder chosen in one load is still known to
    // the next.
    LoadOutcome load(LoadView& v) { return LoadData(*settings, v); }
    // Valid only after a load into the member view that handed over its data; other views are
    // asked directly.
    const DataFolder& loaded() const { return *view.data; }
};

TEST_F(Load, DataBesideTheExecutableLoadsWithoutQuestionsOrSettingsFile) {
    writeData(3);
    EXPECT_EQ(load(view), LoadOutcome::HandedOver);

    EXPECT_TRUE(view.questions.empty());
    EXPECT_TRUE(view.errors.empty());
    // Loading from the default place is no choice of the user, so nothing is to be remembered.
    EXPECT_FALSE(std::filesystem::exists(exe.file("Tessaly.ini")));
    EXPECT_EQ(loaded().folder, dataFolder());
    ASSERT_EQ(loaded().Count(), 3);
    EXPECT_EQ(loaded().At(1).symbol, "D1");
    EXPECT_EQ(loaded().At(1).fullName, "Descriptor 1");
    // The expected values go through ReadSingle too, so both sides are rounded to a float by the
    // same rule and can be compared exactly.
    EXPECT_EQ(loaded().At(2).Entropy(MatrixKind::Minimum), ReadSingle("0.21"));
    EXPECT_EQ(loaded().At(2).Entropy(MatrixKind::Maximum), ReadSingle("0.23"));
    EXPECT_EQ(loaded().kind, MatrixKind::Minimum);
    EXPECT_FALSE(loaded().Has(MatrixKind::Mean)); // only the chosen matrix is read
    ASSERT_EQ(loaded().Correlations().Size(), 3u);
    // The first index is the row. The test matrix is not symmetric, 0.21 at (2, 1) and 0.12 at (1,
    // 2), so exchanged indices would be noticed.
    EXPECT_EQ(loaded().Correlation(2, 1), ReadSingle("0.2100"));
    EXPECT_EQ(loaded().Correlation(0, 2), ReadSingle("0.0200"));

    EXPECT_EQ(view.caption, "Loading correlation file: (" + dataFolder() + "corrmat_min.txt)");
    EXPECT_EQ(view.maximum, 3);
    EXPECT_EQ(view.progress, 3);    // the bar reaches the row count
    EXPECT_GE(view.eventRounds, 1); // events processed at each report, the last one included
    // On success the progress is hidden before the hand-over and the cursor returns to normal
    // after it. The extra parentheses keep the macro from splitting the list at its commas.
    EXPECT_EQ(view.calls, (Calls{"busy", "progress", "hide progress", "hand over", "normal"}));
}

TEST_F(Load, RememberedFolderIsUsedExactlyAsStored) {
    TempDir elsewhere;
    elsewhere.write("properties.txt", DescriptorListText(2));
    elsewhere.write("corrmat_max.txt", MatrixText(2));
    // Three descriptors here and two in the remembered folder, so the count tells which of them
    // was read.
    writeData(3, "corrmat_max.txt"); // the default folder must not be used
    exe.write("Tessaly.ini", "[WIN]\r\nDataFolder=" + elsewhere.folder() + "\r\n");
    // The fixture's settings were created before the file was written and would not know of it.
    restartSettings();
    view.kind = MatrixKind::Maximum;
    EXPECT_EQ(load(view), LoadOutcome::HandedOver);
    EXPECT_EQ(loaded().folder, elsewhere.folder());
    EXPECT_EQ(loaded().Count(), 2);
    EXPECT_EQ(loaded().kind, MatrixKind::Maximum);

    // A settings file without the key: the executable's folder itself, no "data/" appended.
    exe.write("Tessaly.ini", "[WIN]\r\n");
    // The third size, 4, again tells the folders apart: "data/" still holds the list of 3.
    writeData(4, "corrmat_max.txt", "");
    restartSettings();
    EXPECT_EQ(load(view), LoadOutcome::HandedOver);
    EXPECT_EQ(loaded().folder, exe.folder());
    EXPECT_EQ(loaded().Count(), 4);
}

// The answers are queued in the order in which they are asked for: yes, a cancelled chooser, then
// no. Cancelling leads back to the question instead of ending the load.
TEST_F(Load, MissingListAskedAgainAfterCancelThenReportedAfterNo) {
    view.yesNo.push(true);
    view.folders.push(std::nullopt); // the chooser is cancelled
    view.yesNo.push(false);

    EXPECT_EQ(load(view), LoadOutcome::Failed);
    // Built with a count, so this is the same question twice; the braces in the next check make a
    // list of one text.
    EXPECT_EQ(view.questions,
              Calls(2, "Data folder is missing. Do you want to select it manually?"));
    EXPECT_EQ(view.errors, Calls{"Data file (" + dataFolder() + "properties.txt) is missing"});
    // One chooser for two questions, as the second was answered with no.
    EXPECT_EQ(view.calls, (Calls{"choose", "error"})); // no busy cursor
    EXPECT_FALSE(std::filesystem::exists(exe.file("Tessaly.ini")));
}

// The folder is judged by its descriptor list alone when it is picked. That the matrix is missing
// comes out later, when the choice has already been saved.
TEST_F(Load, PickedFolderWithTheListIsSavedAtOnceAndKeptAfterALaterFailure) {
    TempDir empty;
    TempDir picked;
    picked.write("properties.txt", DescriptorListText(2)); // but no matrix file
    std::string chosen = picked.folder();
    // The settings must put the delimiter back, since file names are appended to the folder
    // directly.
    chosen.pop_back(); // the chooser gives the folder without its delimiter
    view.yesNo.push(true);
    view.folders.push(empty.folder()); // no list there: not saved, asked again
    view.yesNo.push(true);
    view.folders.push(chosen);

    EXPECT_EQ(load(view), LoadOutcome::Failed);
    // Two questions about a missing folder, one for each pick, and then the offer made after the
    // matrix failed.
    EXPECT_EQ(view.questions.size(), 3u); // the last offers another folder after the failure
    EXPECT_EQ(settings->dataFolder, picked.folder());
    // The folder without a list must leave no trace in the file, not even as a recent one.
    EXPECT_EQ(exe.read("Tessaly.ini"), "[WIN]\r\nDataFolder=" + picked.folder() + "\r\n");
    EXPECT_EQ(view.errors, Calls{"Data file (" + picked.folder() + "corrmat_min.txt) is missing"});
}

// The list is found, so the load has already turned busy when the matrix turns out to be missing.
TEST_F(Load, MissingMatrixIsReportedWhileBusy) {
    writeData(2); // only the minimum matrix
    view.kind = MatrixKind::Mean;
    EXPECT_EQ(load(view), LoadOutcome::Failed);
    EXPECT_EQ(view.errors, Calls{"Data file (" + dataFolder() + "corrmat_mean.txt) is missing"});
    // No "progress" among the calls: the bar is not started for a file that is not there.
    EXPECT_EQ(view.calls, (Calls{"busy", "error while busy", "normal"}));
    EXPECT_FALSE(view.handedOver);
}

TEST_F(Load, BrokenNumberInTheListIsShownWithItsOwnMessage) {
    // The fault is the second entropy of descriptor 1. The line after it is good, so the message
    // must come from this field.
    exe.write("data/properties.txt", "header\r\n0\tA\tAlpha\t0.1\t0.2\t0.3\r\n"
                                     "1\tB\tBeta\t0.1\t0.5x\t0.3\r\n2\tC\tGamma\t1\t2\t3\r\n");
    EXPECT_EQ(load(view), LoadOutcome::Failed);
    EXPECT_EQ(view.errors, Calls{"\"0.5x\" is an invalid float"});
    // The list is read before the cursor turns busy, so an error in it is shown without "busy" and
    // "normal" around it.
    EXPECT_EQ(view.calls, Calls{"error"});
}

TEST_F(Load, BrokenNumberInTheMatrixIsAnErrorLoadingTheFile) {
    writeData(3);
    exe.write("data/corrmat_min.txt", "1\t0\t0\r\n0\t1\tx0.5\r\n0\t0\t1\r\n");
    EXPECT_EQ(load(view), LoadOutcome::Failed);
    EXPECT_EQ(view.errors,
              Calls{"Error loading data file (" + dataFolder() +
                    "corrmat_min.txt)\nLine 2, field 3: \"x0.5\" is an invalid float"});
    // When a matrix fails after the bar has started, the cursor returns to normal before the bar
    // is hidden, the reverse of the order after a success.
    EXPECT_EQ(view.calls,
              (Calls{"busy", "progress", "error while busy", "normal", "hide progress"}));
    EXPECT_FALSE(view.handedOver);
}

// Matrices that do not fit a list of three descriptors: the load fails with a second line
// saying what is wrong.
TEST_F(Load, MatrixOfTheWrongShapeIsReportedWithWhatIsWrong) {
    // The problem is only the second line of the message; the first, with the path, is the same
    // for each case and is added in the check.
    struct Case {
        const char* matrix;
        const char* problem;
    };
    // A tab at the end of a line adds no field, so "0", "1" and a final tab count as 2. Empty
    // lines at the end of the file are not counted, which gives 4 lines in the last case but one,
    // while an empty line with data after it is, which gives 5 in the last.
    const Case cases[] = {
        {"1\t0\t0\r\n0\t1\r\n0\t0\t1\r\n", "Line 2 holds 2 fields, 3 expected"},
        {"1\t0\t0\r\n0\t1\t\r\n0\t0\t1\r\n", "Line 2 holds 2 fields, 3 expected"},
        {"1\t0\t0\r\n\r\n0\t0\t1\r\n", "Line 2 holds 0 fields, 3 expected"},
        {"1\t0\t0\r\n0\t1\t0\r\n", "The file holds 2 lines, 3 expected"},
        {"", "The file holds 0 lines, 3 expected"},
        {"1\t0\t0\n0\t1\t0\n0\t0\t1\n1\t1\t1\n\n", "The file holds 4 lines, 3 expected"},
        {"1\t0\t0\n0\t1\t0\n0\t0\t1\n\n1\t1\t1\n", "The file holds 5 lines, 3 expected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.matrix);
        // Writes a matching pair first; the line below then replaces the matrix, so the shape is
        // the only fault.
        writeData(3);
        exe.write("data/corrmat_min.txt", c.matrix);
        // A new view for each case, as the errors would otherwise add up.
        RecordingView v;
        EXPECT_EQ(load(v), LoadOutcome::Failed);
        EXPECT_EQ(v.errors, Calls{"Error loading data file (" + dataFolder() +
                                  "corrmat_min.txt)\n" + c.problem});
        EXPECT_FALSE(v.handedOver);
    }
}

// Two ways of being short: an empty line among the descriptors, with 0 fields, and a line that
// ends with a tab where its sixth field should be, with 5.
TEST_F(Load, ShortDescriptorLineFailsNamingLineCountAndFile) {
    exe.write("data/properties.txt",
              "header\r\n0\tA\tAlpha\t0.1\t0.2\t0.3\r\n\r\n2\tC\tGamma\t1\t2\t3\r\n");
    EXPECT_EQ(load(view), LoadOutcome::Failed);
    exe.write("data/properties.txt", "header\n0\tA\tAlpha\t0.1\t0.2\t\n");
    // Keeps the second error apart, so that each message can be compared as a whole list.
    RecordingView second;
    EXPECT_EQ(load(second), LoadOutcome::Failed);
    EXPECT_EQ(view.errors, Calls{"Line 3 of the descriptor list holds 0 fields, 6 expected (" +
                                 dataFolder() + "properties.txt)"});
    EXPECT_EQ(second.errors, Calls{"Line 2 of the descriptor list holds 5 fields, 6 expected (" +
                                   dataFolder() + "properties.txt)"});
}

TEST_F(Load, ListWithoutDescriptorsIsAnErrorAndNothingIsShown) {
    // A header alone, no bytes at all, and nothing but a byte-order mark: all three leave no
    // descriptor to show.
    for (const char* list : {"header only\r\n", "", "\xEF\xBB\xBF"}) {
        writeData(2);
        exe.write("data/properties.txt", list);
        RecordingView v;
        EXPECT_EQ(load(v), LoadOutcome::Failed);
        EXPECT_EQ(v.errors, Calls{"The descriptor list holds no descriptors (" + dataFolder() +
                                  "properties.txt)"});
        // The failure comes before the matrix is touched, so neither the busy cursor nor the
        // progress bar appears, though a good matrix is there.
        EXPECT_EQ(v.calls, Calls{"error"});
    }
}

// The second load uses the same settings and folder with a shorter list. A list of 3 kept from the
// first load would not fit the matrix of 2 rows, and the load would fail.
TEST_F(Load, EveryLoadRereadsBothFiles) {
    writeData(3);
    ASSERT_EQ(load(view), LoadOutcome::HandedOver);
    writeData(2, "corrmat_max.txt");
    exe.write("data/properties.txt", DescriptorListText(2));
    RecordingView again;
    again.kind = MatrixKind::Maximum;
    ASSERT_EQ(load(again), LoadOutcome::HandedOver);
    EXPECT_EQ(again.data->Count(), 2);
    EXPECT_EQ(again.data->Correlations().Size(), 2u);
    EXPECT_EQ(again.data->kind, MatrixKind::Maximum);
    EXPECT_EQ(again.caption, "Loading correlation file: (" + dataFolder() + "corrmat_max.txt)");
}

// Each file breaks several habits at once: the list ends its lines with LF and has no line end
// after the last, the matrix uses CR alone, and both have fields beyond the ones needed.
TEST_F(Load, LineEndsByteOrderMarksAndExtraFields) {
    // The seventh field, "extra", is ignored. The entropies of descriptor B are 4, 5 and 6, of
    // which the last belongs to the maximum.
    exe.write("data/properties.txt",
              "\xEF\xBB\xBFh\n0\tA\tAlpha\t1\t2\t3\textra\n1\tB\tBeta\t4\t5\t6");
    // The literal is split because a hexadecimal escape takes in all the hexadecimal digits after
    // it: "\xBF1" would be read as one character. The 7 is a third field in a matrix of 2 columns
    // and is ignored.
    exe.write("data/corrmat_min.txt", "\xEF\xBB\xBF"
                                      "1\t0.5\t7\r0.5\t1\t\r");
    ASSERT_EQ(load(view), LoadOutcome::HandedOver);
    EXPECT_EQ(loaded().Count(), 2);
    EXPECT_EQ(loaded().At(0).symbol, "A");
    EXPECT_EQ(loaded().At(1).Entropy(MatrixKind::Maximum), 6.0f);
    EXPECT_EQ(loaded().Correlation(0, 1), 0.5f);
    EXPECT_EQ(loaded().Correlation(1, 1), 1.0f);
}

// The load notices that the program was closed when it lets events run during a progress report,
// so it can stop only at such a point.
TEST_F(Load, ClosingTheProgramDuringTheLoadStopsWithoutHandingOver) {
    writeData(4);
    // Closed at the first report, the one made when all rows are read of a file this small.
    view.abandonAfterRounds = 1;
    // Abandoned is an outcome of its own: it is no failure, so no error is shown, although all the
    // rows had been read.
    EXPECT_EQ(load(view), LoadOutcome::Abandoned);
    EXPECT_EQ(view.eventRounds, 1);
    EXPECT_TRUE(view.errors.empty());
    // The bar and the cursor are put back, but "hand over" is missing.
    EXPECT_EQ(view.calls, (Calls{"busy", "progress", "hide progress", "normal"}));
}

// Refuses every write, as a read-only folder would.
class ReadOnlyFiles : public FileAccess {
public:
    // Only the writing fails; reading still goes to the real files, so the picked folder can be
    // loaded.
    bool WriteReplacing(const std::string&, const std::string&) const override { return false; }
};

// Not being able to save the choice is worth a warning but must not stop the load.
TEST_F(Load, PickedFolderThatCannotBeRememberedIsLoadedWithAWarning) {
    ReadOnlyFiles readOnly;
    ScopedFileAccess scoped(readOnly);
    TempDir picked;
    picked.write("properties.txt", DescriptorListText(1));
    picked.write("corrmat_min.txt", MatrixText(1));
    view.yesNo.push(true);
    view.folders.push(picked.folder());
    EXPECT_EQ(load(view), LoadOutcome::HandedOver);
    // The warning names the folder and then the file that could not be created, so the user can
    // see both what is affected and where.
    EXPECT_EQ(view.warnings, Calls{"The data folder (" + picked.folder() +
                                   ") is used now but cannot be remembered for the next start.\n"
                                   "Unable to create file \"" +
                                   exe.file("Tessaly.ini") + "\""});
    EXPECT_EQ(loaded().folder, picked.folder());
    // The warning comes directly after the choice and before the load turns busy.
    EXPECT_EQ(view.calls, (Calls{"choose", "warning", "busy", "progress", "hide progress",
                                 "hand over", "normal"}));
    EXPECT_FALSE(std::filesystem::exists(exe.file("Tessaly.ini")));

    // The next "Continue" of the session looks there again, without asking.
    RecordingView again;
    // The settings object keeps the folder in memory although no file could be written, so this
    // load finds it without a question.
    EXPECT_EQ(load(again), LoadOutcome::HandedOver);
    EXPECT_EQ(again.data->folder, picked.folder());
    EXPECT_TRUE(again.questions.empty());
}

// Asked after a folder was found but failed to load. The question about a missing folder has other
// words, so the tests can tell the two apart.
constexpr const char* kChooseAnother =
    "The data folder could not be loaded. Do you want to select another data folder?";

// One story in four loads with the same settings: declined, cancelled, replaced by a good folder,
// and then that folder failing in turn.
TEST_F(Load, AfterAFailingRememberedFolderAnotherCanBeChosen) {
    TempDir broken;
    // The list itself is present, so the folder counts as found and the question about a missing
    // folder is not asked; the "x" then breaks the load.
    broken.write("properties.txt", "h\r\n0\tA\tAlpha\t0.1\tx\t0.3\r\n");
    exe.write("Tessaly.ini", "[WIN]\r\nDataFolder=" + broken.folder() + "\r\n");
    restartSettings();
    // No: the failure is the end, as it always was.
    EXPECT_EQ(load(view), LoadOutcome::Failed);
    EXPECT_EQ(view.errors, Calls{"\"x\" is an invalid float"});
    // No answer was queued, and the view's reply then counts as no.
    EXPECT_EQ(view.questions, Calls{kChooseAnother});

    // Yes, then a cancelled chooser: the same.
    RecordingView cancelled;
    cancelled.yesNo.push(true);
    EXPECT_EQ(load(cancelled), LoadOutcome::Failed);
    // The error is shown first and the chooser opened after it. No second error follows a
    // cancelled choice.
    EXPECT_EQ(cancelled.calls, (Calls{"error", "choose"}));

    // Yes, then a good folder: loaded and remembered.
    TempDir good;
    good.write("properties.txt", DescriptorListText(2));
    good.write("corrmat_min.txt", MatrixText(2));
    // A view with one yes and one folder, enough for a single round; the good folder must end the
    // questions.
    RecordingView chosen;
    chosen.yesNo.push(true);
    chosen.folders.push(good.folder());
    EXPECT_EQ(load(chosen), LoadOutcome::HandedOver);
    EXPECT_EQ(chosen.questions, Calls{kChooseAnother});
    EXPECT_EQ(chosen.data->folder, good.folder());
    // The remembered folder left behind is offered again among the recent ones.
    EXPECT_EQ(exe.read("Tessaly.ini"), "[WIN]\r\nDataFolder=" + good.folder() +
                                           "\r\n\r\n[Recent]\r\nFolder1=" + broken.folder() +
                                           "\r\n");

    // A failing matrix offers the same way out, after the error shown while busy.
    good.write("corrmat_min.txt", "1\r\n");
    // The remembered folder is now the good one, whose list has 2 descriptors, so the matrix of
    // one field just written cannot fit.
    RecordingView matrix;
    EXPECT_EQ(load(matrix), LoadOutcome::Failed);
    EXPECT_EQ(matrix.questions, Calls{kChooseAnother});
    // The same calls as for any matrix that fails while it is read: the offer adds none, since the
    // question is recorded apart and was not answered with yes.
    EXPECT_EQ(matrix.calls,
              (Calls{"busy", "progress", "error while busy", "normal", "hide progress"}));
}

// Checks that what the file says is brought into one form when the settings are created, so the
// rest of the load can append file names to it.
TEST_F(Load, RememberedFolderIsNormalised) {
    // An empty value counts as none: the program's folder, as without the key.
    writeData(2, "corrmat_min.txt", "");
    exe.write("Tessaly.ini", "[WIN]\r\nDataFolder=\r\n");
    restartSettings();
    EXPECT_EQ(load(view), LoadOutcome::HandedOver);
    EXPECT_EQ(loaded().folder, exe.folder());

    // A folder without its final delimiter gets one.
    TempDir elsewhere;
    elsewhere.write("properties.txt", DescriptorListText(3));
    elsewhere.write("corrmat_min.txt", MatrixText(3));
    std::string stored = elsewhere.folder();
    // Stored without its delimiter, as someone might type it into the file by hand.
    stored.pop_back();
    exe.write("Tessaly.ini", "[WIN]\r\nDataFolder=" + stored + "\r\n");
    restartSettings();
    RecordingView again;
    EXPECT_EQ(load(again), LoadOutcome::HandedOver);
    // Compared with the full form: the delimiter is back in the data handed over.
    EXPECT_EQ(again.data->folder, elsewhere.folder());
    EXPECT_TRUE(again.questions.empty());
}

TEST(ReadDataFolder, ReadsWithoutWindowsAndThrowsTheProgramsTexts) {
    TempDir dir;
    // The inner try checks the text and throws again, so the outer macro still sees the exception.
    // If nothing were thrown, the inner check would be skipped, but the macro would fail.
    EXPECT_THROW(
        {
            try {
                ReadDataFolder(dir.folder(), MatrixKind::Minimum);
            } catch (const TessalyError& e) {
                EXPECT_EQ(std::string(e.what()),
                          "Data file (" + dir.folder() + "properties.txt) is missing");
                throw;
            }
        },
        TessalyError);
    dir.write("properties.txt", DescriptorListText(3));
    // Only the mean matrix is there, so the reading must not insist on the other two.
    dir.write("corrmat_mean.txt", MatrixText(3));
    const DataFolder data = ReadDataFolder(dir.folder(), MatrixKind::Mean);
    EXPECT_EQ(data.Count(), 3);
    EXPECT_EQ(data.kind, MatrixKind::Mean);
    ASSERT_EQ(data.Correlations().Size(), 3u);
    EXPECT_EQ(data.Correlation(1, 2), ReadSingle("0.12"));

    // The line has its 3 fields, so only the number of lines is wrong, and that is what the
    // message must name.
    dir.write("corrmat_mean.txt", "1\t2\t3\n");
    try {
        ReadDataFolder(dir.folder(), MatrixKind::Mean);
        // Reached only if nothing was thrown; without it a missing exception would pass unnoticed.
        ADD_FAILURE() << "no failure";
    } catch (const TessalyError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Error loading data file (" + dir.folder() +
                      "corrmat_mean.txt)\nThe file holds 1 line, 3 expected");
    }
}

// With MatrixSet::All each of the three files is required, although only the mean matrix is the
// chosen one.
TEST(ReadDataFolder, AllThreeMatricesAtOnce) {
    TempDir dir;
    dir.write("properties.txt", DescriptorListText(2));
    // Each matrix has its own value beside the diagonal, 0.1, 0.2 and 0.3, so one stored under the
    // wrong kind would be noticed.
    dir.write("corrmat_min.txt", "1\t0.1\n0.1\t1\n");
    dir.write("corrmat_mean.txt", "1\t0.2\n0.2\t1\n");
    try {
        ReadDataFolder(dir.folder(), MatrixKind::Mean, MatrixSet::All);
        ADD_FAILURE() << "no failure";
    } catch (const DataFolderError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Data file (" + dir.folder() + "corrmat_max.txt) is missing");
    }
    dir.write("corrmat_max.txt", "1\t0.3\n0.3\t1\n");
    const DataFolder data = ReadDataFolder(dir.folder(), MatrixKind::Mean, MatrixSet::All);
    // Correlation answers from the chosen kind; Matrix names the kind it is asked for.
    EXPECT_EQ(data.Correlation(0, 1), ReadSingle("0.2"));
    EXPECT_EQ(data.Matrix(MatrixKind::Minimum)(1, 0), ReadSingle("0.1"));
    EXPECT_EQ(data.Matrix(MatrixKind::Maximum)(1, 0), ReadSingle("0.3"));
}

// The chosen matrix is read first, with its progress, then whichever others can be read.
TEST(ReadDataFolder, ChosenMatrixThenThoseThatArePresent) {
    // Keeps the caption of each progress bar that is started, which tells how many matrices were
    // announced to the user.
    struct Captions : LoadObserver {
        std::vector<std::string> seen;
        void ProgressStarting(const std::string& caption, std::int32_t) override {
            seen.push_back(caption);
        }
    };
    TempDir dir;
    dir.write("properties.txt", DescriptorListText(2));
    dir.write("corrmat_max.txt", "1\t0.3\n0.3\t1\n");
    Captions onlyMax;
    // This overload takes an observer and its result has to be dereferenced; the one used further
    // down returns the folder itself.
    const DataFolder one =
        *ReadDataFolder(dir.folder(), MatrixKind::Maximum, onlyMax, MatrixSet::ChosenAndPresent);
    // The two missing matrices neither fail the reading nor start a bar.
    EXPECT_EQ(onlyMax.seen.size(), 1u);
    EXPECT_TRUE(one.Has(MatrixKind::Maximum));
    EXPECT_FALSE(one.Has(MatrixKind::Minimum) || one.Has(MatrixKind::Mean));

    dir.write("corrmat_min.txt", "1\t0.1\n0.1\t1\n");
    dir.write("corrmat_mean.txt", "1\t0.2\n0.2\t1\n");
    Captions all;
    const DataFolder three =
        *ReadDataFolder(dir.folder(), MatrixKind::Maximum, all, MatrixSet::ChosenAndPresent);
    // All three are read now, but only the chosen one is announced; the others come without a bar.
    EXPECT_EQ(all.seen, (std::vector<std::string>{"Loading correlation file: (" + dir.folder() +
                                                  "corrmat_max.txt)"}));
    EXPECT_EQ(three.kind, MatrixKind::Maximum);
    EXPECT_EQ(three.Matrix(MatrixKind::Mean)(1, 0), ReadSingle("0.2"));

    // A mean matrix of the wrong shape is left out; a broken chosen one still fails.
    dir.write("corrmat_mean.txt", "1\t2\n");
    // The mean file now has 1 line for 2 descriptors. As an extra matrix it is dropped without an
    // exception, and the minimum stays.
    const DataFolder two =
        ReadDataFolder(dir.folder(), MatrixKind::Maximum, MatrixSet::ChosenAndPresent);
    EXPECT_TRUE(two.Has(MatrixKind::Minimum));
    EXPECT_FALSE(two.Has(MatrixKind::Mean));
    // The same file becomes an error as soon as it is the chosen one.
    EXPECT_THROW(ReadDataFolder(dir.folder(), MatrixKind::Mean, MatrixSet::ChosenAndPresent),
                 DataFolderError);
}

} // namespace

namespace {

// Swaps two folders in one step, as a rebuild does, once the loader has read the files named.
class SwappedWhileRead : public FileAccess {
public:
    // Takes the two folders to exchange. Both must exist, as the exchange needs two names.
    SwappedWhileRead(std::string a, std::string b) : a_(std::move(a)), b_(std::move(b)) {}
    std::unique_ptr<FolderFiles> OpenFolder(const std::string& path,
                                            std::string& why) const override {
        // Wraps the folder that was really opened and hooks into the opening of its files, the
        // moment at which a rebuild could come in between.
        class Swapping : public FolderFiles {
        public:
            // Keeps a reference to the owner, which must therefore outlive the opened folder.
            Swapping(std::unique_ptr<FolderFiles> real, const SwappedWhileRead& owner)
                : real_(std::move(real)), owner_(owner) {}
            // Asking for the kind of an entry does not swap, so the number of swaps depends only
            // on the files that are opened.
            EntryKind Kind(const std::string& name, std::string* why) const override {
                return real_->Kind(name, why);
            }
            std::unique_ptr<FileReader> OpenRegular(const std::string& name) const override {
                // The list is left out, so the first swap comes when the first matrix is opened;
                // the exchange happens before the real open.
                if (name != "properties.txt")
                    owner_.swap();
                return real_->OpenRegular(name);
            }

        private:
            std::unique_ptr<FolderFiles> real_;
            const SwappedWhileRead& owner_;
        };
        // The real folder is opened before any swap and held by the wrapper; if that fails, null
        // and the reason go back unchanged.
        std::unique_ptr<FolderFiles> real = FileAccess::OpenFolder(path, why);
        return real ? std::make_unique<Swapping>(std::move(real), *this) : nullptr;
    }
    void swap() const {
        // RENAME_EXCHANGE swaps both names in one atomic step, so neither is missing for a moment.
        // If it fails, the assertion leaves the function before the count is raised.
        ASSERT_EQ(::renameat2(AT_FDCWD, a_.c_str(), AT_FDCWD, b_.c_str(), RENAME_EXCHANGE), 0);
        ++swaps;
    }
    // Mutable because the overridden methods are const.
    mutable int swaps = 0;

private:
    std::string a_, b_;
};

} // namespace

// A folder held open stays one build while a rebuild exchanges it for another between reads.
TEST(ReadDataFolder, AFolderSwappedWhileReadIsReadAsOneBuild) {
    TempDir root;
    root.write("data/properties.txt", DescriptorListText(2));
    // Has the same number of descriptors and lines as the other folder, so a mixture of the two
    // would load without any error and only the values can give it away.
    root.write("new/properties.txt",
               "n\tsymbol\tname\te1\te2\te3\r\n0\tX\tEx\t1\t1\t1\r\n1\tY\tWhy\t1\t1\t1\r\n");
    for (const char* name : {"corrmat_min.txt", "corrmat_mean.txt", "corrmat_max.txt"}) {
        // 0.25 marks the first build and 0.75 the second.
        root.write(std::string("data/") + name, "1\t0.25\n0.25\t1\n");
        root.write(std::string("new/") + name, "1\t0.75\n0.75\t1\n");
    }
    SwappedWhileRead access(root.file("data"), root.file("new"));
    ScopedFileAccess scope(access);
    // After the swaps the name "data" stands for the new build, then the old one, then the new one
    // again. A loader that opened each matrix by its path would get 0.75, 0.25 and 0.75.
    const DataFolder data =
        ReadDataFolder(root.folder() + "data/", MatrixKind::Mean, MatrixSet::All);
    // One swap for each matrix, which proves that the exchange really took place between the
    // reads.
    EXPECT_EQ(access.swaps, 3);
    // The symbol of the first build; the new one has "X" here.
    EXPECT_EQ(data.descriptors[0].symbol, "D0");
    for (MatrixKind kind : kMatrixKinds)
        EXPECT_EQ(data.Matrix(kind)(0, 1), 0.25f);
}

TEST(ReadDataFolder, FoldersThatCannotBeReadAndMatricesTooSmallForTheListSayWhy) {
    // Fails each folder with a fixed reason, so the test does not depend on permissions, which
    // would not stop a test run as root.
    class Unreadable : public FileAccess {
    public:
        std::unique_ptr<FolderFiles> OpenFolder(const std::string&,
                                                std::string& why) const override {
            why = "Permission denied";
            return nullptr;
        }
    };
    TempDir dir;
    dir.write("properties.txt", DescriptorListText(2));
    dir.write("corrmat_min.txt", MatrixText(2));
    {
        // The block ends the simulated failure before the second half, which has to read real
        // files.
        Unreadable access;
        ScopedFileAccess scope(access);
        try {
            ReadDataFolder(dir.folder(), MatrixKind::Minimum);
            ADD_FAILURE() << "read";
        } catch (const DataFolderError& e) {
            // The reason given by OpenFolder appears word for word in the parentheses.
            EXPECT_EQ(std::string(e.what()),
                      "Data folder (" + dir.folder() + ") cannot be read (Permission denied)");
        }
    }
    // A million descriptors over a matrix of two lines: refused before its memory is asked for.
    std::string list = "n\tsymbol\tname\te1\te2\te3\n";
    // The matrix file is left as it is. One for this list would hold 1000000 times 1000000 values,
    // two terabytes even at two bytes a value, so the refusal has to come from the size of the
    // file.
    for (int k = 0; k < 1000000; ++k)
        list += std::to_string(k) + "\tD" + std::to_string(k) + "\tx\t0\t0\t0\n";
    dir.write("properties.txt", list);
    try {
        ReadDataFolder(dir.folder(), MatrixKind::Minimum);
        ADD_FAILURE() << "read";
    } catch (const DataFolderError& e) {
        // Names the 30 bytes found and the lines and values needed, not a count of lines, as the
        // file is refused before it is parsed.
        EXPECT_EQ(std::string(e.what()),
                  "Error loading data file (" + dir.folder() +
                      "corrmat_min.txt)\nThe file holds 30 bytes, too few for 1000000 lines of "
                      "1000000 values");
    }
}

// What tessaly --print-data-folder answers: a FIFO is no descriptor list.
TEST(ReadDataFolder, OnlyARegularFileIsADescriptorList) {
    TempDir dir;
    // With no file at all the answer is false, without an exception.
    EXPECT_FALSE(DescriptorListIsReadable(dir.folder()));
    // A FIFO without a writer: a check that simply opened it to read would wait here.
    ASSERT_EQ(::mkfifo(dir.file("properties.txt").c_str(), 0600), 0);
    EXPECT_FALSE(DescriptorListIsReadable(dir.folder()));
    // The FIFO has to go first, since writing to that name would not turn it into a regular file.
    std::filesystem::remove(dir.file("properties.txt"));
    dir.write("properties.txt", DescriptorListText(1));
    EXPECT_TRUE(DescriptorListIsReadable(dir.folder()));
}

// A folder that cannot be read is no missing folder: the load says why it cannot be read.
TEST_F(Load, FolderThatCannotBeReadIsReportedWithTheReason) {
    class Unreadable : public FileAccess {
    public:
        // Only this folder is refused, by an exact comparison that includes the final delimiter;
        // other folders are opened as usual.
        std::string folder;
        std::unique_ptr<FolderFiles> OpenFolder(const std::string& path,
                                                std::string& why) const override {
            if (path != folder)
                return FileAccess::OpenFolder(path, why);
            why = "Permission denied";
            return nullptr;
        }
    };
    Unreadable access;
    // This folder was never created, so the message can only come from the refusal: a plain
    // missing folder would have led to the question about selecting one.
    access.folder = dataFolder();
    ScopedFileAccess scope(access);
    EXPECT_EQ(load(view), LoadOutcome::Failed);
    // One error with the reason, and nothing about a missing data file.
    EXPECT_EQ(view.errors,
              Calls{"Data folder (" + dataFolder() + ") cannot be read (Permission denied)"});
    // The offer made after a failed load, not the question about a missing folder. It gets no
    // queued answer, so the load ends as Failed.
    EXPECT_EQ(view.questions, Calls{"The data folder could not be loaded. Do you want to select "
                                    "another data folder?"});
}
