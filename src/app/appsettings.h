#pragma once

#include <memory>
#include <string>

// The one remembered setting: the data folder, kept in "Tessaly.ini" beside the executable.
class TConfigurations {
public:
    // Settings beside the running executable.
    TConfigurations();
    // Settings in the given folder (which ends with "/"), for tests and tools.
    explicit TConfigurations(std::string executableFolder);
    // Settings kept in configFile (see SettingsFileFor), defaulting to the executable's folder.
    TConfigurations(std::string executableFolder, std::string configFile);

    std::string ConfigFile;
    std::string DataFolder;
    // A data folder given as "tessaly DIR": read before the remembered one, never saved.
    std::string CommandLineFolder;

    void Load();
    // Throws TessalyError "Unable to open file \"...\"" or "Unable to create file \"...\"";
    // on failure the file keeps its old contents. A missing folder of the file is created.
    void Save();

private:
    std::string executableFolder_;
};

// The settings object of the running program; created at start-up, destroyed at exit.
extern std::unique_ptr<TConfigurations> Settings;

// The folder of the running executable (its real path), ending with "/".
std::string ExecutableFolder();
