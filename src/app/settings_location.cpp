// Where the settings file and the bundled data folder are found.
#include "app/settings_location.h"
#include "data/folder_layout.h"

#include "data/file_access.h"

#include <filesystem>
#include <unistd.h>

namespace tessaly {

std::string ChooseSettingsFile(const std::string& executableFolder, bool fileBesideExists,
                               bool executableFolderWritable, const std::string& userConfigFolder) {
    // Without a configuration folder the path beside the executable is the answer even when that
    // folder cannot be written.
    if (fileBesideExists || executableFolderWritable || userConfigFolder.empty())
        return executableFolder + kSettingsFileName;
    return WithDelimiter(userConfigFolder) + kSettingsFileName;
}

bool IsWritableFolder(const std::string& folder) {
    // Creating an entry in a folder takes both write and search permission on it, hence the two
    // flags.
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

std::string SettingsFileFor(const std::string& executableFolder,
                            const std::string& userConfigFolder) {
    return ChooseSettingsFile(executableFolder,
                              Files().IsFile(executableFolder + kSettingsFileName),
                              IsWritableFolder(executableFolder), userConfigFolder);
}

// The ".." is resolved in the text alone, without looking at the disk: "/opt/bin/" gives
// "/opt/bin/data/" and "/opt/share/tessaly/data/".
std::vector<std::string> BundledDataFolders(const std::string& executableFolder) {
    // "bin/../share" is written out, so messages name the folder as the user knows it.
    std::filesystem::path installed =
        (std::filesystem::path(executableFolder) / "../share/tessaly/data/").lexically_normal();
    return {executableFolder + "data/", WithDelimiter(installed.string())};
}

// Only the bundled folders are tested with holds. A folder from the command line or the settings
// is returned whether or not it has a descriptor list, so a caller must still check the result.
std::string FirstDataFolder(const std::string& commandLineFolder, bool settingsFileExists,
                            const std::string& dataFolder, const HoldsDescriptorList& holds) {
    if (!commandLineFolder.empty())
        return WithDelimiter(commandLineFolder);
    if (settingsFileExists)
        return dataFolder;
    // With no settings file, dataFolder must still be the executable's folder, since the
    // candidates are built from it.
    const std::vector<std::string> candidates = BundledDataFolders(dataFolder);
    for (const std::string& folder : candidates)
        if (holds(folder))
            return folder;
    return candidates.front();
}

} // namespace tessaly
