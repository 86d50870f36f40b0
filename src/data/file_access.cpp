// The real file system behind the file seam: bounded reads, careful writes.
#include "data/file_access.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace tessaly {

namespace {

const FileAccess kRealFiles;
const FileAccess* gFiles = &kRealFiles;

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

FileText::~FileText() {
    release();
}

FileText::FileText(FileText&& other) noexcept
    : buffer_(std::move(other.buffer_)), size_(std::exchange(other.size_, 0)),
      owned_(std::move(other.owned_)) {}

FileText& FileText::operator=(FileText&& other) noexcept {
    if (this != &other) {
        buffer_ = std::move(other.buffer_);
        size_ = std::exchange(other.size_, 0);
        owned_ = std::move(other.owned_);
    }
    return *this;
}

std::string_view FileText::View() const {
    if (buffer_.Data())
        return {static_cast<const char*>(buffer_.Data()), size_};
    return owned_;
}

void FileText::release() {
    buffer_ = FreshMemory();
    size_ = 0;
    owned_.clear();
}

bool FileAccess::IsRegularFile(const std::string& path) const {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

namespace {

class RegularFileReader : public FileReader {
public:
    RegularFileReader(int fd, std::size_t size) : fd_(fd), left_(size), size_(size) {}
    ~RegularFileReader() override { ::close(fd_); }
    RegularFileReader(const RegularFileReader&) = delete;
    RegularFileReader& operator=(const RegularFileReader&) = delete;

    std::size_t Size() const override { return size_; }

    long Read(char* buffer, std::size_t capacity) override {
        // Up to the size seen at opening; a file that ends early is simply shorter text.
        const std::size_t wanted = std::min({capacity, left_, kMostAtOnce});
        if (wanted == 0)
            return 0;
        for (;;) {
            const ssize_t got = ::read(fd_, buffer, wanted);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                return -1;
            left_ = got == 0 ? 0 : left_ - static_cast<std::size_t>(got);
            return static_cast<long>(got);
        }
    }

    bool ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override {
        while (size > 0) {
            const ssize_t got = ::pread(fd_, buffer, size, static_cast<off_t>(offset));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return false;
            buffer += got;
            size -= static_cast<std::size_t>(got);
            offset += static_cast<std::uint64_t>(got);
        }
        return true;
    }

private:
    static constexpr std::size_t kMostAtOnce = 8u << 20;
    int fd_;
    std::size_t left_;
    std::size_t size_;
};

// Without O_NONBLOCK, opening a FIFO would wait for a writer.
std::unique_ptr<FileReader> openRegularAt(int folder, const std::string& path) {
    const int fd = ::openat(folder, path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return nullptr;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<RegularFileReader>(fd, static_cast<std::size_t>(info.st_size));
}

class RealFolderFiles : public FolderFiles {
public:
    explicit RealFolderFiles(int fd) : fd_(fd) {}
    ~RealFolderFiles() override { ::close(fd_); }
    RealFolderFiles(const RealFolderFiles&) = delete;
    RealFolderFiles& operator=(const RealFolderFiles&) = delete;

    EntryKind Kind(const std::string& name, std::string* why) const override {
        struct stat info {};
        if (::fstatat(fd_, name.c_str(), &info, 0) != 0) {
            if (errno == ENOENT || errno == ENOTDIR)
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
        return openRegularAt(fd_, name);
    }

private:
    int fd_;
};

} // namespace

std::unique_ptr<FileReader> FileAccess::OpenRegular(const std::string& path) const {
    return openRegularAt(AT_FDCWD, path);
}

std::unique_ptr<FolderFiles> FileAccess::OpenFolder(const std::string& path,
                                                    std::string& why) const {
    const int fd = ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        why = errno == ENOENT ? "" : std::strerror(errno);
        return nullptr;
    }
    return std::make_unique<RealFolderFiles>(fd);
}

bool FolderFiles::ReadText(const std::string& name, FileText& text, std::size_t limit) const {
    const std::unique_ptr<FileReader> reader = OpenRegular(name);
    if (!reader) {
        text.release();
        return false;
    }
    return ReadWhole(*reader, text, limit);
}

bool FileAccess::ReadText(const std::string& path, FileText& text, std::size_t limit) const {
    const std::unique_ptr<FileReader> reader = OpenRegular(path);
    if (!reader) {
        text.release();
        return false;
    }
    return ReadWhole(*reader, text, limit);
}

bool ReadWhole(FileReader& readerRef, FileText& text, std::size_t limit) {
    text.size_ = 0;
    text.owned_.clear();
    FileReader* const reader = &readerRef;
    bool ok = reader->Size() <= limit;
    const std::size_t size = ok ? reader->Size() : 0;
    if (ok && size > text.buffer_.Capacity()) {
        text.release();
        try {
            text.buffer_ = FreshMemory(size);
        } catch (const std::bad_alloc&) {
            ok = false;
        }
    }
    std::size_t filled = 0;
    while (ok && filled < size) {
        const long got =
            reader->Read(static_cast<char*>(text.buffer_.Data()) + filled, size - filled);
        ok = got >= 0;
        if (got <= 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    if (!ok) {
        text.release();
        return false;
    }
    text.size_ = filled;
    return true;
}

bool FileAccess::ReadTextOrStream(const std::string& path, FileText& text) const {
    if (IsRegularFile(path))
        return ReadText(path, text);
    text.release();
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

} // namespace tessaly
