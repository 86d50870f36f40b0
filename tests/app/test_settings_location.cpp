#include "app/settings_location.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <set>

using namespace tessaly;

TEST(SettingsLocation, BesideAPortableCopyUnlessThatFolderIsClosedToTheUser) {
    const struct {
        bool installed;
        bool fileBeside;
        bool writable;
        std::string configFolder;
        std::string expected;
    } cases[] = {
        {false, false, true, "/home/u/.config/Tessaly", "/opt/t/Tessaly.ini"}, // portable copy
        {false, true, false, "/home/u/.config/Tessaly", "/opt/t/Tessaly.ini"}, // a file put there
        {false, true, true, "/home/u/.config/Tessaly", "/opt/t/Tessaly.ini"},
        {false, false, false, "/home/u/.config/Tessaly", "/home/u/.config/Tessaly/Tessaly.ini"},
        {false, false, false, "/home/u/.config/Tessaly/", "/home/u/.config/Tessaly/Tessaly.ini"},
        {false, false, false, "", "/opt/t/Tessaly.ini"}, // no configuration folder known
        // Installed: the user's folder whatever lies beside the program and whoever runs it.
        {true, false, true, "/var/lib/admin/.config/Tessaly",
         "/var/lib/admin/.config/Tessaly/Tessaly.ini"},
        {true, true, true, "/home/u/.config/Tessaly", "/home/u/.config/Tessaly/Tessaly.ini"},
        {true, false, false, "/home/u/.config/Tessaly/", "/home/u/.config/Tessaly/Tessaly.ini"},
        {true, true, true, "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            ChooseSettingsFile("/opt/t/", c.installed, c.fileBeside, c.writable, c.configFolder),
            c.expected)
            << c.installed << c.fileBeside << c.writable << c.configFolder;
}

TEST(SettingsLocation, InstalledMeansABinFolderBesideTheSharedData) {
    EXPECT_TRUE(IsInstalledFolder("/usr/bin/", true));
    EXPECT_TRUE(IsInstalledFolder("/usr/local/bin/", true));
    EXPECT_FALSE(IsInstalledFolder("/usr/bin/", false));
    // A build folder or an unpacked copy keeps its settings beside it.
    EXPECT_FALSE(IsInstalledFolder("/home/u/tessaly/build/dev/", true));
    EXPECT_FALSE(IsInstalledFolder("/home/u/tessaly-0.1.0/", true));
}

TEST(SettingsLocation, RealFileSystemAsksTheExecutableFolder) {
    TempDir exe;
    EXPECT_EQ(SettingsFileFor(exe.folder(), "/cfg"), exe.folder() + "Tessaly.ini");
    // A folder nobody can create files in, not even root: one that does not exist.
    const std::string closed = exe.folder() + "absent/";
    EXPECT_FALSE(IsWritableFolder(closed));
    EXPECT_EQ(SettingsFileFor(closed, "/cfg"), "/cfg/Tessaly.ini");

    // Installed: a writable bin folder (root's) beside share/tessaly/data still is not used.
    exe.write("usr/share/tessaly/data/properties.txt", "");
    exe.write("usr/bin/Tessaly.ini", "");
    EXPECT_EQ(SettingsFileFor(exe.folder() + "usr/bin/", "/cfg"), "/cfg/Tessaly.ini");
}

TEST(SettingsLocation, BundledDataBesideTheProgramThenInTheSharedFolder) {
    EXPECT_EQ(BundledDataFolders("/usr/bin/"),
              (std::vector<std::string>{"/usr/bin/data/", "/usr/share/tessaly/data/"}));
    EXPECT_EQ(BundledDataFolders("/home/u/tessaly/")[1], "/home/u/share/tessaly/data/");
}

TEST(SettingsLocation, FirstDataFolder) {
    const std::set<std::string> none;
    const std::set<std::string> installed{"/usr/share/tessaly/data/"};
    const std::set<std::string> both{"/usr/bin/data/", "/usr/share/tessaly/data/"};
    const struct {
        std::string commandLine;
        bool settingsFile;
        std::string dataFolder;
        const std::set<std::string>* holding;
        std::string expected;
    } cases[] = {
        {"", false, "/usr/bin/", &both, "/usr/bin/data/"},
        {"", false, "/usr/bin/", &installed, "/usr/share/tessaly/data/"},
        // Nothing found: the folder beside the executable, which the user is told about.
        {"", false, "/usr/bin/", &none, "/usr/bin/data/"},
        // A settings file: its folder exactly as stored, even when it holds nothing.
        {"", true, "/picked/", &installed, "/picked/"},
        {"", true, "", &installed, ""},
        // The command line wins over everything, found or not.
        {"/given", true, "/picked/", &both, "/given/"},
        {"/given/", false, "/usr/bin/", &both, "/given/"},
    };
    for (const auto& c : cases) {
        const auto holds = [&c](const std::string& folder) { return c.holding->count(folder) > 0; };
        EXPECT_EQ(FirstDataFolder(c.commandLine, c.settingsFile, c.dataFolder, holds), c.expected)
            << c.commandLine << " " << c.settingsFile << " " << c.dataFolder;
    }
}
