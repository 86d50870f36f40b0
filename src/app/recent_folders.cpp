// The recently used data folders, kept in the settings file.
#include "app/recent_folders.h"

#include "app/ini_file.h"

#include <algorithm>

namespace tessaly {

namespace {

constexpr const char* kSection = "Recent";

// Indexes count from 0 and keys from 1: index 0, the latest folder, is Folder1.
std::string key(std::size_t i) {
    return "Folder" + std::to_string(i + 1);
}

std::string withoutDelimiter(const std::string& folder) {
    std::string trimmed = folder;
    // The size test keeps the root folder: "/data//" becomes "/data", but "/" stays "/" instead of
    // turning into an empty name.
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    return trimmed;
}

bool sameFolder(const std::string& a, const std::string& b) {
    return withoutDelimiter(a) == withoutDelimiter(b);
}

} // namespace

// Leaving "/b/" for "/c/" with "/c", "/a/" and "/b" listed gives "/b/" and "/a/": "/c" is the
// current folder and "/b" is already there as previous. Each folder keeps the spelling it came
// with.
std::vector<std::string> AfterFolderChange(std::vector<std::string> recent,
                                           const std::string& previous,
                                           const std::string& current) {
    std::vector<std::string> after;
    if (!previous.empty() && !sameFolder(previous, current))
        after.push_back(previous);
    for (std::string& folder : recent) {
        const bool listed = std::any_of(after.begin(), after.end(), [&](const std::string& f) {
            return sameFolder(f, folder);
        });
        if (!folder.empty() && !listed && !sameFolder(folder, current))
            after.push_back(std::move(folder));
    }
    // Cut only after duplicates are dropped, so a repeated folder takes no place from an older
    // one.
    if (after.size() > kRecentFolderLimit)
        after.resize(kRecentFolderLimit);
    return after;
}

std::vector<std::string> ReadRecentFolders(const IniFile& ini) {
    std::vector<std::string> recent;
    for (std::size_t i = 0; i < kRecentFolderLimit; ++i) {
        std::string folder = ini.Read(kSection, key(i), std::string());
        if (!folder.empty())
            recent.push_back(std::move(folder));
    }
    return recent;
}

void WriteRecentFolders(IniFile& ini, const std::vector<std::string>& recent) {
    // Runs to the limit and not to the list's end, so keys left by a longer list are overwritten
    // too.
    for (std::size_t i = 0; i < kRecentFolderLimit; ++i)
        ini.Write(kSection, key(i), i < recent.size() ? recent[i] : std::string());
}

} // namespace tessaly
