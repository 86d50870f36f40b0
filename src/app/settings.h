#pragma once

// The remembered settings: the data folder and the folders used before it, kept in "Tessaly.ini"
// beside a portable copy, or in the user's configuration folder for an installed copy or when
// the program's folder cannot hold it (see settings_location.h).

#include <string>
#include <vector>

namespace tessaly {

class Settings {
public:
    // Settings in the given folder (ending with "/"), read from its settings file when there is
    // one. The running program passes ExecutableFolder().
    explicit Settings(std::string executableFolder);
    // Settings kept in configFile (see SettingsFileFor); the default data folder is still the
    // executable's folder.
    Settings(std::string executableFolder, std::string configFile);

    std::string configFile;
    std::string dataFolder;
    std::vector<std::string> recentFolders; // latest first, see recent_folders.h

    // The executable's folder given at construction: the data folder when none is remembered.
    const std::string& ProgramFolder() const { return executableFolder_; }

    void Load();
    // Throws TessalyError "Unable to open file \"...\"" or "Unable to create file \"...\"";
    // on failure the file keeps its old contents. A missing folder of the file is created. A
    // settings file that is not a regular file or is larger than 1 MiB is unreadable: Load
    // keeps the default, Save refuses to open it.
    void Save();

private:
    std::string executableFolder_;
};

// The folder of the running executable (its real path), ending with "/".
std::string ExecutableFolder();

} // namespace tessaly
