// The load where an installed program finds its data and keeps its settings: the shared data
// folder, a folder given on the command line, and the user's configuration folder.
#include "app/interactive_load.h"
#include "app/settings.h"
#include "app/settings_location.h"
#include "data/file_access.h"
#include "data/loader_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

using namespace tessaly;

namespace {

// An installed layout under a temporary root: the program in usr/bin, a home for its user.
class InstalledLoad : public ::testing::Test {
protected:
    TempDir root;
    TempDir home;
    RecordingView view;
    std::optional<Settings> settings;
    std::string givenFolder;

    std::string bin() const { return root.folder() + "usr/bin/"; }
    std::string configFolder() const { return home.folder() + ".config/Tessaly"; }

    void SetUp() override {
        std::filesystem::create_directories(bin());
        std::filesystem::create_directories(root.folder() + "usr/share/tessaly/data");
        start();
    }
    // Start-up on the real file system; the program's folder is writable, as it is for root.
    void start() { settings.emplace(bin(), SettingsFileFor(bin(), configFolder())); }
    LoadOutcome load(RecordingView& v) { return LoadData(*settings, v, givenFolder); }
    static void writeData(const TempDir& dir, const std::string& sub, int n) {
        dir.write(sub + "properties.txt", DescriptorListText(n));
        dir.write(sub + "corrmat_min.txt", MatrixText(n));
    }
};

TEST_F(InstalledLoad, SharedDataFolderIsFoundWithoutQuestions) {
    writeData(root, "usr/share/tessaly/data/", 3);
    EXPECT_EQ(load(view), LoadOutcome::HandedOver);
    EXPECT_TRUE(view.questions.empty());
    EXPECT_EQ(view.data->folder, root.folder() + "usr/share/tessaly/data/");
    EXPECT_EQ(view.data->Count(), 3);

    // A data folder beside the program comes first, as for a portable copy.
    writeData(root, "usr/bin/data/", 2);
    EXPECT_EQ(load(view), LoadOutcome::HandedOver);
    EXPECT_EQ(view.data->folder, bin() + "data/");
    EXPECT_EQ(view.data->Count(), 2);
}

TEST_F(InstalledLoad, PickedFolderIsRememberedInTheUsersFolderAndUsedByALaterStart) {
    TempDir picked;
    writeData(picked, "", 4);
    view.yesNo.push(true);
    view.folders.push(picked.folder().substr(0, picked.folder().size() - 1));
    EXPECT_EQ(load(view), LoadOutcome::HandedOver);
    EXPECT_EQ(view.questions.size(), 1u);
    EXPECT_EQ(home.read(".config/Tessaly/Tessaly.ini"),
              "[WIN]\r\nDataFolder=" + picked.folder() + "\r\n");
    EXPECT_FALSE(std::filesystem::exists(bin() + "Tessaly.ini"));

    start();
    RecordingView later;
    writeData(root, "usr/share/tessaly/data/", 3); // the remembered folder wins over this
    EXPECT_EQ(load(later), LoadOutcome::HandedOver);
    EXPECT_TRUE(later.questions.empty());
    EXPECT_EQ(later.data->folder, picked.folder());
    EXPECT_EQ(later.data->Count(), 4);
}

TEST_F(InstalledLoad, CommandLineFolderIsReadFirstAndGivesWayToAPickedOne) {
    TempDir given;
    writeData(given, "", 2);
    writeData(root, "usr/share/tessaly/data/", 3);
    givenFolder = given.folder().substr(0, given.folder().size() - 1);
    EXPECT_EQ(load(view), LoadOutcome::HandedOver);
    EXPECT_EQ(view.data->Count(), 2);
    EXPECT_FALSE(std::filesystem::exists(configFolder())); // nothing remembered

    // A given folder without the data: asked as usual, and the picked folder replaces it.
    TempDir picked;
    writeData(picked, "", 5);
    givenFolder = given.folder() + "empty";
    view.yesNo.push(true);
    view.folders.push(picked.folder());
    EXPECT_EQ(load(view), LoadOutcome::HandedOver);
    EXPECT_EQ(view.questions.size(), 1u);
    EXPECT_EQ(load(view), LoadOutcome::HandedOver);
    EXPECT_EQ(view.questions.size(), 1u);
    EXPECT_EQ(view.data->folder, picked.folder());
    EXPECT_EQ(view.data->Count(), 5);
    EXPECT_TRUE(givenFolder.empty());
}

TEST_F(InstalledLoad, SettingsFileBesideTheProgramIsNeitherReadNorWritten) {
    // Left there by an earlier version run as root: it would be every user's settings.
    root.write("usr/bin/Tessaly.ini", "[WIN]\r\nDataFolder=/srv/earlier/data/\r\n");
    writeData(root, "usr/share/tessaly/data/", 3);
    start();
    EXPECT_EQ(settings->configFile, configFolder() + "/Tessaly.ini");
    EXPECT_EQ(load(view), LoadOutcome::HandedOver);
    EXPECT_EQ(view.data->folder, root.folder() + "usr/share/tessaly/data/");

    TempDir picked;
    writeData(picked, "", 4);
    ChangeDataFolder(*settings, view, picked.folder(), givenFolder);
    EXPECT_EQ(root.read("usr/bin/Tessaly.ini"), "[WIN]\r\nDataFolder=/srv/earlier/data/\r\n");
    EXPECT_NE(home.read(".config/Tessaly/Tessaly.ini").find(picked.folder()), std::string::npos);
}

} // namespace
