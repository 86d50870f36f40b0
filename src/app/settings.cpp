// The settings file: reading the remembered data folder and saving it carefully.
#include "app/settings.h"

#include "app/ini_file.h"
#include "app/recent_folders.h"
#include "app/settings_location.h"
#include "data/errors.h"
#include "data/file_access.h"

#include <filesystem>

namespace tessaly {

namespace {
constexpr const char* kSection = "WIN";
constexpr const char* kKey = "DataFolder";
// A settings file larger than this is no settings file of ours: it is treated as unreadable.
constexpr std::size_t kSizeLimit = 1u << 20;

// The settings file's text; false when it cannot be read, is not a regular file (a FIFO would
// block the start) or is too large.
bool readSettingsText(const std::string& path, std::string& text) {
    FileText contents;
    if (!Files().ReadText(path, contents, kSizeLimit))
        return false;
    text = contents.View();
    return true;
}
} // namespace

std::string ExecutableFolder() {
    std::error_code error;
    std::string path = std::filesystem::canonical("/proc/self/exe", error).string();
    const std::size_t cut = path.find_last_of("/");
    return cut == std::string::npos ? std::string("./") : path.substr(0, cut + 1);
}

Settings::Settings(std::string executableFolder)
    : Settings(executableFolder, executableFolder + kSettingsFileName) {}

Settings::Settings(std::string executableFolder, std::string file)
    : configFile(std::move(file)), dataFolder(executableFolder),
      executableFolder_(std::move(executableFolder)) {
    if (Files().IsFile(configFile))
        Load();
}

void Settings::Load() {
    std::string text;
    // An unreadable file leaves the default, as an absent one does.
    if (!readSettingsText(configFile, text)) {
        dataFolder = executableFolder_;
        recentFolders.clear();
        return;
    }
    const IniFile ini = IniFile::Parse(text);
    dataFolder = ini.Read(kSection, kKey, executableFolder_);
    recentFolders = ReadRecentFolders(ini);
}

void Settings::Save() {
    std::string text;
    if (Files().IsFile(configFile) && !readSettingsText(configFile, text))
        throw TessalyError("Unable to open file \"" + configFile + "\"");
    IniFile ini = IniFile::Parse(text);
    ini.Write(kSection, kKey, dataFolder);
    WriteRecentFolders(ini, recentFolders);
    // The user's configuration folder may not exist yet; a failure shows in the write.
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(configFile).parent_path(), ignored);
    if (!Files().WriteReplacing(configFile, ini.Serialize()))
        throw TessalyError("Unable to create file \"" + configFile + "\"");
}

} // namespace tessaly
