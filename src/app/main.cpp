/*
 * Runs the viewer. The command line is settled first: it ends the program, prints the folder a
 * load would read first, or leads on to the windows and their event loop. The state the windows
 * share is reset before they are created and again once the loop has ended.
 */
#include "analysis/selection.h"
#include "app/appsettings.h"
#include "app/settings_location.h"
#include "app/sharedstate.h"
#include "data/fileaccess.h"
#include "data/loader.h"
#include "data/numbers.h"
#include "ui/Unit1.h"
#include "ui/application.h"
#include "ui/art.h"
#include "ui/command_line.h"
#include "ui/startup.h"
#include "ui/user_config_folder.h"
#include "ui/windows.h"

#include <cstdio>

int main(int argc, char* argv[]) {
    const ViewerCommandLine commandLine = ParseViewerCommandLine(ArgumentList(argc, argv));
    if (commandLine.exitCode)
        return *commandLine.exitCode;
    const std::string executableFolder = ExecutableFolder();
    const std::string settingsFile = SettingsFileFor(executableFolder, UserConfigFolder());
    // Answered before the application object is created, so no window is involved. The exit status
    // tells a script whether the printed folder holds a descriptor list: 0 when it does, 1 when
    // not.
    if (commandLine.printDataFolder) {
        const TConfigurations settings(executableFolder, settingsFile);
        const auto holds = [](const std::string& folder) {
            return Files().IsFile(folder + kDescriptorListFile);
        };
        const std::string folder = FirstDataFolder(
            commandLine.dataFolder, Files().IsFile(settingsFile), settings.DataFolder, holds);
        std::printf("%s\n", folder.c_str());
        return holds(folder) ? 0 : 1;
    }

    TApplication app(argc, argv);
    SetDecimalSeparator(LocaleDecimalSeparator());
    Settings = std::make_unique<TConfigurations>(executableFolder, settingsFile);
    Settings->CommandLineFolder = commandLine.dataFolder;
    ResetSelectionState();
    ResetSharedState();
    QApplication::setApplicationName(QStringLiteral("Tessaly"));
    QApplication::setWindowIcon(AppIcon());

    CreateWindows();
    static_cast<QWidget*>(Main)->show();
    const int code = QApplication::exec();

    // Nothing is written at the end: the settings file changes only when a folder is picked.
    ResetSharedState();
    ResetSelectionState();
    // Settings is gone before the windows are, so nothing that runs in DestroyWindows may read it.
    Settings.reset();
    DestroyWindows();
    return code;
}
