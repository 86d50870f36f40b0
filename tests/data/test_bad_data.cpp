// Broken data folders, each read by the load behind "Continue" and by the window-free reading
// that tessaly-query uses: the exact text the user sees, and no correlation window.
#include "app/settings.h"
#include "data/data_folder_loader.h"
#include "data/errors.h"
#include "data/file_access.h"
#include "data/numbers.h"
#include "folder_by_path.h"
#include "loader_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <utility>

using namespace tessaly;

namespace {

// The loader looks these names up itself, so the fixtures must use them exactly. kMatrix is the
// file behind MatrixKind::Minimum, the kind the tests here ask ReadDataFolder for.
constexpr const char* kList = "properties.txt";
constexpr const char* kMatrix = "corrmat_min.txt";
// A marker compared with the contents of a Case. It is never written to disk: writeEntry creates a
// directory under the file's name instead.
constexpr const char* kFolder = "<folder>";     // the name is a folder, not a file
// A marker like kFolder, but the file does exist with good contents and UnreadableFile refuses to
// read it.
constexpr const char* kUnreadable = "<unread>"; // a file that cannot be read
const std::string kHeader = "n\tsymbol\tname\te1\te2\te3\r\n";
// Two descriptors, so a matrix that goes with this list needs 2 lines of 2 fields.
const std::string kGoodList =
    kHeader + "0\tA\tAlpha\t0.5\t0.5\t0.5\r\n1\tB\tBeta\t0.5\t0.5\t0.5\r\n";
const std::string kGoodMatrix = "1\t0.25\r\n0.25\t1\r\n";

// Refuses to read files whose name ends as given.
class UnreadableFile : public FileAccess {
public:
    // One name at a time, compared with the end of the path. While it is empty nothing is refused,
    // so the same class serves the cases without an unreadable file.
    std::string name;
    // A refused read returns false and leaves the text untouched; other paths go to the real
    // reading.
    bool ReadText(const std::string& path, FileText& text, std::size_t limit) const override {
        return !refused(path) && FileAccess::ReadText(path, text, limit);
    }
    // A null reader is how a failed open is told. Both ways of reading are overridden so that the
    // refusal holds whichever one the loader takes for a file.
    std::unique_ptr<FileReader> OpenRegular(const std::string& path) const override {
        return refused(path) ? nullptr : FileAccess::OpenRegular(path);
    }
    // The folder is built on this object instead of on the base class's folder, so that files
    // reached through it can meet the refusals above. The reason string stays unset, as this step
    // does not fail.
    std::unique_ptr<FolderFiles> OpenFolder(const std::string& path, std::string&) const override {
        return std::make_unique<FolderByPath>(*this, path);
    }

private:
    // The test for an empty name is needed because every string ends with the empty string:
    // without it each path would be refused.
    bool refused(const std::string& path) const { return !name.empty() && path.ends_with(name); }
};

// Shown means that the load fails and its message reaches the user; Loaded means that the folder
// is accepted in spite of its oddity.
enum class Seen { Shown, Loaded };

// One broken or odd folder and its outcome. The list and matrix fields hold file contents or one
// of the markers kFolder and kUnreadable; the message is empty for a folder that loads.
struct Case {
    std::string title;
    std::string list;
    std::string matrix;
    Seen seen;
    std::string message; // "{L}" and "{M}" stand for the two paths
};

// Puts the real paths into an expected message. With the folder "/t/data/" the text "({L})"
// becomes "(/t/data/properties.txt)"; the folder must end with its delimiter because the name is
// appended directly.
std::string expand(std::string text, const std::string& folder) {
    for (auto [key, name] : {std::pair{"{L}", kList}, std::pair{"{M}", kMatrix}}) {
        // Each search starts again at the front, so the loop ends only because the inserted path
        // does not contain the key. The 3 is the length of "{L}" and "{M}".
        for (std::size_t at; (at = text.find(key)) != std::string::npos;)
            text.replace(at, 3, folder + name);
    }
    return text;
}

// A long name is no error: the case that uses it expects the folder to load.
const std::string kBigName(10 * 1024 * 1024, 'n');
// Over four million digits, to show that a message quotes only the first 40 characters of a bad
// field, followed by "...".
const std::string kBigNumber(4 * 1024 * 1024, '7');

// Lines and fields are counted from 1 in the messages. Errors in the list end with its path,
// except the bare "is an invalid float", while errors in the matrix start with a line naming the
// file. A value such as 1e50 is a number beyond the range of a float and is "too large"; nan, inf
// and hexadecimal are "invalid". In the 61-character entropy, "1" and 39 zeros make up the 40
// quoted characters. Literals with NUL bytes are given their length, as they would otherwise end
// at the first NUL.
std::vector<Case> cases() {
    // The three bytes of the UTF-8 byte-order mark, put before both files in one case.
    const std::string bom = "\xEF\xBB\xBF";
    return {
        {"empty list", "", kGoodMatrix, Seen::Shown,
         "The descriptor list holds no descriptors ({L})"},
        {"header only", kHeader, kGoodMatrix, Seen::Shown,
         "The descriptor list holds no descriptors ({L})"},
        {"list is a folder", kFolder, kGoodMatrix, Seen::Shown, "Data file ({L}) is missing"},
        {"list unreadable", kUnreadable, kGoodMatrix, Seen::Shown,
         "Unable to read data file ({L})"},
        {"binary list", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), kGoodMatrix, Seen::Shown,
         "Line 2 of the descriptor list holds 1 field, 6 expected ({L})"},
        {"NUL bytes around list numbers",
         kHeader + "0\tA\tAlpha\t0.5" + std::string(1, '\0') +
             "\t0.5\t0.5\r\n1\tB\tBeta\t0.5\t0.5\t0.5\r\n",
         kGoodMatrix, Seen::Loaded, ""},
        {"list line too short", kHeader + "0\tA\tAlpha\t0.5\t0.5\t0.5\r\n1\tB\tBeta\t0.5\t0.5\r\n",
         kGoodMatrix, Seen::Shown,
         "Line 3 of the descriptor list holds 5 fields, 6 expected ({L})"},
        {"empty line among descriptors",
         kHeader + "0\tA\tAlpha\t0.5\t0.5\t0.5\r\n\r\n1\tB\tBeta\t0.5\t0.5\t0.5\r\n", kGoodMatrix,
         Seen::Shown, "Line 3 of the descriptor list holds 0 fields, 6 expected ({L})"},
        {"list 1e50", kHeader + "0\tA\tAlpha\t0.5\t1e50\t0.5\r\n", "1\r\n", Seen::Shown,
         "Floating point overflow\nLine 2 of the descriptor list, field 5: \"1e50\" is too large "
         "({L})"},
        {"4 MB entropy", kHeader + "0\tA\tAlpha\t" + kBigNumber + "\t0.5\t0.5\r\n", "1\r\n",
         Seen::Shown, "\"" + kBigNumber.substr(0, 40) + "...\" is an invalid float"},
        {"long overflowing entropy",
         kHeader + "0\tA\tAlpha\t0.5\t0.5\t1" + std::string(60, '0') + "\r\n", "1\r\n", Seen::Shown,
         "Floating point overflow\nLine 2 of the descriptor list, field 6: \"1" +
             std::string(39, '0') + "...\" is too large ({L})"},
        {"list nan", kHeader + "0\tA\tAlpha\tnan\t0.5\t0.5\r\n", "1\r\n", Seen::Shown,
         "\"nan\" is an invalid float"},
        {"list inf", kHeader + "0\tA\tAlpha\t0.5\tinf\t0.5\r\n", "1\r\n", Seen::Shown,
         "\"inf\" is an invalid float"},
        {"list hexadecimal", kHeader + "0\tA\tAlpha\t0.5\t0.5\t0x1p3\r\n", "1\r\n", Seen::Shown,
         "\"0x1p3\" is an invalid float"},
        {"10 MB name", kHeader + "0\tA\t" + kBigName + "\t0.5\t0.5\t0.5\r\n", "1\r\n", Seen::Loaded,
         ""},
        {"10 MB matrix line", kGoodList,
         "1\t0.25\t" + std::string(10 * 1024 * 1024, '7') + "\r\n0.25\t1\r\n", Seen::Loaded, ""},
        {"CR-only line ends", "h\r0\tA\tAlpha\t0.5\t0.5\t0.5\r1\tB\tBeta\t0.5\t0.5\t0.5\r",
         "1\t0.25\r0.25\t1\r", Seen::Loaded, ""},
        {"mixed line ends", "h\n0\tA\tAlpha\t0.5\t0.5\t0.5\r1\tB\tBeta\t0.5\t0.5\t0.5\r\n",
         "1\t0.25\r\n0.25\t1", Seen::Loaded, ""},
        {"byte-order marks", bom + kGoodList, bom + kGoodMatrix, Seen::Loaded, ""},
        {"matrix is a folder", kGoodList, kFolder, Seen::Shown, "Data file ({M}) is missing"},
        {"matrix unreadable", kGoodList, kUnreadable, Seen::Shown, "Error loading data file ({M})"},
        {"empty matrix", kGoodList, "", Seen::Shown,
         "Error loading data file ({M})\nThe file holds 0 lines, 2 expected"},
        {"binary matrix", kGoodList, std::string("\0\x01\x02\xff\t\x7f\r\n", 8), Seen::Shown,
         "Error loading data file ({M})\nLine 1, field 1: \"...\" is an invalid float"},
        {"matrix 1e50", kGoodList, "1\t1e50\r\n0.25\t1\r\n", Seen::Shown,
         "Error loading data file ({M})\nLine 1, field 2: \"1e50\" is too large"},
        {"matrix nan", kGoodList, "1\tnan\r\n0.25\t1\r\n", Seen::Shown,
         "Error loading data file ({M})\nLine 1, field 2: \"nan\" is an invalid float"},
        {"matrix inf", kGoodList, "1\t0.25\r\ninf\t1\r\n", Seen::Shown,
         "Error loading data file ({M})\nLine 2, field 1: \"inf\" is an invalid float"},
        {"matrix hexadecimal", kGoodList, "1\t0x1p3\r\n0.25\t1\r\n", Seen::Shown,
         "Error loading data file ({M})\nLine 1, field 2: \"0x1p3\" is an invalid float"},
        {"4 MB matrix value", kGoodList, "1\t0.25\r\n0.25\t" + kBigNumber + "x\r\n", Seen::Shown,
         "Error loading data file ({M})\nLine 2, field 2: \"" + kBigNumber.substr(0, 40) +
             "...\" is an invalid float"},
        {"empty lines ending both files", kGoodList + "\r\n\r\n", kGoodMatrix + "\n\r\n\r",
         Seen::Loaded, ""},
        {"empty lines after the list's header", kHeader + "\r\n\r\n", kGoodMatrix, Seen::Shown,
         "The descriptor list holds no descriptors ({L})"},
        {"empty line inside the matrix", kGoodList, "1\t0.25\r\n\r\n0.25\t1\r\n", Seen::Shown,
         "Error loading data file ({M})\nLine 2 holds 0 fields, 2 expected"},
        {"matrix line too short", kGoodList, "1\t0.25\r\n0.25\r\n", Seen::Shown,
         "Error loading data file ({M})\nLine 2 holds 1 field, 2 expected"},
        {"matrix one line too few", kGoodList, "1\t0.25\r\n", Seen::Shown,
         "Error loading data file ({M})\nThe file holds 1 line, 2 expected"},
        {"matrix one line too many", kGoodList, kGoodMatrix + "0\t0\r\n", Seen::Shown,
         "Error loading data file ({M})\nThe file holds 3 lines, 2 expected"},
    };
}

// Turns one field of a Case into a file, a directory or a refused file below "data/". The access
// object remembers a single name, so a case can make only one of its two files unreadable.
void writeEntry(const TempDir& dir, const std::string& name, const std::string& contents,
                UnreadableFile& access) {
    // The markers are compared by value, so no case can use their text as real file contents.
    if (contents == kFolder) {
        std::filesystem::create_directories(dir.file("data/" + name));
    } else if (contents == kUnreadable) {
        // Good contents are written so that the refusal to read is the only thing that can make
        // the case fail.
        dir.write("data/" + name, name == kList ? kGoodList : kGoodMatrix);
        access.name = name;
    } else {
        dir.write("data/" + name, contents);
    }
}

} // namespace

// Runs each case through both ways of loading and expects the same text from them, so a message
// changed in one way only is noticed here.
TEST(BrokenDataFolder, EachIsReportedWithItsTextAndNothingIsShown) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.title);
        // A new folder and a new access object for each case, so that neither files nor a refused
        // name carry over to the next one.
        TempDir exe;
        UnreadableFile access;
        writeEntry(exe, kList, c.list, access);
        writeEntry(exe, kMatrix, c.matrix, access);
        // Declared after the access object it refers to and therefore destroyed before it.
        ScopedFileAccess scope(access);
        // The delimiter at the end matters: expand appends file names to this string, and the
        // messages contain it as it stands.
        const std::string folder = exe.folder() + "data/";
        const std::string expected = expand(c.message, folder);

        // The load behind "Continue".
        Settings settings(exe.folder());
        RecordingView view;
        // Loaded cases must reach the view; the others must end as Failed, not merely as anything
        // but HandedOver.
        EXPECT_EQ(LoadData(settings, view),
                  c.seen == Seen::Loaded ? LoadOutcome::HandedOver : LoadOutcome::Failed);
        // The whole list is compared, so a second error for the same fault would fail the test as
        // well as a wrong text.
        EXPECT_EQ(view.errors, c.seen == Seen::Loaded ? std::vector<std::string>{}
                                                      : std::vector<std::string>{expected});
        // Tells whether a correlation window would have been given data; after a failure it must
        // not have been.
        EXPECT_EQ(view.handedOver, c.seen == Seen::Loaded);
        // The busy state has to be undone on the failing paths too, not just after a hand-over.
        EXPECT_FALSE(view.busy);

        // The reading that tessaly-query uses.
        std::string read;
        try {
            // Minimum, because writeEntry supplies no other matrix.
            const DataFolder data = ReadDataFolder(folder, MatrixKind::Minimum);
            // Holds for every folder that is accepted: one matrix row for each descriptor.
            EXPECT_EQ(data.Correlations().Size(), data.descriptors.size());
        } catch (const TessalyError& e) {
            read = e.what();
        }
        EXPECT_EQ(read, c.seen == Seen::Loaded ? "" : expected);
    }
}

// Changes a data file as another program would: before it is opened, after its first piece was
// read, or once it was read to its end.
class ChangingFile : public FileAccess {
public:
    using Change = std::function<void(const std::string&)>;
    // Matched against the end of the path like the name in UnreadableFile, but without a test for
    // empty: it has to be set, or every file would be changed.
    std::string name;
    // The three steps are optional; an empty function leaves the file alone at that moment.
    Change before;
    Change during;
    Change after;

    // The text is read in one call here, so there is no moment between two pieces and the during
    // step is not used.
    bool ReadText(const std::string& path, FileText& text, std::size_t limit) const override {
        const bool changed = path.ends_with(name);
        if (changed && before)
            before(path);
        // The result is kept while the after step runs, so the caller gets the answer of the read
        // itself, not of the changed file.
        const bool read = FileAccess::ReadText(path, text, limit);
        if (changed && after)
            after(path);
        return read;
    }

    std::unique_ptr<FileReader> OpenRegular(const std::string& path) const override {
        if (!path.ends_with(name))
            return FileAccess::OpenRegular(path);
        // Runs before the real open, so a file removed here can no longer be opened and the caller
        // receives null.
        if (before)
            before(path);
        std::unique_ptr<FileReader> file = FileAccess::OpenRegular(path);
        // The reader gets copies of the steps, which lets it use them up without altering this
        // object. A failed open stays null instead of being wrapped.
        return file ? std::make_unique<Reader>(std::move(file), path, during, after) : nullptr;
    }
    std::unique_ptr<FolderFiles> OpenFolder(const std::string& path, std::string&) const override {
        return std::make_unique<FolderByPath>(*this, path);
    }

private:
    // Passes reads on to the real reader and changes the file on disk behind it, once the bytes of
    // that call have been fetched.
    class Reader : public FileReader {
    public:
        Reader(std::unique_ptr<FileReader> file, std::string path, Change during, Change after)
            : file_(std::move(file)), path_(std::move(path)), during_(std::move(during)),
              after_(std::move(after)) {}
        std::size_t Size() const override { return file_->Size(); }
        // A result of 0 is the end of the file and picks the after step; any other result picks
        // the during step. The after step therefore runs only if the caller reads on until it gets
        // 0.
        long Read(char* buffer, std::size_t capacity) override {
            const long got = file_->Read(buffer, capacity);
            Change& change = got == 0 ? after_ : during_;
            // The exchange empties the member before the step is called, so each step happens at
            // most once per reader, however many pieces follow. This works because change is a
            // reference to the member, not a copy.
            if (change)
                std::exchange(change, nullptr)(path_);
            return got;
        }

    private:
        std::unique_ptr<FileReader> file_;
        std::string path_;
        Change during_;
        Change after_;
    };
};

// Changes one of the two files at a chosen moment and compares the outcome with a usual message
// or, where the data had been read or stays reachable, with a normal load.
TEST(BrokenDataFolder, FilesThatShrinkOrVanishWhileReadGiveTheirUsualErrors) {
    const auto empty = [](const std::string& path) { std::filesystem::resize_file(path, 0); };
    // Eight bytes are exactly "1", a tab, "0.25", CR and LF: the first line of kGoodMatrix, which
    // leaves 1 line where 2 are expected.
    const auto firstLine = [](const std::string& path) { std::filesystem::resize_file(path, 8); };
    // On POSIX systems a removed file stays readable through a descriptor that is already open,
    // which is why removing the matrix while it is read still gives a full load.
    const auto removed = [](const std::string& path) { std::filesystem::remove(path); };
    using Step = ChangingFile::Change;
    struct Change {
        std::string title;
        const char* name;
        Step before;
        Step during;
        Step after;
        std::string message; // empty when the folder loads
    };
    // A file that vanishes just as it is opened is expected to give the same texts as an
    // unreadable one, not "is missing".
    const std::vector<Change> changes = {
        // A mapped file emptied under the parser ends the program with SIGBUS.
        {"matrix emptied after reading", kMatrix, nullptr, nullptr, empty, ""},
        {"list emptied after reading", kList, nullptr, nullptr, empty, ""},
        {"matrix cut before reading", kMatrix, firstLine, nullptr, nullptr,
         "Error loading data file ({M})\nThe file holds 1 line, 2 expected"},
        {"matrix cut while read", kMatrix, nullptr, firstLine, nullptr,
         "Error loading data file ({M})\nThe file holds 1 line, 2 expected"},
        {"matrix removed while read", kMatrix, nullptr, removed, nullptr, ""},
        {"matrix removed before reading", kMatrix, removed, nullptr, nullptr,
         "Error loading data file ({M})"},
        {"list removed before reading", kList, removed, nullptr, nullptr,
         "Unable to read data file ({L})"},
    };
    // A first line longer than the pieces the matrix is read in (its further fields are not
    // used), so that the file changes between two of them.
    const std::string longMatrix = "1\t0.25" + std::string(3u << 20, '\t') + "\r\n0.25\t1\r\n";
    for (const Change& c : changes) {
        SCOPED_TRACE(c.title);
        TempDir dir;
        // Here the files lie directly in the temporary folder, without "data/", as ReadDataFolder
        // is given the folder itself.
        dir.write(kList, kGoodList);
        // Only a change between two pieces needs the long matrix; the small one does for the rest.
        dir.write(kMatrix, c.during ? longMatrix : kGoodMatrix);
        ChangingFile access;
        access.name = c.name;
        access.before = c.before;
        access.during = c.during;
        access.after = c.after;
        ScopedFileAccess scope(access);
        std::string failure;
        try {
            // Checks the value as well as the success: a matrix emptied after it was read must
            // still give its 0.25.
            EXPECT_EQ(ReadDataFolder(dir.folder(), MatrixKind::Minimum).Correlation(0, 1), 0.25f);
        } catch (const TessalyError& e) {
            failure = e.what();
        }
        // For the cases that load, both sides are empty, so an unexpected exception shows up here
        // with its text.
        EXPECT_EQ(failure, expand(c.message, dir.folder()));
    }
}

// Opening a FIFO to read normally waits for a writer, and /dev/zero has no end, so a loader that
// simply opened and read these names would hang instead of failing this test.
TEST(BrokenDataFolder, FifosAndDevicesAreRefusedWithoutWaiting) {
    for (const char* name : {kList, kMatrix}) {
        for (const bool fifo : {true, false}) {
            SCOPED_TRACE(std::string(name) + (fifo ? " FIFO" : " device"));
            TempDir dir;
            dir.write(kList, kGoodList);
            dir.write(kMatrix, kGoodMatrix);
            // The name has to be free first, as neither mkfifo nor create_symlink replaces an
            // existing file.
            std::filesystem::remove(dir.file(name));
            if (fifo)
                ASSERT_EQ(::mkfifo(dir.file(name).c_str(), 0644), 0);
            else
                std::filesystem::create_symlink("/dev/zero", dir.file(name));
            // The link itself leads to a device, so it is the kind of its target that must be
            // refused. A return without an exception is recorded as a failure.
            try {
                ReadDataFolder(dir.folder(), MatrixKind::Minimum);
                ADD_FAILURE() << "read";
            } catch (const DataFolderError& e) {
                EXPECT_EQ(std::string(e.what()),
                          "Data file (" + dir.file(name) + ") is not a regular file");
            }
        }
    }
}

// In the matrix the mark stands directly before the first number, so a mark that was not skipped
// would spoil cell (0, 0); in the list it falls on the header line.
TEST(BrokenDataFolder, ByteOrderMarkDoesNotChangeRowZero) {
    TempDir dir;
    dir.write(kList, "\xEF\xBB\xBF" + kGoodList);
    dir.write(kMatrix, "\xEF\xBB\xBF" + kGoodMatrix);
    const DataFolder data = ReadDataFolder(dir.folder(), MatrixKind::Minimum);
    // Ends the test if the count is wrong, before At(0) is used.
    ASSERT_EQ(data.Count(), 2);
    EXPECT_EQ(data.At(0).symbol, "A");
    EXPECT_EQ(data.Correlation(0, 0), 1.0f);
    EXPECT_EQ(data.Correlation(0, 1), 0.25f);
}
