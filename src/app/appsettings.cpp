/*
 * Keeps one data folder between runs in an INI file. Construction starts from the executable's
 * folder and loads the file when there is one; Save parses the file again and changes one key in
 * it, so the other sections and their entries are carried over. A failed load falls back to the
 * executable's folder, while a failed save throws.
 */
#include "app/appsettings.h"

#include "app/inifile.h"
#include "data/errors.h"
#include "data/fileaccess.h"

#include <filesystem>

std::unique_ptr<TConfigurations> Settings;

namespace {
constexpr const char* kSection = "WIN";
constexpr const char* kKey = "DataFolder";
} // namespace

std::string ExecutableFolder() {
    std::error_code error;
    // On failure canonical gives an empty path, no slash is found and the result is "./".
    std::string path = std::filesystem::canonical("/proc/self/exe", error).string();
    const std::size_t cut = path.find_last_of("/");
    return cut == std::string::npos ? std::string("./") : path.substr(0, cut + 1);
}

TConfigurations::TConfigurations() : TConfigurations(ExecutableFolder()) {}

TConfigurations::TConfigurations(std::string executableFolder)
    : TConfigurations(executableFolder, executableFolder + "Tessaly.ini") {}

// DataFolder is declared before executableFolder_, so it copies the argument before the move
// empties it.
TConfigurations::TConfigurations(std::string executableFolder, std::string configFile)
    : ConfigFile(std::move(configFile)), DataFolder(executableFolder),
      executableFolder_(std::move(executableFolder)) {
    if (Files().IsFile(ConfigFile))
        Load();
}

void TConfigurations::Load() {
    std::string text;
    // An unreadable file leaves the default, as an absent one does.
    if (!Files().ReadAll(ConfigFile, text)) {
        DataFolder = executableFolder_;
        return;
    }
    DataFolder = IniFile::Parse(text).Read(kSection, kKey, executableFolder_);
}

void TConfigurations::Save() {
    std::string text;
    // An existing file that cannot be read stops the save here; going on would replace it with
    // this key alone.
    if (Files().IsFile(ConfigFile) && !Files().ReadAll(ConfigFile, text))
        throw TessalyError("Unable to open file \"" + ConfigFile + "\"");
    IniFile ini = IniFile::Parse(text);
    ini.Write(kSection, kKey, DataFolder);
    // The user's configuration folder may not exist yet; a failure shows in the write.
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(ConfigFile).parent_path(), ignored);
    if (!Files().WriteReplacing(ConfigFile, ini.Serialize()))
        throw TessalyError("Unable to create file \"" + ConfigFile + "\"");
}
