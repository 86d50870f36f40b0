#include "app/ini_file.h"
#include "app/recent_folders.h"
#include "app/settings.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

using namespace tessaly;

using Folders = std::vector<std::string>;

TEST(RecentFolders, LeavingAFolderPutsItFirst) {
    struct Case {
        Folders recent;
        const char *previous, *current;
        Folders expected;
    } cases[] = {
        {{}, "/a/", "/b/", {"/a/"}},
        {{"/c/", "/a/"}, "/a/", "/b/", {"/a/", "/c/"}},
        // The folder taken again leaves the list; the same folder with or without "/" is one.
        {{"/b", "/c/"}, "/a/", "/b/", {"/a/", "/c/"}},
        {{"/c/"}, "/b", "/b/", {"/c/"}},
        // A default folder left behind is not listed.
        {{"/c/", "/b/"}, "", "/b/", {"/c/"}},
        {{"/1/", "/2/", "/3/", "/4/", "/5/"}, "/0/", "/9/", {"/0/", "/1/", "/2/", "/3/", "/4/"}},
        {{"/1/", "", "/1"}, "", "/9/", {"/1/"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AfterFolderChange(c.recent, c.previous, c.current), c.expected)
            << c.previous << " -> " << c.current;
}

TEST(RecentFolders, KeptInTheirOwnSectionBesideTheDataFolder) {
    TempDir dir;
    dir.write("Tessaly.ini", "[WIN]\r\nDataFolder=/d/\r\n\r\n[Recent]\r\nFolder1=/x/\r\n"
                             "Folder3=/z/\r\nFolder2=\r\n");
    Settings settings(dir.folder());
    EXPECT_EQ(settings.recentFolders, (Folders{"/x/", "/z/"}));

    settings.recentFolders = {"/p/"};
    settings.Save();
    EXPECT_EQ(dir.read("Tessaly.ini"),
              "[WIN]\r\nDataFolder=/d/\r\n\r\n[Recent]\r\nFolder1=/p/\r\n");
    EXPECT_EQ(Settings(dir.folder()).recentFolders, (Folders{"/p/"}));

    // No recent folders, no section: the data folder's bytes are all the file holds.
    TempDir fresh;
    Settings plain(fresh.folder());
    plain.dataFolder = "/d/";
    plain.Save();
    EXPECT_EQ(fresh.read("Tessaly.ini"), "[WIN]\r\nDataFolder=/d/\r\n");
}
