// Any settings file can be read, and saving what was read then reading the file again gives the
// same folder, the same recent folders and the same text.
#include "app/settings.h"
#include "data/file_access.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace tessaly;

namespace {

// The settings file lives in memory.
class MemoryFile : public FileAccess {
public:
    mutable std::string contents;
    bool IsFile(const std::string&) const override { return true; }
    bool ReadText(const std::string&, FileText& out, std::size_t) const override {
        out = FileText(contents);
        return true;
    }
    bool WriteReplacing(const std::string&, const std::string& text) const override {
        contents = text;
        return true;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MemoryFile file;
    file.contents.assign(reinterpret_cast<const char*>(data), size);
    ScopedFileAccess scope(file);

    Settings first("/exe/");
    const std::string folder = first.dataFolder;
    first.Save();
    const std::string saved = file.contents;

    // Whatever was read, what was saved reads back the same and saves to the same text. The
    // program never stores an empty folder (writing one removes the key).
    if (folder.empty())
        return 0;
    Settings second("/exe/");
    if (second.dataFolder != folder || second.recentFolders != first.recentFolders)
        std::abort();
    second.Save();
    if (file.contents != saved)
        std::abort();
    return 0;
}
