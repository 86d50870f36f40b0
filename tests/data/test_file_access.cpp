/*
 * Checks the two ways of replacing a file's contents: WriteReplacing in one call, and
 * CreateReplacing, which hands out a writer that takes the text in pieces. The writer is used in
 * the order create, Write, Finish, and the target keeps its old text until Finish. Failures show
 * as false results, and WriteFailureReason then gives the cause. The tests work on real files in a
 * temporary folder, so they also see what a write leaves behind there.
 */
#include "data/file_access.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

using namespace tessaly;

namespace {

// Looks at the top level of the folder only. A subfolder or a link counts as one entry, so a
// temporary file left beside the target raises the count.
std::size_t Entries(const TempDir& dir) {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path()))
        ++count;
    return count;
}

TEST(CreateReplacing, TheOldFileStaysUntilTheNewOneIsWhole) {
    TempDir dir;
    dir.write("out.csv", "old\n");
    {
        // The inner block ends this writer's life without Finish, so its destruction alone has to
        // discard the new text.
        const auto writer = Files().CreateReplacing(dir.file("out.csv"));
        ASSERT_TRUE(writer);
        EXPECT_TRUE(writer->Write("new, "));
        EXPECT_EQ(dir.read("out.csv"), "old\n");
        // Dropped unfinished, as an export that fails half way.
    }
    EXPECT_EQ(dir.read("out.csv"), "old\n");
    EXPECT_EQ(Entries(dir), 1u) << "the half-written file is removed";

    const auto writer = Files().CreateReplacing(dir.file("out.csv"));
    ASSERT_TRUE(writer);
    EXPECT_TRUE(writer->Write("new, "));
    EXPECT_TRUE(writer->Write("whole\n"));
    EXPECT_TRUE(writer->Finish());
    EXPECT_EQ(dir.read("out.csv"), "new, whole\n");
    EXPECT_EQ(Entries(dir), 1u);
}

TEST(CreateReplacing, RefusesWhatMayNotBeWritten) {
    TempDir dir;
    dir.write("locked.csv", "old\n");
    std::filesystem::permissions(dir.file("locked.csv"), std::filesystem::perms::owner_read);
    EXPECT_FALSE(Files().CreateReplacing(dir.file("locked.csv")));
    std::filesystem::create_directory(dir.file("folder"));
    EXPECT_FALSE(Files().CreateReplacing(dir.file("folder")));
    EXPECT_FALSE(Files().CreateReplacing(dir.file("missing/out.csv")));
    EXPECT_EQ(dir.read("locked.csv"), "old\n");
}

// Every way a write fails leaves the system's reason, whether the file is written whole or in
// pieces: a missing folder, a "folder" that is a file, a folder, a read-only file, a full disk.
TEST(WriteFailureReason, EachFailedWriteTellsWhy) {
    TempDir dir;
    dir.write("file.txt", "old\n");
    dir.write("locked.csv", "old\n");
    std::filesystem::permissions(dir.file("locked.csv"), std::filesystem::perms::owner_read);
    std::filesystem::create_directory(dir.file("folder"));
    // /dev/full can be opened, but writing to it fails for lack of space, which stands in for a
    // full disk.
    std::filesystem::create_symlink("/dev/full", dir.file("full.csv"));
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {{dir.file("missing/out.csv"), "No such file or directory"},
                 {dir.file("file.txt/out.csv"), "Not a directory"},
                 {dir.file("folder"), "Is a directory"},
                 {dir.file("locked.csv"), "Permission denied"},
                 {dir.file("full.csv"), "No space left on device"}};
    for (const auto& c : cases) {
        // Cleared before each attempt, so that an error left by the one before cannot pass for
        // this one's reason.
        errno = 0;
        EXPECT_FALSE(Files().WriteReplacing(c.path, "new\n")) << c.path;
        EXPECT_EQ(WriteFailureReason(), c.reason) << c.path;

        errno = 0;
        const auto writer = Files().CreateReplacing(c.path);
        // The failure may come at any of the three steps. The && stops at the first one, so no
        // later call on the writer can disturb the reason before it is read.
        EXPECT_FALSE(writer && writer->Write("new\n") && writer->Finish()) << c.path;
        EXPECT_EQ(WriteFailureReason(), c.reason) << c.path;
    }
    EXPECT_EQ(dir.read("file.txt"), "old\n");
    EXPECT_EQ(dir.read("locked.csv"), "old\n");
}

// A device has no contents to replace: it takes the text as it is, and stays a device.
TEST(WriteReplacing, ADeviceIsWrittenStraight) {
    TempDir dir;
    std::filesystem::create_symlink("/dev/null", dir.file("null.csv"));
    EXPECT_TRUE(Files().WriteReplacing(dir.file("null.csv"), "text\n"));
    const auto writer = Files().CreateReplacing(dir.file("null.csv"));
    ASSERT_TRUE(writer);
    EXPECT_TRUE(writer->Write("text\n") && writer->Finish());
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
    // The one entry is the link itself: writing through it left no temporary file in the folder.
    EXPECT_EQ(Entries(dir), 1u);
}

} // namespace
