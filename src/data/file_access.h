#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The text of a whole file: mapped into memory when it is a regular file, else read into a
// string. Mapping spares copying and zero-filling a large file's pages.
class FileText {
public:
    FileText() = default;
    explicit FileText(std::string text) : owned_(std::move(text)) {}
    ~FileText();
    FileText(FileText&& other) noexcept;
    FileText& operator=(FileText&& other) noexcept;
    FileText(const FileText&) = delete;
    FileText& operator=(const FileText&) = delete;

    std::string_view View() const;

private:
    friend class FileAccess;
    void release();

    void* map_ = nullptr;
    std::size_t mapSize_ = 0;
    std::string owned_;
};

// Every file the program reads or writes goes through here, so tests can make a read or a
// write fail even where the file system would allow it (as root, say).
class FileAccess {
public:
    virtual ~FileAccess() = default;

    // True when path names an existing file that is not a folder.
    virtual bool IsFile(const std::string& path) const;
    // The whole file; false when it cannot be opened or read.
    virtual bool ReadAll(const std::string& path, std::string& contents) const;
    // The whole file, mapped where it can be; false when it cannot be opened or read.
    virtual bool Map(const std::string& path, FileText& text) const;
    // Replaces the file's contents at once: written beside it, then renamed over it, keeping
    // the old file's permissions. False (and the old file untouched) when that fails.
    virtual bool WriteReplacing(const std::string& path, const std::string& contents) const;
};

// The file access in use; the real file system unless a test installed another.
const FileAccess& Files();

// Installs another file access for its lifetime (tests only).
class ScopedFileAccess {
public:
    explicit ScopedFileAccess(const FileAccess& access);
    ~ScopedFileAccess();
    ScopedFileAccess(const ScopedFileAccess&) = delete;
    ScopedFileAccess& operator=(const ScopedFileAccess&) = delete;

private:
    const FileAccess* previous_;
};
