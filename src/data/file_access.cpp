#include "data/file_access.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const FileAccess kRealFiles;
const FileAccess* gFiles = &kRealFiles;

bool writeAll(int fd, const std::string& contents) {
    const char* data = contents.data();
    std::size_t left = contents.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace

bool FileAccess::IsFile(const std::string& path) const {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool FileAccess::ReadAll(const std::string& path, std::string& contents) const {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);
        return false;
    }
    // Read straight into the text; the size is only a first guess (the file may be a pipe or
    // still growing), so the text grows when the reading goes on past it.
    std::size_t capacity = S_ISREG(info.st_mode) ? static_cast<std::size_t>(info.st_size) + 1 : 0;
    capacity = std::max<std::size_t>(capacity, 1 << 16);
    contents.resize(capacity);
    std::size_t filled = 0;
    for (;;) {
        if (filled == contents.size())
            contents.resize(contents.size() * 2);
        const ssize_t got = ::read(fd, contents.data() + filled, contents.size() - filled);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            contents.clear();
            return false;
        }
        if (got == 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    ::close(fd);
    contents.resize(filled);
    return true;
}

bool FileAccess::WriteReplacing(const std::string& path, const std::string& contents) const {
    struct stat old {};
    const bool existed = ::stat(path.c_str(), &old) == 0;
    if (existed && S_ISDIR(old.st_mode))
        return false;
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return false;
    mode_t mode = old.st_mode & 07777;
    if (!existed) {
        // umask cannot be read without setting it; put it straight back.
        const mode_t mask = ::umask(022);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    bool ok = ::fchmod(fd, mode) == 0 && writeAll(fd, contents) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok)
        ok = ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}

FileText::~FileText() {
    release();
}

FileText::FileText(FileText&& other) noexcept
    : map_(other.map_), mapSize_(other.mapSize_), owned_(std::move(other.owned_)) {
    other.map_ = nullptr;
    other.mapSize_ = 0;
}

FileText& FileText::operator=(FileText&& other) noexcept {
    if (this != &other) {
        release();
        map_ = other.map_;
        mapSize_ = other.mapSize_;
        owned_ = std::move(other.owned_);
        other.map_ = nullptr;
        other.mapSize_ = 0;
    }
    return *this;
}

std::string_view FileText::View() const {
    if (map_)
        return {static_cast<const char*>(map_), mapSize_};
    return owned_;
}

void FileText::release() {
    if (map_)
        ::munmap(map_, mapSize_);
    map_ = nullptr;
    mapSize_ = 0;
    owned_.clear();
}

bool FileAccess::Map(const std::string& path, FileText& text) const {
    text.release();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
    if (regular) {
        const auto size = static_cast<std::size_t>(info.st_size);
        void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
        ::close(fd);
        if (map == MAP_FAILED)
            return ReadAll(path, text.owned_);
        text.map_ = map;
        text.mapSize_ = size;
        return true;
    }
    ::close(fd);
    return ReadAll(path, text.owned_);
}

const FileAccess& Files() {
    return *gFiles;
}

ScopedFileAccess::ScopedFileAccess(const FileAccess& access) : previous_(gFiles) {
    gFiles = &access;
}

ScopedFileAccess::~ScopedFileAccess() {
    gFiles = previous_;
}
