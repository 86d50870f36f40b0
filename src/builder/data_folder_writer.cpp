#include "builder/data_folder_writer.h"

#include "builder/matrix_text.h"
#include "data/errors.h"
#include "data/file_access.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace tessaly {

namespace {

// The folder that holds path, and path's last component.
std::pair<std::string, std::string> splitPath(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

void removeTemporary(const std::string& temp,
                     const std::vector<std::pair<std::string, std::string>>& files) {
    for (const auto& file : files)
        ::unlink((temp + "/" + file.first).c_str());
    ::rmdir(temp.c_str());
}

std::string reason() {
    return std::strerror(errno);
}

} // namespace

std::string FormatValue(double value) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 4);
    std::string text(buffer, result.ptr);
    if (text == "-0.0000")
        text = "0.0000";
    return text;
}

std::string CleanField(std::string text) {
    for (char& c : text)
        if (c == '\t' || c == '\r' || c == '\n')
            c = ' ';
    return text;
}

std::string DescriptorListText(const std::vector<DescriptorEntry>& descriptors) {
    std::string text =
        "number\tsymbol\tfull name\tentropy (min)\tentropy (mean)\tentropy (max)\r\n";
    for (std::size_t k = 0; k < descriptors.size(); ++k) {
        const DescriptorEntry& d = descriptors[k];
        text += std::to_string(k) + '\t' + CleanField(d.symbol) + '\t' + CleanField(d.fullName) +
                '\t' + FormatValue(d.entropyMinimum) + '\t' + FormatValue(d.entropyMean) + '\t' +
                FormatValue(d.entropyMaximum) + "\r\n";
    }
    return text;
}

std::string MatrixText(const std::vector<double>& matrix, std::size_t size) {
    return FormatMatrixText(matrix, size);
}

void CheckDataFolderTarget(const std::string& dir) {
    struct stat info {};
    if (::stat(dir.c_str(), &info) == 0 && !S_ISDIR(info.st_mode))
        throw TessalyError(dir + ": exists and is not a folder");
}

void WriteDataFolder(const std::string& dir,
                     const std::vector<std::pair<std::string, std::string>>& files) {
    CheckDataFolderTarget(dir);
    const auto [parent, name] = splitPath(dir);
    struct stat info {};
    const bool exists = ::stat(dir.c_str(), &info) == 0;

    if (exists) {
        // Check what can be checked before anything moves, so the moves do not stop half-way.
        if (::access(dir.c_str(), W_OK | X_OK) != 0)
            throw TessalyError(dir + ": cannot be written (" + reason() + ")");
        for (const auto& file : files) {
            const std::string target = dir + "/" + file.first;
            if (::stat(target.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
                throw TessalyError(target + ": is a folder, not a file");
        }
    }

    std::string temp = (parent == "/" ? "" : parent) + "/." + name + ".tmp-XXXXXX";
    if (::mkdtemp(temp.data()) == nullptr)
        throw TessalyError(parent + ": cannot create a temporary folder here (" + reason() + ")");
    for (const auto& [file, contents] : files) {
        if (!Files().WriteReplacing(temp + "/" + file, contents)) {
            removeTemporary(temp, files);
            throw TessalyError(temp + "/" + file + ": cannot be written");
        }
    }

    if (!exists) {
        // mkdtemp made the folder private; give it the permissions a new folder gets.
        const mode_t mask = ::umask(022);
        ::umask(mask);
        if (::chmod(temp.c_str(), 0777 & ~mask) != 0 || ::rename(temp.c_str(), dir.c_str()) != 0) {
            const std::string why = reason();
            removeTemporary(temp, files);
            throw TessalyError(dir + ": cannot be created (" + why + ")");
        }
        return;
    }
    for (const auto& file : files) {
        const std::string target = dir + "/" + file.first;
        if (::rename((temp + "/" + file.first).c_str(), target.c_str()) != 0) {
            const std::string why = reason();
            removeTemporary(temp, files);
            throw TessalyError(target + ": cannot be replaced (" + why + ")");
        }
    }
    ::rmdir(temp.c_str());
}

} // namespace tessaly
