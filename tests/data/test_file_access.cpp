#include "data/file_access.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace tessaly;

namespace {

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

} // namespace
