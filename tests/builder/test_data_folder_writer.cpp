#include "builder/data_folder_writer.h"
#include "data/errors.h"
#include "data/file_access.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;
using tessaly::WriteDataFolder;

namespace {

class DataFolderWriter : public ::testing::Test {
protected:
    void SetUp() override {
        root_ =
            fs::temp_directory_path() /
            ("tessaly_writer_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    static std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Everything in root_ except the target folder: leftovers of a failed write.
    std::size_t strayEntries(const fs::path& target) const {
        std::size_t count = 0;
        for (const auto& entry : fs::directory_iterator(root_))
            if (entry.path() != target)
                ++count;
        return count;
    }

    fs::path root_;
};

const std::vector<std::pair<std::string, std::string>> kFiles = {
    {"properties.txt", "new list"},
    {"corrmat_min.txt", "new min"},
    {"corrmat_mean.txt", "new mean"},
    {"corrmat_max.txt", "new max"},
};

// Lets the first writes through and fails from the given one on.
class FailingWrites : public FileAccess {
public:
    explicit FailingWrites(int failFrom) : failFrom_(failFrom) {}
    bool WriteReplacing(const std::string& path, const std::string& contents) const override {
        if (++writes_ >= failFrom_)
            return false;
        return FileAccess::WriteReplacing(path, contents);
    }

private:
    int failFrom_;
    mutable int writes_ = 0;
};

} // namespace

TEST(DataFolderFormat, ValuesHaveFourDecimalsAndNoNegativeZero) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {1.0, "1.0000"},          {-1.0, "-1.0000"},    {0.123449, "0.1234"},
        {0.98198, "0.9820"},      {-0.00004, "0.0000"}, {-0.0, "0.0000"},
        {-0.00005001, "-0.0001"}, {0.0, "0.0000"},      {0.5, "0.5000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tessaly::FormatValue(c.value), c.text) << c.value;
}

TEST(DataFolderFormat, ListAndMatrixLayout) {
    const std::string list =
        tessaly::DescriptorListText({{"MW", "Molecular\tweight\r\n", 0.5, 0.75, 1.0}});
    EXPECT_EQ(list, "number\tsymbol\tfull name\tentropy (min)\tentropy (mean)\tentropy (max)\r\n"
                    "0\tMW\tMolecular weight  \t0.5000\t0.7500\t1.0000\r\n");
    EXPECT_EQ(tessaly::MatrixText({1.0, -0.25, -0.25, 1.0}, 2),
              "1.0000\t-0.2500\r\n-0.2500\t1.0000\r\n");
}

TEST_F(DataFolderWriter, CreatesTheFolderWhenItDoesNotExist) {
    const fs::path target = root_ / "data";
    WriteDataFolder(target.string(), kFiles);
    for (const auto& [name, contents] : kFiles)
        EXPECT_EQ(read(target / name), contents);
    EXPECT_EQ(strayEntries(target), 0u);
}

TEST_F(DataFolderWriter, ReplacesTheFilesOfAnExistingFolderAndKeepsOthers) {
    const fs::path target = root_ / "data";
    fs::create_directories(target);
    std::ofstream(target / "properties.txt") << "old list";
    std::ofstream(target / "README") << "keep me";
    WriteDataFolder(target.string() + "/", kFiles);
    for (const auto& [name, contents] : kFiles)
        EXPECT_EQ(read(target / name), contents);
    EXPECT_EQ(read(target / "README"), "keep me");
    EXPECT_EQ(strayEntries(target), 0u);
}

TEST_F(DataFolderWriter, AFailedWriteLeavesTheOldFolderWhole) {
    const fs::path target = root_ / "data";
    fs::create_directories(target);
    for (const auto& file : kFiles)
        std::ofstream(target / file.first) << "old";
    for (int failFrom : {1, 4}) {
        const FailingWrites failing(failFrom);
        const ScopedFileAccess scope(failing);
        EXPECT_THROW(WriteDataFolder(target.string(), kFiles), TessalyError);
        for (const auto& file : kFiles)
            EXPECT_EQ(read(target / file.first), "old") << file.first;
        EXPECT_EQ(strayEntries(target), 0u) << "the temporary folder is removed";
    }
    // Nor is a folder created when the write into a new one fails.
    const FailingWrites failing(2);
    const ScopedFileAccess scope(failing);
    EXPECT_THROW(WriteDataFolder((root_ / "fresh").string(), kFiles), TessalyError);
    EXPECT_FALSE(fs::exists(root_ / "fresh"));
    EXPECT_EQ(strayEntries(target), 0u);
}

TEST_F(DataFolderWriter, ATargetThatIsAFileIsRefused) {
    const fs::path target = root_ / "data";
    std::ofstream(target) << "a file";
    try {
        WriteDataFolder(target.string(), kFiles);
        FAIL() << "accepted";
    } catch (const TessalyError& e) {
        EXPECT_EQ(std::string(e.what()), target.string() + ": exists and is not a folder");
    }
    EXPECT_EQ(read(target), "a file");
    EXPECT_EQ(strayEntries(target), 0u);
}
