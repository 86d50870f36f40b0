#include "app/settings.h"
#include "data/errors.h"
#include "data/file_access.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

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
    bool WriteReplacing(const std::string&, const std::string&) const override { return false; }
};

// Refuses every read, as a file without read permission would.
class UnreadableFiles : public FileAccess {
public:
    bool ReadAll(const std::string&, std::string&) const override { return false; }
};

} // namespace

TEST(Settings, NoFileGivesTheExecutableFolderAndCreatesNothing) {
    TempDir dir;
    Settings settings(dir.folder());
    EXPECT_EQ(settings.configFile, dir.folder() + "Tessaly.ini");
    EXPECT_EQ(settings.dataFolder, dir.folder());
    EXPECT_FALSE(std::filesystem::exists(settings.configFile));
}

TEST(Settings, ExecutableFolderIsAbsoluteAndEndsWithTheDelimiter) {
    const std::string folder = ExecutableFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.front(), '/');
    EXPECT_EQ(folder.back(), '/');
    Settings settings(ExecutableFolder());
    EXPECT_EQ(settings.configFile, folder + "Tessaly.ini");
}

TEST(Settings, FileReadAtConstruction) {
    TempDir dir;
    dir.write("Tessaly.ini", "[win]\r\ndatafolder = \"/data/x/\"  \r\n");
    EXPECT_EQ(Settings(dir.folder()).dataFolder, "/data/x/");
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
    EXPECT_EQ(saveFailure(settings), "Unable to create file \"" + settings.configFile + "\"");
}

TEST(Settings, SaveCreatesTwoLinesAndKeepsOtherContent) {
    TempDir dir;
    Settings settings(dir.folder());
    settings.dataFolder = "/picked/";
    settings.Save();
    EXPECT_EQ(dir.read("Tessaly.ini"), "[WIN]\r\nDataFolder=/picked/\r\n");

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
        EXPECT_EQ(saveFailure(settings), "Unable to open file \"" + settings.configFile + "\"");
    }
    EXPECT_EQ(settings.dataFolder, "/new/");
    EXPECT_EQ(dir.read("Tessaly.ini"), old);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.folder()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(Settings, SaveKeepsThePermissions) {
    TempDir dir;
    dir.write("Tessaly.ini", "[WIN]\r\nDataFolder=/old/\r\n");
    using std::filesystem::perms;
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
    EXPECT_EQ(Settings(dir.folder()).dataFolder, dir.folder());
}

TEST(Settings, HugeFileIsReadAndRewrittenWhole) {
    TempDir dir;
    std::string text = "[WIN]\r\n";
    for (int i = 0; i < 200000; ++i)
        text += "key" + std::to_string(i) + "=" + std::string(40, 'v') + "\r\n";
    text += "DataFolder=/far/down/\r\n";
    dir.write("Tessaly.ini", text);
    Settings settings(dir.folder());
    EXPECT_EQ(settings.dataFolder, "/far/down/");
    settings.dataFolder = "/new/";
    settings.Save();
    std::string expected = text;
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
    settings.Save();
    EXPECT_EQ(home.read(".config/Tessaly/Tessaly.ini"), "[WIN]\r\nDataFolder=/picked/\r\n");
    EXPECT_FALSE(std::filesystem::exists(exe.file("Tessaly.ini")));
    EXPECT_EQ(Settings(exe.folder(), file).dataFolder, "/picked/");
}
