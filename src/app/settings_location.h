#pragma once

// Where the settings file and the bundled data folder are: beside the executable for a portable
// copy, in the user's configuration folder and the shared data folder for an installed one.

#include <functional>
#include <string>
#include <vector>

namespace tessaly {

inline constexpr const char* kSettingsFileName = "Tessaly.ini";

// An installed copy: its executable in the "bin" folder of a prefix that holds the shared data
// folder ("../share/tessaly/data" from there). executableFolder ends with "/".
bool IsInstalledFolder(const std::string& executableFolder, bool sharedDataFolderExists);

// The settings file. An installed copy keeps it in the user's configuration folder, whoever
// runs it: a file beside it would be every user's, written by whoever may write there (root).
// A portable copy keeps it beside the executable when it exists there or that folder is
// writable, else in the user's configuration folder too. executableFolder ends with "/";
// userConfigFolder may or may not. Empty for an installed copy when no configuration folder is
// known: there is then no settings file.
std::string ChooseSettingsFile(const std::string& executableFolder, bool installed,
                               bool fileBesideExists, bool executableFolderWritable,
                               const std::string& userConfigFolder);

// ChooseSettingsFile on the real file system.
std::string SettingsFileFor(const std::string& executableFolder,
                            const std::string& userConfigFolder);

// True when the process may create files in folder.
bool IsWritableFolder(const std::string& folder);

// The folders that may hold the bundled data, in the order tried, each ending with "/": "data"
// beside the executable, then "../share/tessaly/data" from an installed program's folder.
std::vector<std::string> BundledDataFolders(const std::string& executableFolder);

// Answers whether a folder (ending with "/") holds a descriptor list.
using HoldsDescriptorList = std::function<bool(const std::string& folder)>;

// The data folder a load reads first: the folder given on the command line; else the remembered
// folder when a settings file exists; else the first bundled folder beside dataFolder (the
// executable's folder until one is picked) that holds a descriptor list, or the first of them
// when none does, so the user is told of the folder beside the executable.
std::string FirstDataFolder(const std::string& commandLineFolder, bool settingsFileExists,
                            const std::string& dataFolder, const HoldsDescriptorList& holds);

} // namespace tessaly
