// Broken data folders, each read by the load behind "Continue" and by the window-free reading
// that tessaly-query uses: the exact text the user sees, and no correlation window.
#include "app/settings.h"
#include "data/dataset_loader.h"
#include "data/errors.h"
#include "data/file_access.h"
#include "data/numbers.h"
#include "loader_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace {

constexpr const char* kList = "properties.txt";
constexpr const char* kMatrix = "corrmat_min.txt";
constexpr const char* kFolder = "<folder>";     // the name is a folder, not a file
constexpr const char* kUnreadable = "<unread>"; // a file that cannot be read
const std::string kHeader = "n\tsymbol\tname\te1\te2\te3\r\n";
const std::string kGoodList =
    kHeader + "0\tA\tAlpha\t0.5\t0.5\t0.5\r\n1\tB\tBeta\t0.5\t0.5\t0.5\r\n";
const std::string kGoodMatrix = "1\t0.25\r\n0.25\t1\r\n";

// Refuses to read files whose name ends as given.
class UnreadableFile : public FileAccess {
public:
    std::string name;
    bool Map(const std::string& path, FileText& text) const override {
        if (!name.empty() && path.size() >= name.size() &&
            path.compare(path.size() - name.size(), name.size(), name) == 0)
            return false;
        return FileAccess::Map(path, text);
    }
};

enum class Seen { Thrown, Shown, Loaded };

struct Case {
    std::string title;
    std::string list;
    std::string matrix;
    Seen seen;
    std::string message; // "{L}" and "{M}" stand for the two paths
};

std::string expand(std::string text, const std::string& folder) {
    for (auto [key, name] : {std::pair{"{L}", kList}, std::pair{"{M}", kMatrix}}) {
        for (std::size_t at; (at = text.find(key)) != std::string::npos;)
            text.replace(at, 3, folder + name);
    }
    return text;
}

const std::string kBigName(10 * 1024 * 1024, 'n');

std::vector<Case> cases() {
    const std::string bom = "\xEF\xBB\xBF";
    return {
        {"empty list", "", kGoodMatrix, Seen::Shown,
         "The descriptor list holds no descriptors ({L})"},
        {"header only", kHeader, kGoodMatrix, Seen::Shown,
         "The descriptor list holds no descriptors ({L})"},
        {"list is a folder", kFolder, kGoodMatrix, Seen::Shown, "Data file ({L}) is missing"},
        {"list unreadable", kUnreadable, kGoodMatrix, Seen::Thrown,
         "Unable to read data file ({L})"},
        {"binary list", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), kGoodMatrix, Seen::Thrown,
         "Line 2 of the descriptor list holds 1 field, 6 expected ({L})"},
        {"NUL bytes around list numbers",
         kHeader + "0\tA\tAlpha\t0.5" + std::string(1, '\0') +
             "\t0.5\t0.5\r\n1\tB\tBeta\t0.5\t0.5\t0.5\r\n",
         kGoodMatrix, Seen::Loaded, ""},
        {"list line too short", kHeader + "0\tA\tAlpha\t0.5\t0.5\t0.5\r\n1\tB\tBeta\t0.5\t0.5\r\n",
         kGoodMatrix, Seen::Thrown,
         "Line 3 of the descriptor list holds 5 fields, 6 expected ({L})"},
        {"empty line among descriptors",
         kHeader + "0\tA\tAlpha\t0.5\t0.5\t0.5\r\n\r\n1\tB\tBeta\t0.5\t0.5\t0.5\r\n", kGoodMatrix,
         Seen::Thrown, "Line 3 of the descriptor list holds 0 fields, 6 expected ({L})"},
        {"list 1e50", kHeader + "0\tA\tAlpha\t1e50\t0.5\t0.5\r\n", "1\r\n", Seen::Thrown,
         "Floating point overflow"},
        {"list nan", kHeader + "0\tA\tAlpha\tnan\t0.5\t0.5\r\n", "1\r\n", Seen::Thrown,
         "\"nan\" is an invalid float"},
        {"list inf", kHeader + "0\tA\tAlpha\t0.5\tinf\t0.5\r\n", "1\r\n", Seen::Thrown,
         "\"inf\" is an invalid float"},
        {"list hexadecimal", kHeader + "0\tA\tAlpha\t0.5\t0.5\t0x1p3\r\n", "1\r\n", Seen::Thrown,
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
         "Error loading data file ({M})"},
        {"matrix 1e50", kGoodList, "1\t1e50\r\n0.25\t1\r\n", Seen::Shown,
         "Error loading data file ({M})"},
        {"matrix nan", kGoodList, "1\tnan\r\n0.25\t1\r\n", Seen::Shown,
         "Error loading data file ({M})"},
        {"matrix inf", kGoodList, "1\t0.25\r\ninf\t1\r\n", Seen::Shown,
         "Error loading data file ({M})"},
        {"matrix hexadecimal", kGoodList, "1\t0x1p3\r\n0.25\t1\r\n", Seen::Shown,
         "Error loading data file ({M})"},
        {"matrix line too short", kGoodList, "1\t0.25\r\n0.25\r\n", Seen::Shown,
         "Error loading data file ({M})\nLine 2 holds 1 field, 2 expected"},
        {"matrix one line too few", kGoodList, "1\t0.25\r\n", Seen::Shown,
         "Error loading data file ({M})\nThe file holds 1 line, 2 expected"},
        {"matrix one line too many", kGoodList, kGoodMatrix + "0\t0\r\n", Seen::Shown,
         "Error loading data file ({M})\nThe file holds 3 lines, 2 expected"},
    };
}

void writeEntry(const TempDir& dir, const std::string& name, const std::string& contents,
                UnreadableFile& access) {
    if (contents == kFolder) {
        std::filesystem::create_directories(dir.file("data/" + name));
    } else if (contents == kUnreadable) {
        dir.write("data/" + name, name == kList ? kGoodList : kGoodMatrix);
        access.name = name;
    } else {
        dir.write("data/" + name, contents);
    }
}

} // namespace

TEST(BrokenDataFolder, EachIsReportedWithItsTextAndNothingIsShown) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.title);
        TempDir exe;
        UnreadableFile access;
        writeEntry(exe, kList, c.list, access);
        writeEntry(exe, kMatrix, c.matrix, access);
        ScopedFileAccess scope(access);
        const std::string folder = exe.folder() + "data/";
        const std::string expected = expand(c.message, folder);

        // The load behind "Continue".
        Settings settings(exe.folder());
        RecordingView view;
        std::string thrown;
        try {
            LoadData(settings, view);
        } catch (const TessalyError& e) {
            thrown = e.what();
        }
        switch (c.seen) {
        case Seen::Thrown:
            EXPECT_EQ(thrown, expected);
            EXPECT_TRUE(view.errors.empty());
            break;
        case Seen::Shown:
            EXPECT_EQ(thrown, "");
            ASSERT_EQ(view.errors.size(), 1u);
            EXPECT_EQ(view.errors[0], expected);
            break;
        case Seen::Loaded:
            EXPECT_EQ(thrown, "");
            EXPECT_TRUE(view.errors.empty());
            break;
        }
        EXPECT_EQ(view.handedOver, c.seen == Seen::Loaded);
        EXPECT_FALSE(view.busy);

        // The reading that tessaly-query uses.
        std::string read;
        try {
            const Dataset data = ReadDataFolder(folder, MatrixKind::Minimum);
            EXPECT_EQ(data.Correlations().Size(), data.descriptors.size());
        } catch (const TessalyError& e) {
            read = e.what();
        }
        EXPECT_EQ(read, c.seen == Seen::Loaded ? "" : expected);
    }
}

TEST(BrokenDataFolder, ByteOrderMarkDoesNotChangeRowZero) {
    TempDir dir;
    dir.write(kList, "\xEF\xBB\xBF" + kGoodList);
    dir.write(kMatrix, "\xEF\xBB\xBF" + kGoodMatrix);
    const Dataset data = ReadDataFolder(dir.folder(), MatrixKind::Minimum);
    ASSERT_EQ(data.Count(), 2);
    EXPECT_EQ(data.At(0).symbol, "A");
    EXPECT_EQ(data.Correlation(0, 0), 1.0f);
    EXPECT_EQ(data.Correlation(0, 1), 0.25f);
}
