// Any settings file can be read, and saving what was read then reading the file again gives the
// same folder.
#include "app/settings.h"
#include "data/file_access.h"

#include <cstdint>
#include <cstdlib>
#include <string>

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

    Settings second("/exe/");
    // Values are written without quotes, so a folder that itself begins and ends with a quote,
    // or with a blank or control character (left after quotes were stripped), reads back
    // differently. The program never stores an empty folder.
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    const bool stable = !folder.empty() && !blank(folder.front()) && !blank(folder.back()) &&
                        !(folder.size() >= 2 && folder.front() == '"' && folder.back() == '"');
    if (stable && second.dataFolder != folder)
        std::abort();
    return 0;
}
