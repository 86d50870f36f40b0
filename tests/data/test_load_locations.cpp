// The load where an installed program finds its data and keeps its settings: the shared data
// folder, a folder given on the command line, and the user's configuration folder.
#include "app/appsettings.h"
#include "app/settings_location.h"
#include "app/sharedstate.h"
#include "data/fileaccess.h"
#include "data/loader.h"
#include "loaderfixture.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// An installed layout under a temporary root: the program in usr/bin, a home for its user.
class InstalledLoad : public ::testing::Test {
protected:
    TempDir root;
    TempDir home;
    RecordingView view;

    std::string bin() const { return root.folder() + "usr/bin/"; }
    std::string configFolder() const { return home.folder() + ".config/Tessaly"; }

    void SetUp() override {
        ResetSharedState();
        std::filesystem::create_directories(bin());
        start();
    }
    void TearDown() override {
        Settings.reset();
        ResetSharedState();
    }
    // Start-up with the program's folder closed to the user (told so: root may write anywhere).
    void start() {
        const bool beside = Files().IsFile(bin() + kSettingsFileName);
        Settings = std::make_unique<TConfigurations>(
            bin(), ChooseSettingsFile(bin(), beside, false, configFolder()));
    }
    static void writeData(const TempDir& dir, const std::string& sub, int n) {
        dir.write(sub + "properties.txt", DescriptorListText(n));
        dir.write(sub + "corrmat_min.txt", MatrixText(n));
    }
};

TEST_F(InstalledLoad, SharedDataFolderIsFoundWithoutQuestions) {
    writeData(root, "usr/share/tessaly/data/", 3);
    EXPECT_EQ(LoadData(view), LoadOutcome::HandedOver);
    EXPECT_TRUE(view.questions.empty());
    EXPECT_EQ(DataPath, root.folder() + "usr/share/tessaly/data/");
    EXPECT_EQ(DescriptorCount, 3);

    // A data folder beside the program comes first, as for a portable copy.
    writeData(root, "usr/bin/data/", 2);
    EXPECT_EQ(LoadData(view), LoadOutcome::HandedOver);
    EXPECT_EQ(DataPath, bin() + "data/");
    EXPECT_EQ(DescriptorCount, 2);
}

TEST_F(InstalledLoad, PickedFolderIsRememberedInTheUsersFolderAndUsedByALaterStart) {
    TempDir picked;
    writeData(picked, "", 4);
    view.yesNo.push(true);
    view.folders.push(picked.folder().substr(0, picked.folder().size() - 1));
    EXPECT_EQ(LoadData(view), LoadOutcome::HandedOver);
    EXPECT_EQ(view.questions.size(), 1u);
    EXPECT_EQ(home.read(".config/Tessaly/Tessaly.ini"),
              "[WIN]\r\nDataFolder=" + picked.folder() + "\r\n");
    EXPECT_FALSE(std::filesystem::exists(bin() + "Tessaly.ini"));

    start();
    RecordingView later;
    writeData(root, "usr/share/tessaly/data/", 3); // the remembered folder wins over this
    EXPECT_EQ(LoadData(later), LoadOutcome::HandedOver);
    EXPECT_TRUE(later.questions.empty());
    EXPECT_EQ(DataPath, picked.folder());
    EXPECT_EQ(DescriptorCount, 4);
}

TEST_F(InstalledLoad, CommandLineFolderIsReadFirstAndGivesWayToAPickedOne) {
    TempDir given;
    writeData(given, "", 2);
    writeData(root, "usr/share/tessaly/data/", 3);
    Settings->CommandLineFolder = given.folder().substr(0, given.folder().size() - 1);
    EXPECT_EQ(LoadData(view), LoadOutcome::HandedOver);
    EXPECT_EQ(DescriptorCount, 2);
    EXPECT_FALSE(std::filesystem::exists(configFolder())); // nothing remembered

    // A given folder without the data: asked as usual, and the picked folder replaces it.
    TempDir picked;
    writeData(picked, "", 5);
    Settings->CommandLineFolder = given.folder() + "empty";
    view.yesNo.push(true);
    view.folders.push(picked.folder());
    EXPECT_EQ(LoadData(view), LoadOutcome::HandedOver);
    EXPECT_EQ(view.questions.size(), 1u);
    EXPECT_EQ(LoadData(view), LoadOutcome::HandedOver);
    EXPECT_EQ(view.questions.size(), 1u);
    EXPECT_EQ(DataPath, picked.folder());
    EXPECT_EQ(DescriptorCount, 5);
}

} // namespace
