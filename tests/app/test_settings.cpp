/*
 * Checks the life of a Settings object: construction reads Tessaly.ini or falls back to defaults,
 * the caller changes dataFolder, and Save reads the file again and writes it back with its other
 * content. Failures are produced in two ways: by a FileAccess that refuses, installed through
 * ScopedFileAccess, and by real files with unusual types, sizes, owners or modes. The constructor
 * carries on with the default when it can't read the file, whereas Save throws a TessalyError.
 */
#include "app/settings.h"
#include "data/errors.h"
#include "data/file_access.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using namespace tessaly;

namespace {

// Gives the error text, or "saved" when nothing was thrown, so one comparison covers both
// outcomes.
std::string saveFailure(Settings& settings) {
    try {
        settings.Save();
    } catch (const TessalyError& e) {
        return e.what();
    }
    return "saved";
}

// Refuses every write, as a full disk or a read-only folder would.
class ReadOnlyFiles : public FileAccess {
public:
    // Only writing is overridden. Reads still work, so Save gets as far as the write.
    bool WriteReplacing(const std::string&, const std::string&) const override { return false; }
};

// Refuses every read, as a file without read permission would.
class UnreadableFiles : public FileAccess {
public:
    bool ReadText(const std::string&, FileText&, std::size_t) const override { return false; }
};

} // namespace

TEST(Settings, NoFileGivesTheExecutableFolderAndCreatesNothing) {
    TempDir dir;
    Settings settings(dir.folder());
    EXPECT_EQ(settings.configFile, dir.folder() + "Tessaly.ini");
    EXPECT_EQ(settings.dataFolder, dir.folder());
    // Only Save may create the file; starting the program must leave the folder as it was.
    EXPECT_FALSE(std::filesystem::exists(settings.configFile));
}

TEST(Settings, ExecutableFolderIsAbsoluteAndEndsWithTheDelimiter) {
    const std::string folder = ExecutableFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.front(), '/');
    // The file name is appended directly to the folder, so without this delimiter the settings
    // path would be wrong.
    EXPECT_EQ(folder.back(), '/');
    Settings settings(ExecutableFolder());
    EXPECT_EQ(settings.configFile, folder + "Tessaly.ini");
}

TEST(Settings, FileReadAtConstruction) {
    TempDir dir;
    dir.write("Tessaly.ini", "[win]\r\ndatafolder = \"/data/x/\"  \r\n");
    EXPECT_EQ(Settings(dir.folder()).dataFolder, "/data/x/");
    // An entry that is present but empty stays empty. The executable's folder is used only when
    // the entry is missing, as in the next case.
    dir.write("Tessaly.ini", "[WIN]\r\nDataFolder=\r\n");
    EXPECT_EQ(Settings(dir.folder()).dataFolder, "");
    dir.write("Tessaly.ini", "[Other]\r\nDataFolder=/y/\r\n");
    EXPECT_EQ(Settings(dir.folder()).dataFolder, dir.folder());
}

TEST(Settings, AFolderNamedLikeTheFileIsNotRead) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("Tessaly.ini"));
    Settings settings(dir.folder());
    EXPECT_EQ(settings.dataFolder, dir.folder());
    settings.dataFolder = "/new/";
    // Save gets past its reading step here and fails on the write, hence "create" and not "open"
    // in the message.
    EXPECT_EQ(saveFailure(settings), "Unable to create file \"" + settings.configFile + "\"");
}

TEST(Settings, SaveCreatesTwoLinesAndKeepsOtherContent) {
    TempDir dir;
    Settings settings(dir.folder());
    settings.dataFolder = "/picked/";
    settings.Save();
    EXPECT_EQ(dir.read("Tessaly.ini"), "[WIN]\r\nDataFolder=/picked/\r\n");

    // The file starts with LF line ends and a quoted value. Saving without a change still brings
    // it into the serializer's form, and the comment and the other section stay.
    dir.write("Tessaly.ini", "; mine\n[Other]\nk=v\n[WIN]\nDataFolder=\"/old/\"\n");
    Settings reread(dir.folder());
    EXPECT_EQ(reread.dataFolder, "/old/");
    reread.Save();
    EXPECT_EQ(dir.read("Tessaly.ini"),
              "; mine\r\n[Other]\r\nk=v\r\n\r\n[WIN]\r\nDataFolder=/old/\r\n");
}

TEST(Settings, FailedSaveKeepsTheOldFile) {
    TempDir dir;
    const std::string old = "[WIN]\r\nDataFolder=/old/\r\n";
    dir.write("Tessaly.ini", old);
    Settings settings(dir.folder());
    settings.dataFolder = "/new/";
    {
        ReadOnlyFiles readOnly;
        ScopedFileAccess scope(readOnly);
        EXPECT_EQ(saveFailure(settings), "Unable to create file \"" + settings.configFile + "\"");
    }
    {
        UnreadableFiles unreadable;
        ScopedFileAccess scope(unreadable);
        // Save refuses to write over a file it couldn't read, since the entries it holds would be
        // lost.
        EXPECT_EQ(saveFailure(settings), "Unable to open file \"" + settings.configFile + "\"");
    }
    // A failed save doesn't roll back the folder in memory, so the session can go on using it.
    EXPECT_EQ(settings.dataFolder, "/new/");
    EXPECT_EQ(dir.read("Tessaly.ini"), old);
    // The single entry is Tessaly.ini itself: neither failure left a temporary file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.folder()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(Settings, SaveKeepsThePermissions) {
    TempDir dir;
    dir.write("Tessaly.ini", "[WIN]\r\nDataFolder=/old/\r\n");
    using std::filesystem::perms;
    // Mode 0640 differs from the 0644 a new file gets under a common umask, so a replacement that
    // didn't copy the mode would show.
    std::filesystem::permissions(dir.file("Tessaly.ini"),
                                 perms::owner_read | perms::owner_write | perms::group_read);
    Settings settings(dir.folder());
    settings.dataFolder = "/new/";
    settings.Save();
    EXPECT_EQ(std::filesystem::status(dir.file("Tessaly.ini")).permissions(),
              perms::owner_read | perms::owner_write | perms::group_read);
}

TEST(Settings, UnreadableFileAtStartUpGivesTheDefault) {
    TempDir dir;
    dir.write("Tessaly.ini", "[WIN]\r\nDataFolder=/old/\r\n");
    UnreadableFiles unreadable;
    ScopedFileAccess scope(unreadable);
    // The refused read must not throw out of the constructor, or the program could not start.
    EXPECT_EQ(Settings(dir.folder()).dataFolder, dir.folder());
}

TEST(Settings, LargeFileIsReadAndRewrittenWhole) {
    TempDir dir;
    std::string text = "[WIN]\r\n";
    // A line has at most 51 bytes, so 19000 of them stay below 969,000, under the limit of
    // 1,048,576. DataFolder comes last, so a read that stopped early would miss it.
    for (int i = 0; i < 19000; ++i) // just under the 1 MiB limit
        text += "key" + std::to_string(i) + "=" + std::string(40, 'v') + "\r\n";
    text += "DataFolder=/far/down/\r\n";
    dir.write("Tessaly.ini", text);
    Settings settings(dir.folder());
    EXPECT_EQ(settings.dataFolder, "/far/down/");
    settings.dataFolder = "/new/";
    settings.Save();
    std::string expected = text;
    // 10 is the length of "/far/down/". Everything around it must come back byte for byte.
    expected.replace(expected.find("/far/down/"), 10, "/new/");
    EXPECT_EQ(dir.read("Tessaly.ini"), expected);
}

TEST(Settings, FileInTheUsersFolderIsCreatedWithItsFolderAndReadBack) {
    TempDir exe;
    TempDir home;
    const std::string file = home.folder() + ".config/Tessaly/Tessaly.ini";
    Settings settings(exe.folder(), file);
    EXPECT_EQ(settings.configFile, file);
    EXPECT_EQ(settings.dataFolder, exe.folder()); // the default stays the executable's folder
    settings.dataFolder = "/picked/";
    // Neither .config nor Tessaly exists below the home yet, so Save has to create both folders.
    settings.Save();
    EXPECT_EQ(home.read(".config/Tessaly/Tessaly.ini"), "[WIN]\r\nDataFolder=/picked/\r\n");
    EXPECT_FALSE(std::filesystem::exists(exe.file("Tessaly.ini")));
    EXPECT_EQ(Settings(exe.folder(), file).dataFolder, "/picked/");
}

TEST(Settings, FifoOrOversizedFileIsUnreadable) {
    TempDir dir;
    const std::string file = dir.file("Tessaly.ini");
    // Opening a FIFO for reading waits until someone opens it for writing, so the file type has to
    // be checked first.
    ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); // read as it is, it would block the start
    Settings fifo(dir.folder());
    EXPECT_EQ(fifo.dataFolder, dir.folder());
    EXPECT_EQ(saveFailure(fifo), "Unable to open file \"" + file + "\"");

    std::filesystem::remove(file);
    dir.write("Tessaly.ini", "[WIN]\r\nDataFolder=/old/\r\n");
    // Growing the file fills it with zero bytes after the entry, and the value must still read as
    // /old/. Exactly 1 MiB is accepted; one byte more counts as unreadable and gives the default.
    std::filesystem::resize_file(file, 1 << 20); // sparse, up to the limit
    EXPECT_EQ(Settings(dir.folder()).dataFolder, "/old/");
    std::filesystem::resize_file(file, (1 << 20) + 1);
    EXPECT_EQ(Settings(dir.folder()).dataFolder, dir.folder());
}

// Saving over real files (the tests run as root, so read-only is told by the mode bits).
class SaveOver : public ::testing::Test {
protected:
    TempDir dir;
    const std::string old = "[WIN]\r\nDataFolder=/old/\r\n";
    const std::string saved = "[WIN]\r\nDataFolder=/new/\r\n";

    // Checks first that the old value was read, so a test can't pass on a file that Settings never
    // found.
    std::string save(const std::string& folder) {
        Settings settings(folder);
        EXPECT_EQ(settings.dataFolder, "/old/");
        settings.dataFolder = "/new/";
        return saveFailure(settings);
    }
    // Counts what is in the folder, to show whether saving left an extra file there.
    std::size_t entries(const std::string& folder) const {
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                                      std::filesystem::directory_iterator()));
    }
};

TEST_F(SaveOver, SymbolicLinkLeadsToTheRealFile) {
    dir.write("real/Tessaly.ini", old);
    std::filesystem::create_directory(dir.file("exe"));
    std::filesystem::create_symlink(dir.file("real/Tessaly.ini"), dir.file("exe/Tessaly.ini"));
    EXPECT_EQ(save(dir.folder() + "exe/"), "saved");
    // Renaming a new file over the link's own path would have replaced the link and left the real
    // file with its old content.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("exe/Tessaly.ini")));
    EXPECT_EQ(dir.read("real/Tessaly.ini"), saved);
    EXPECT_EQ(entries(dir.file("real")), 1u);
}

TEST_F(SaveOver, OwnerModeAndHardLinksStay) {
    // A file with a second name can't be replaced by a new one, because the other name would keep
    // the old content. Both rounds expect the same owner, group and mode.
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "two links" : "one link");
        const std::string file = dir.file("Tessaly.ini");
        // Clears the second name before each round, so the link count starts from one. A missing
        // file is no error here.
        std::filesystem::remove_all(dir.file("other.ini"));
        dir.write("Tessaly.ini", old);
        // Giving a file to another user needs root, so the test stops here without it.
        ASSERT_EQ(::chown(file.c_str(), 4321, 8765), 0);
        ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
        if (linked)
            std::filesystem::create_hard_link(file, dir.file("other.ini"));
        EXPECT_EQ(save(dir.folder()), "saved");
        struct stat info {};
        ASSERT_EQ(::stat(file.c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, 4321u);
        EXPECT_EQ(info.st_gid, 8765u);
        // The mask drops the file type bits and keeps the permissions with the set-id and sticky
        // bits.
        EXPECT_EQ(info.st_mode & 07777, 0640u);
        EXPECT_EQ(info.st_nlink, linked ? 2u : 1u);
        EXPECT_EQ(dir.read("Tessaly.ini"), saved);
        if (linked) {
            EXPECT_EQ(dir.read("other.ini"), saved);
        }
    }
}

TEST_F(SaveOver, ReadOnlyFileIsRefusedAndReadOnlyFolderWrittenInPlace) {
    const std::string file = dir.file("Tessaly.ini");
    dir.write("Tessaly.ini", old);
    // The system lets root write to a 0444 file, so the refusal has to come from looking at the
    // mode bits.
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    EXPECT_EQ(save(dir.folder()), "Unable to create file \"" + file + "\"");
    EXPECT_EQ(dir.read("Tessaly.ini"), old);

    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    // The file may be written but its folder may not, so the save has to go into the existing file
    // instead of a new one beside it.
    ASSERT_EQ(::chmod(dir.folder().c_str(), 0555), 0);
    EXPECT_EQ(save(dir.folder()), "saved");
    // Restored right after the save, whose check doesn't stop the test, so the folder is writable
    // again for the clean-up even if the save failed.
    ASSERT_EQ(::chmod(dir.folder().c_str(), 0755), 0);
    EXPECT_EQ(dir.read("Tessaly.ini"), saved);
    EXPECT_EQ(entries(dir.folder()), 1u); // no file made beside it
}
