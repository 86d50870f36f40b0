#pragma once

// A data folder's files opened by their paths through a test's own file access, so that a test
// double that changes or refuses files by path also sees the loader's folder-relative reads.

#include "data/file_access.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <sys/stat.h>

namespace tessaly {

class FolderByPath : public FolderFiles {
public:
    FolderByPath(const FileAccess& access, std::string folder)
        : access_(access), folder_(std::move(folder)) {}

    EntryKind Kind(const std::string& name, std::string* why) const override {
        struct stat info {};
        if (::stat((folder_ + name).c_str(), &info) != 0) {
            if (errno == ENOENT)
                return EntryKind::Missing;
            if (why)
                *why = std::strerror(errno);
            return EntryKind::Unreadable;
        }
        if (S_ISREG(info.st_mode))
            return EntryKind::Regular;
        return S_ISDIR(info.st_mode) ? EntryKind::Folder : EntryKind::Other;
    }
    std::unique_ptr<FileReader> OpenRegular(const std::string& name) const override {
        return access_.OpenRegular(folder_ + name);
    }

private:
    const FileAccess& access_;
    std::string folder_;
};

} // namespace tessaly
