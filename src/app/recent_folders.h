#pragma once

// The data folders used before the current one, offered again by the main window and kept in
// the settings file's [Recent] section as Folder1 (the latest) to Folder5.

#include <cstddef>
#include <string>
#include <vector>

namespace tessaly {

class IniFile;

inline constexpr std::size_t kRecentFolderLimit = 5;

// The list after leaving previous for current: previous first, current never listed (it is the
// folder in use), no folder twice (with or without its final "/"), at most the limit. An empty
// previous only drops current from the list.
std::vector<std::string> AfterFolderChange(std::vector<std::string> recent,
                                           const std::string& previous, const std::string& current);

// The [Recent] folders in the order kept, skipping empty keys.
std::vector<std::string> ReadRecentFolders(const IniFile& ini);
// Writes Folder1.. for the list and removes the keys past it; an empty list adds no section.
void WriteRecentFolders(IniFile& ini, const std::vector<std::string>& recent);

} // namespace tessaly
