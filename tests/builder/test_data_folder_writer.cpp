/*
 * Checks how WriteDataFolder puts a set of files into a folder: by swapping in a complete new
 * folder where it can, file by file where it cannot, and without harm to the old folder when a
 * write fails or the process is killed. Each test works in a temporary directory of its own and
 * counts what is left beside the target. Failures are staged by FileAccess subclasses put in place
 * through ScopedFileAccess, while kills, a change of user and mounts happen in child processes
 * that report by exit status. The number, list and matrix texts are checked separately.
 */
#include "builder/data_folder_writer.h"
#include "builder/matrix_text.h"
#include "data/errors.h"
#include "data/file_access.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sched.h>
#include <sstream>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tessaly;

namespace fs = std::filesystem;
using tessaly::WriteDataFolder;

namespace {

class DataFolderWriter : public ::testing::Test {
protected:
    // Binary mode keeps line ends as they are. A file that cannot be opened reads as an empty
    // string, so a missing file shows up as a mismatch with its expected contents.
    static std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Everything in root_ except the target folder: leftovers of a failed write.
    std::size_t strayEntries(const fs::path& target) const {
        // Looks only at the top level of root_, and compares paths as spelled, so target has to be
        // given as root_ / name without a trailing slash.
        std::size_t count = 0;
        for (const auto& entry : fs::directory_iterator(root_))
            if (entry.path() != target)
                ++count;
        return count;
    }

    TempDir temp_;
    // Has to stay below temp_: members are initialised in the order they are declared, and this
    // one reads temp_.
    const fs::path root_ = temp_.path();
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
        // Writes are counted from 1, so failFrom 1 fails at once and 4 lets three through. The
        // count is mutable because the overridden method is const.
        if (++writes_ >= failFrom_)
            return false;
        return FileAccess::WriteReplacing(path, contents);
    }

private:
    int failFrom_;
    mutable int writes_ = 0;
};

// Kills its own process at the given write, as a user stopping a build would.
class KilledAtWrite : public FileAccess {
public:
    explicit KilledAtWrite(int at) : at_(at) {}
    bool WriteReplacing(const std::string& path, const std::string& contents) const override {
        // SIGKILL cannot be caught, so no destructor or handler gets to tidy up, and the write it
        // stands before never begins.
        if (++writes_ == at_)
            ::raise(SIGKILL);
        return FileAccess::WriteReplacing(path, contents);
    }

private:
    int at_;
    mutable int writes_ = 0;
};

// Runs work in a child process (as user nobody when asked and run as root); its exit status,
// or 128 + the signal that ended it.
template <typename Work> int inChild(Work work, bool asNobody = false) {
    const pid_t child = ::fork();
    if (child == 0) {
        // The group goes first, because after setuid the process no longer has the right to change
        // it. 99 tells a failed change of user from the results of work. _exit ends the child
        // without running the exit handlers and stream flushes inherited from the test program.
        if (asNobody && ::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(99);
        ::_exit(work());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by SIGKILL, signal 9, gives 137.
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

// The process number of a process that has ended.
pid_t goneProcess() {
    // The parent waits for the child before returning; otherwise it would remain as a zombie and
    // its number would still count as in use.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

} // namespace

TEST(DataFolderFormat, ValuesHaveFourDecimalsAndNoNegativeZero) {
    struct Case {
        double value;
        const char* text;
    };
    // 0.123449 goes to 0.1234, as it is rounded once and not by way of 0.12345. -0.00004 rounds to
    // zero and loses its sign, while -0.00005001 is just large enough to keep it.
    const Case cases[] = {
        {1.0, "1.0000"},          {-1.0, "-1.0000"},    {0.123449, "0.1234"},
        {0.98198, "0.9820"},      {-0.00004, "0.0000"}, {-0.0, "0.0000"},
        {-0.00005001, "-0.0001"}, {0.0, "0.0000"},      {0.5, "0.5000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tessaly::FormatValue(c.value), c.text) << c.value;
}

TEST(DataFolderFormat, ListAndMatrixLayout) {
    // Tabs and line ends would break the table, so each such character in a name becomes a space:
    // the tab gives one, and \r\n leaves two at the end.
    const std::string list =
        tessaly::DescriptorListText({{"MW", "Molecular\tweight\r\n", 0.5, 0.75, 1.0}});
    EXPECT_EQ(list, "number\tsymbol\tfull name\tentropy (min)\tentropy (mean)\tentropy (max)\r\n"
                    "0\tMW\tMolecular weight  \t0.5000\t0.7500\t1.0000\r\n");
    EXPECT_EQ(tessaly::FormatMatrixText({1.0, -0.25, -0.25, 1.0}, 2),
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
    // The trailing slash is deliberate: the folder has to be found, and its temporary neighbour
    // cleared away, with that spelling too.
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
    // Failing from the first write and from the fourth covers a build that wrote nothing and one
    // that had already written three times.
    for (int failFrom : {1, 4}) {
        const FailingWrites failing(failFrom);
        // failing is declared before scope and so is destroyed after it, which keeps the
        // replacement alive for as long as it is in place.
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
    // The refusal has to come before anything is touched, so the file still has its text.
    EXPECT_EQ(read(target), "a file");
    EXPECT_EQ(strayEntries(target), 0u);
}

TEST_F(DataFolderWriter, AKilledWriteLeavesTheOldFolderWholeAndIsCleanedUpLater) {
    const fs::path target = root_ / "data";
    fs::create_directories(target);
    for (const auto& file : kFiles)
        std::ofstream(target / file.first) << "old";
    for (int at : {1, 3}) {
        const int status = inChild([&] {
            const KilledAtWrite killed(at);
            const ScopedFileAccess scope(killed);
            WriteDataFolder(target.string(), kFiles);
            // Reached only if the kill never happened; the exit status would then be 0 and the
            // ASSERT below would fail.
            return 0;
        });
        ASSERT_EQ(status, 128 + SIGKILL);
        for (const auto& file : kFiles)
            EXPECT_EQ(read(target / file.first), "old") << file.first;
        // Still one after the second round, although two builds were killed by then: the second
        // has to clear away the first one's folder before its own third write.
        EXPECT_EQ(strayEntries(target), 1u) << "the killed build's temporary folder";
    }
    // A temporary folder swapped out by a build killed before it removed it holds the old
    // files and what else the old folder held; one of a running build is left alone.
    const fs::path swappedOut = root_ / (".data.tessaly-tmp-" + std::to_string(goneProcess()));
    fs::create_directories(swappedOut / "notes");
    std::ofstream(swappedOut / "properties.txt") << "older";
    std::ofstream(swappedOut / "notes" / "n.txt") << "mine";
    // Process 1 is always running, so this folder counts as that of a build still at work.
    const fs::path running = root_ / ".data.tessaly-tmp-1";
    fs::create_directories(running);
    WriteDataFolder(target.string(), kFiles);
    for (const auto& [name, contents] : kFiles)
        EXPECT_EQ(read(target / name), contents);
    // This file existed only in the swapped-out folder, so it has to be brought back into the
    // target, whereas the "older" list there must not replace the new one.
    EXPECT_EQ(read(target / "notes" / "n.txt"), "mine");
    EXPECT_TRUE(fs::exists(running));
    fs::remove(running);
    EXPECT_EQ(strayEntries(target), 0u);
}

TEST_F(DataFolderWriter, TheFolderIsSwappedWholeKeepingItsModeAndOtherEntries) {
    const fs::path target = root_ / "data";
    fs::create_directories(target / "sub");
    std::ofstream(target / "sub" / "x") << "x";
    ::chmod(target.c_str(), 0750);
    struct stat before {};
    ::stat(target.c_str(), &before);
    const tessaly::FolderWrite written = WriteDataFolder(target.string(), kFiles);
    EXPECT_FALSE(written.fileByFile);
    struct stat after {};
    ::stat(target.c_str(), &after);
    EXPECT_NE(after.st_ino, before.st_ino) << "a new folder took the old one's place";
    // The mask drops the file type and keeps the permission bits with the set-id and sticky bits.
    EXPECT_EQ(after.st_mode & 07777, 0750u);
    EXPECT_EQ(read(target / "sub" / "x"), "x");
    EXPECT_EQ(strayEntries(target), 0u);
}

TEST_F(DataFolderWriter, ALinkToAnotherFileSystemIsFollowed) {
    const fs::path elsewhere =
        fs::path("/dev/shm") / ("tessaly_writer_" + std::to_string(::getpid()));
    struct stat shm {
    }, here{};
    // Differing device numbers prove two file systems. The test needs them because a rename cannot
    // cross from one to the other, so a new folder made beside the link could not be swapped with
    // the real one.
    if (::stat("/dev/shm", &shm) != 0 || ::stat(root_.c_str(), &here) != 0 ||
        shm.st_dev == here.st_dev)
        GTEST_SKIP() << "no second file system at /dev/shm";
    fs::create_directories(elsewhere / "data");
    std::ofstream(elsewhere / "data" / "properties.txt") << "old";
    const fs::path link = root_ / "data";
    fs::create_directory_symlink(elsewhere / "data", link);
    EXPECT_NO_THROW(WriteDataFolder(link.string(), kFiles));
    EXPECT_TRUE(fs::is_symlink(link));
    for (const auto& [name, contents] : kFiles)
        EXPECT_EQ(read(elsewhere / "data" / name), contents);
    // Only data itself may remain there, so no temporary folder is left beside the link's target
    // either.
    EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere), fs::directory_iterator()), 1);
    // This folder lies outside the fixture's temporary directory, so it is removed by hand.
    fs::remove_all(elsewhere);
}

TEST_F(DataFolderWriter, AWritableFolderInAParentThatIsNotIsWrittenFileByFile) {
    // The parent belongs to root and the folder to nobody, who runs the write.
    const fs::path parent = root_ / "locked";
    const fs::path target = parent / "data";
    fs::create_directories(target);
    std::ofstream(target / "properties.txt") << "old";
    ::chmod(root_.c_str(), 0755);
    ::chmod(parent.c_str(), 0755);
    // Permission bits do not stop root, so as root the folder is handed to user 65534 and the
    // child writes as that user, with 0755 above it to let it through. Any other user simply takes
    // the write permission from the parent.
    if (::getuid() == 0) {
        ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0);
        ASSERT_EQ(::chown((target / "properties.txt").c_str(), 65534, 65534), 0);
    } else {
        ::chmod(parent.c_str(), 0555);
    }
    const int status = inChild(
        [&] {
            // The result has to leave the child as an exit status: 0 for the expected outcome, 1
            // for a wrong report, 2 for a refusal.
            try {
                const tessaly::FolderWrite written = WriteDataFolder(target.string(), kFiles);
                // find returning 0 means that the reason begins with this text; what follows it is
                // left open.
                return written.fileByFile &&
                               written.why.find("no folder can be made beside it in " +
                                                parent.string()) == 0
                           ? 0
                           : 1;
            } catch (const TessalyError&) {
                return 2;
            }
        },
        true);
    EXPECT_EQ(status, 0);
    for (const auto& [name, contents] : kFiles)
        EXPECT_EQ(read(target / name), contents);
    // Just the four files: writing in place may not leave partial or temporary files among them.
    EXPECT_EQ(std::distance(fs::directory_iterator(target), fs::directory_iterator()), 4);

    // A new folder there cannot be made: the message says why.
    const int refused = inChild(
        [&] {
            try {
                WriteDataFolder((parent / "fresh").string(), kFiles);
                return 1;
            } catch (const TessalyError& e) {
                return std::string(e.what()) == (parent / "fresh").string() +
                                                    ": cannot be created (Permission denied)"
                           ? 0
                           : 2;
            }
        },
        true);
    EXPECT_EQ(refused, 0);
    ::chmod(parent.c_str(), 0755);
}

TEST_F(DataFolderWriter, AMountPointIsWrittenFileByFile) {
    // The child mounts a file system on the folder in a mount namespace of its own.
    const fs::path target = root_ / "data";
    fs::create_directories(target);
    const int status = inChild([&] {
        // Making the mounts private first keeps the tmpfs out of the parent's view, and it
        // disappears with the child, so nothing has to be unmounted. 77 reports that the user may
        // not do this, and the test is then skipped.
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tessaly", target.c_str(), "tmpfs", 0, nullptr) != 0)
            return 77;
        std::ofstream(target / "properties.txt") << "old";
        const tessaly::FolderWrite written = WriteDataFolder(target.string(), kFiles);
        if (!written.fileByFile || written.why != target.string() + " is a mount point")
            return 1;
        for (const auto& [name, contents] : kFiles)
            if (read(target / name) != contents)
                return 2;
        // The mounted folder can only be inspected here, as the parent sees the empty directory
        // underneath. 1, 2 and 3 tell a wrong report, wrong contents and a wrong number of entries
        // apart.
        return std::distance(fs::directory_iterator(target), fs::directory_iterator()) == 4 ? 0 : 3;
    });
    if (status == 77)
        GTEST_SKIP() << "no mount namespace for this user";
    EXPECT_EQ(status, 0);
    EXPECT_EQ(strayEntries(target), 0u);
}
