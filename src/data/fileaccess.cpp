/*
 * Reads whole files into strings and replaces files by way of a temporary one, behind an access
 * object that can be swapped. Callers reach that object through Files(), which follows a single
 * pointer shared by the whole program; ScopedFileAccess redirects it and restores it when
 * destroyed. Reads and writes both retry when a signal interrupts them.
 */
#include "data/fileaccess.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const FileAccess kRealFiles;
const FileAccess* gFiles = &kRealFiles;

// A write may take only part of the data, so the loop goes on from where it stopped.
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
    contents.clear();
    // The size only reserves room; the loop reads to the real end.
    if (S_ISREG(info.st_mode))
        contents.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            return false;
        }
        if (got == 0)
            break;
        contents.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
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
    // mkstemp makes the file private to its owner, so the old mode is carried over.
    mode_t mode = old.st_mode & 07777;
    if (!existed) {
        // umask cannot be read without setting it; put it straight back.
        const mode_t mask = ::umask(022);
        ::umask(mask);
        // With a umask of 022 this gives 0644.
        mode = 0666 & ~mask;
    }
    // The data is synced before the rename, so the name never moves to contents not yet written
    // out.
    bool ok = ::fchmod(fd, mode) == 0 && writeAll(fd, contents) && ::fsync(fd) == 0;
    // close stands first so that it runs even after a failure.
    ok = (::close(fd) == 0) && ok;
    if (ok)
        ok = ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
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
