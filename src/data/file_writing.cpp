// The writing half of the file seam: a file replaced whole or written in pieces and put in
// place at the end, so a failed write never leaves half a file; the reason of a failure kept in
// errno for WriteFailureReason.
#include "data/file_access.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace tessaly {

namespace {

bool writeAll(int fd, std::string_view contents) {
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

namespace {

// The seam's own refusals leave a reason in errno as the system's failures do.
bool failWith(int error) {
    errno = error;
    return false;
}

// Keeps a failure's errno across the clean-up after it.
class KeptError {
public:
    KeptError() : error_(errno) {}
    ~KeptError() { errno = error_; }
    KeptError(const KeptError&) = delete;
    KeptError& operator=(const KeptError&) = delete;

private:
    int error_;
};

// Closes fd; its own failure counts only when nothing failed before.
bool closeAfter(int fd, bool ok) {
    if (!ok) {
        const KeptError kept;
        ::close(fd);
        return false;
    }
    return ::close(fd) == 0;
}

// Read-only by its mode bits, whoever runs the program (root would be let through by access()).
bool mayWrite(const std::string& path, const struct stat& info) {
    return ((info.st_mode & 0222) != 0 || failWith(EACCES)) && ::access(path.c_str(), W_OK) == 0;
}

// What an existing file that is no regular file gives: a device or FIFO has no contents to keep
// and must not be renamed over, so it is written straight; anything else is refused.
bool isStream(const struct stat& info) {
    return S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode);
}

bool refuseOther(const struct stat& info) {
    return failWith(S_ISDIR(info.st_mode) ? EISDIR : EPERM);
}

// A device or FIFO opened for writing; -1 when it cannot be. Opening a FIFO would wait for a
// reader without O_NONBLOCK, which is then cleared for the writing.
int openStream(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return -1;
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        closeAfter(fd, false);
        return -1;
    }
    return fd;
}

std::string folderOf(const std::string& path) {
    const std::size_t cut = path.find_last_of('/');
    if (cut == std::string::npos)
        return ".";
    return cut == 0 ? "/" : path.substr(0, cut);
}

// posix_fallocate gives its error back instead of setting errno.
bool reserve(int fd, std::size_t size) {
    const int error = ::posix_fallocate(fd, 0, static_cast<off_t>(size));
    return error == 0 || failWith(error);
}

bool readOld(int fd, std::string& old) {
    const ssize_t got = ::pread(fd, old.data(), old.size(), 0);
    return got == static_cast<ssize_t>(old.size()) || failWith(got < 0 ? errno : EIO);
}

// Rewrites the file itself, so its links, owner and mode stay. The space is reserved before
// the first byte changes; should writing still fail, the old contents are put back.
bool writeInPlace(const std::string& path, const std::string& contents) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    std::string old;
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && (S_ISREG(info.st_mode) || refuseOther(info)) &&
              (contents.empty() || reserve(fd, contents.size()));
    if (ok) {
        old.resize(static_cast<std::size_t>(info.st_size));
        ok = readOld(fd, old);
    }
    if (ok) {
        const auto put = [fd](const std::string& text) {
            return ::lseek(fd, 0, SEEK_SET) == 0 && writeAll(fd, text) &&
                   ::ftruncate(fd, static_cast<off_t>(text.size())) == 0 && ::fsync(fd) == 0;
        };
        ok = put(contents);
        if (!ok) {
            const KeptError kept;
            put(old);
        }
    }
    return closeAfter(fd, ok);
}

// Writes a new file beside path and renames it over path; false when no such file can be
// made or given the old file's owner and mode, and nothing was changed.
bool writeBeside(const std::string& path, const std::string& contents, const struct stat* old,
                 bool& changed) {
    changed = false;
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return false;
    mode_t mode = 0;
    if (old) {
        mode = old->st_mode & 07777;
    } else {
        // umask cannot be read without setting it; put it straight back.
        const mode_t mask = ::umask(022);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    const bool owned = !old || ::fchown(fd, old->st_uid, old->st_gid) == 0;
    bool ok = owned && ::fchmod(fd, mode) == 0;
    if (ok) {
        changed = true; // from here on a failure is the writing's, not the place's
        ok = writeAll(fd, contents) && ::fsync(fd) == 0;
    }
    ok = closeAfter(fd, ok);
    if (ok)
        ok = ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        const KeptError kept;
        ::unlink(temp.c_str());
    }
    return ok;
}

bool writeStream(const std::string& path, std::string_view contents) {
    const int fd = openStream(path);
    return fd >= 0 && closeAfter(fd, writeAll(fd, contents));
}

} // namespace

bool FileAccess::WriteReplacing(const std::string& path, const std::string& contents) const {
    std::string target = path;
    struct stat old {};
    bool existed = ::stat(path.c_str(), &old) == 0;
    if (existed) {
        // A symbolic link stays a link: the file it leads to is the one rewritten.
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            target = real;
            std::free(real);
        }
        if (isStream(old))
            return writeStream(target, contents);
        if (!S_ISREG(old.st_mode))
            return refuseOther(old);
        if (!mayWrite(target, old))
            return false;
    }
    const std::string folder = folderOf(target);
    struct stat folderInfo {};
    const bool folderWritable =
        ::stat(folder.c_str(), &folderInfo) == 0 && mayWrite(folder, folderInfo);
    if (existed && (old.st_nlink > 1 || !folderWritable))
        return writeInPlace(target, contents);
    if (!folderWritable)
        return false;
    bool changed = false;
    if (writeBeside(target, contents, existed ? &old : nullptr, changed))
        return true;
    return existed && !changed && writeInPlace(target, contents);
}

namespace {

// Written beside the target and renamed over it by Finish; a stream (no temp) written straight.
class ReplacingWriter : public FileWriter {
public:
    ReplacingWriter(int fd, std::string temp, std::string target)
        : fd_(fd), temp_(std::move(temp)), target_(std::move(target)) {}
    ~ReplacingWriter() override {
        const KeptError kept;
        if (fd_ >= 0)
            ::close(fd_);
        if (!done_ && !temp_.empty())
            ::unlink(temp_.c_str());
    }
    ReplacingWriter(const ReplacingWriter&) = delete;
    ReplacingWriter& operator=(const ReplacingWriter&) = delete;

    bool Write(std::string_view text) override {
        ok_ = ok_ && fd_ >= 0 && writeAll(fd_, text);
        return ok_;
    }
    bool Finish() override {
        if (fd_ < 0)
            return failWith(EBADF);
        const bool stream = temp_.empty();
        ok_ = ok_ && (stream || ::fsync(fd_) == 0);
        ok_ = closeAfter(fd_, ok_);
        fd_ = -1;
        done_ = ok_ && (stream || ::rename(temp_.c_str(), target_.c_str()) == 0);
        return done_;
    }

private:
    int fd_;
    std::string temp_, target_;
    bool ok_ = true, done_ = false;
};

} // namespace

std::unique_ptr<FileWriter> FileAccess::CreateReplacing(const std::string& path) const {
    std::string target = path;
    struct stat old {};
    const bool existed = ::stat(path.c_str(), &old) == 0;
    if (existed) {
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            target = real;
            std::free(real);
        }
        if (isStream(old)) {
            const int fd = openStream(target);
            return fd < 0 ? nullptr : std::make_unique<ReplacingWriter>(fd, "", target);
        }
        if (!S_ISREG(old.st_mode)) {
            refuseOther(old);
            return nullptr;
        }
        if (!mayWrite(target, old))
            return nullptr;
    }
    const std::string folder = folderOf(target);
    struct stat folderInfo {};
    if (::stat(folder.c_str(), &folderInfo) != 0 || !mayWrite(folder, folderInfo))
        return nullptr;
    std::string temp = target + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return nullptr;
    auto writer = std::make_unique<ReplacingWriter>(fd, temp, target);
    mode_t mode = 0;
    if (existed) {
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(022);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if ((existed && ::fchown(fd, old.st_uid, old.st_gid) != 0) || ::fchmod(fd, mode) != 0)
        return nullptr; // the writer's end keeps errno
    return writer;
}

std::string WriteFailureReason() {
    return errno != 0 ? std::strerror(errno) : "the write was refused";
}

} // namespace tessaly
