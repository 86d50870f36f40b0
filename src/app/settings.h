#pragma once

// The one remembered setting: the data folder, kept in "Tessaly.ini" beside the executable.

#include <string>

class Settings {
public:
    // Settings in the given folder (ending with "/"), read from its settings file when there is
    // one. The running program passes ExecutableFolder().
    explicit Settings(std::string executableFolder);

    std::string configFile;
    std::string dataFolder;

    // The executable's folder given at construction: the data folder when none is remembered.
    const std::string& ProgramFolder() const { return executableFolder_; }

    void Load();
    // Throws TessalyError "Unable to open file \"...\"" or "Unable to create file \"...\"";
    // on failure the file keeps its old contents. A settings file that is not a regular file
    // or is larger than 1 MiB is unreadable: Load keeps the default, Save refuses to open it.
    void Save();

private:
    std::string executableFolder_;
};

// The folder of the running executable (its real path), ending with "/".
std::string ExecutableFolder();
