// The real file system behind the file seam: bounded reads (the writes are in file_writing.cpp).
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
// Files() dereferences this without a check, so it must point at a live object at all times. It
// starts at the real file system.
const FileAccess* gFiles = &kRealFiles;

} // namespace

// stat follows links, so a link to a folder gives false, and so does a link that leads nowhere. A
// FIFO or device gives true.
bool FileAccess::IsFile(const std::string& path) const {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool FileAccess::ReadAll(const std::string& path, std::string& contents) const {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    // Opening a folder read-only succeeds, so folders are turned away here. Asking the descriptor
    // rather than the path means the answer is about the very file that was opened.
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);
        return false;
    }
    // Read straight into the text; the size is only a first guess (the file may be a pipe or
    // still growing), so the text grows when the reading goes on past it.
    std::size_t capacity = S_ISREG(info.st_mode) ? static_cast<std::size_t>(info.st_size) + 1 : 0;
    // The floor gives pipes, and files that report size 0, room to start with, and the doubling
    // below needs a size above zero. The extra byte above saves a doubling: a file of 100000 bytes
    // gets 100001, so the read that finds the end still has a byte free.
    capacity = std::max<std::size_t>(capacity, 1 << 16);
    contents.resize(capacity);
    std::size_t filled = 0;
    for (;;) {
        // A full buffer has to grow first: a read of zero bytes returns 0, which would pass for
        // the end of the file.
        if (filled == contents.size())
            contents.resize(contents.size() * 2);
        const ssize_t got = ::read(fd, contents.data() + filled, contents.size() - filled);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            // A failed read leaves contents empty, while a failed open above leaves them as they
            // were.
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

FileText::~FileText() {
    Release();
}

// The size is exchanged for 0 so that the source keeps no length for a buffer it has given up.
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

// The buffer wins over owned_ whenever it has memory, so whoever fills owned_ must release the
// buffer first. The view points into this object and ends with the next read into it or its
// release.
std::string_view FileText::View() const {
    if (buffer_.Data())
        return {static_cast<const char*>(buffer_.Data()), size_};
    return owned_;
}

void FileText::Release() {
    buffer_ = FreshMemory();
    size_ = 0;
    owned_.clear();
}

bool FileAccess::IsRegularFile(const std::string& path) const {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

namespace {

// Owns the descriptor and closes it. Read moves along the descriptor's own position and counts
// down left_, while ReadAt names its offset in each call and touches neither, so the two can be
// mixed.
class RegularFileReader : public FileReader {
public:
    RegularFileReader(int fd, std::size_t size) : fd_(fd), left_(size), size_(size) {}
    ~RegularFileReader() override { ::close(fd_); }
    RegularFileReader(const RegularFileReader&) = delete;
    RegularFileReader& operator=(const RegularFileReader&) = delete;

    std::size_t Size() const override { return size_; }

    // One call gives at most 8 MiB, so a caller has to loop: a 20 MiB file read with a large
    // buffer comes as at most 8, 8 and 4 MiB, then 0 without asking the system again.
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
            // An early end sets left_ to 0, so later calls keep returning 0 even if the file grows
            // again.
            left_ = got == 0 ? 0 : left_ - static_cast<std::size_t>(got);
            return static_cast<long>(got);
        }
    }

    bool ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override {
        while (size > 0) {
            // pread may give fewer bytes than asked, so buffer, size and offset move on together
            // until nothing is left. On false the buffer may already be partly overwritten.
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
    // The kind is checked after opening, on the descriptor, so the path cannot come to mean
    // another file between the check and the reading.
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
            // ENOTDIR counts as missing too: for "a/b" where a is a regular file, nothing of that
            // name can exist.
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
    // AT_FDCWD makes a relative path start from the current directory, as with plain open.
    return openRegularAt(AT_FDCWD, path);
}

std::unique_ptr<FolderFiles> FileAccess::OpenFolder(const std::string& path,
                                                    std::string& why) const {
    // An empty path means the current folder. O_DIRECTORY makes anything but a folder fail here,
    // with a reason in why.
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
        // Drops the text of an earlier read, so a failed open cannot leave it looking like this
        // file's.
        text.Release();
        return false;
    }
    return ReadWhole(*reader, text, limit);
}

bool FileAccess::ReadText(const std::string& path, FileText& text, std::size_t limit) const {
    const std::unique_ptr<FileReader> reader = OpenRegular(path);
    if (!reader) {
        text.Release();
        return false;
    }
    return ReadWhole(*reader, text, limit);
}

// Empties the text but keeps the buffer, then sizes it by the reader's Size() and fills it by
// repeated Read calls. Every failure ends in Release, so no partial text is left behind.
bool ReadWhole(FileReader& readerRef, FileText& text, std::size_t limit) {
    text.size_ = 0;
    text.owned_.clear();
    FileReader* const reader = &readerRef;
    bool ok = reader->Size() <= limit;
    const std::size_t size = ok ? reader->Size() : 0;
    if (ok && size > text.buffer_.Capacity()) {
        // The old buffer goes before the new one is made, so the two are never held together.
        text.Release();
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
        // A 0 before size is reached still counts as success and gives a shorter text; only a
        // negative count fails.
        if (got <= 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    if (!ok) {
        text.Release();
        return false;
    }
    text.size_ = filled;
    return true;
}

bool FileAccess::ReadTextOrStream(const std::string& path, FileText& text) const {
    if (IsRegularFile(path))
        return ReadText(path, text);
    // View prefers the buffer, so it is given up before the stream's text goes into owned_.
    text.Release();
    return ReadAll(path, text.owned_);
}

const FileAccess& Files() {
    return *gFiles;
}

// Keeps only the address, so access must outlive this object. Nested scopes must end in reverse
// order, since each puts back the pointer it found.
ScopedFileAccess::ScopedFileAccess(const FileAccess& access) : previous_(gFiles) {
    gFiles = &access;
}

ScopedFileAccess::~ScopedFileAccess() {
    gFiles = previous_;
}

} // namespace tessaly
