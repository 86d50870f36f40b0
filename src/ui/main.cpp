// tessaly: the viewer. Its command line, start-up and the event loop; nothing is written at the
// end: the settings file changes only when a folder is picked.
#include "app/interactive_load.h"
#include "app/settings.h"
#include "app/settings_location.h"
#include "data/data_folder_loader.h"
#include "data/file_access.h"
#include "data/numbers.h"
#include "ui/application.h"
#include "ui/command_line.h"
#include "ui/main_window.h"
#include "ui/program_pictures.h"
#include "ui/startup.h"
#include "ui/user_config_folder.h"
#include "ui/viewer.h"

#include <cstdio>

using namespace tessaly;

int main(int argc, char* argv[]) {
    const ViewerCommandLine commandLine = ParseViewerCommandLine(ArgumentList(argc, argv));
    if (commandLine.exitCode)
        return *commandLine.exitCode;
    const std::string executableFolder = ExecutableFolder();
    Settings settings(executableFolder, SettingsFileFor(executableFolder, UserConfigFolder()));
    if (commandLine.printDataFolder) {
        const std::string folder = StartingDataFolder(settings, commandLine.dataFolder);
        std::printf("%s\n", folder.c_str());
        return DescriptorListIsReadable(folder) ? 0 : 1;
    }

    Application app(argc, argv);
    SetDecimalSeparator(LocaleDecimalSeparator());
    QApplication::setApplicationName(QStringLiteral("Tessaly"));
    QApplication::setWindowIcon(AppIcon());

    Viewer viewer(settings);
    viewer.Main().SetGivenFolder(commandLine.dataFolder);
    viewer.Main().show();
    return QApplication::exec();
}
