#pragma once

// The one seam through which every file is read and written.

#include "data/fresh_memory.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tessaly {

class FileReader;
class FolderFiles;

// The text of a whole file, read into one buffer of its own. The buffer is fresh anonymous
// memory rather than a string, which spares zero-filling a large file's pages twice, and a
// later read into the same FileText reuses it when it is large enough; a file that shrinks or
// vanishes while it is read gives shorter text, never a signal (as a mapping of the file would).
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
    friend class FolderFiles;
    friend bool ReadWhole(FileReader& reader, FileText& text, std::size_t limit);
    void Release();

    FreshMemory buffer_;
    std::size_t size_ = 0; // the text's length in the buffer
    std::string owned_;
};

// A regular file opened for reading from its start, in pieces, up to the size it had when opened:
// a file that shrinks or vanishes meanwhile simply ends early, never with a signal.
class FileReader {
public:
    virtual ~FileReader() = default;
    // The file's size when it was opened.
    virtual std::size_t Size() const = 0;
    // Puts the next bytes, at most capacity, into buffer and returns how many: 0 at the end, -1
    // when the reading fails.
    virtual long Read(char* buffer, std::size_t capacity) = 0;
    // Puts the size bytes at offset into buffer, whatever was read before; false when they
    // cannot all be read (beyond the end, or a failed read). For files read at random places.
    virtual bool ReadAt(std::uint64_t /*offset*/, char* /*buffer*/, std::size_t /*size*/) {
        return false;
    }
};

// The rest of a reader's file into text, whose buffer is kept when it is large enough; false
// when the file is larger than limit or the reading fails.
bool ReadWhole(FileReader& reader, FileText& text, std::size_t limit);

// A file written in pieces and put in place whole: Finish renames it over the file it replaces.
// Dropped unfinished (or failed), it is removed and the old file stays as it was.
class FileWriter {
public:
    virtual ~FileWriter() = default;
    // False when the writing fails, with errno saying why; the file is then not put in place.
    virtual bool Write(std::string_view text) = 0;
    virtual bool Finish() = 0;
};

// What a name in a folder is.
enum class EntryKind { Missing, Regular, Folder, Other, Unreadable };

// A folder opened once, its files opened relative to it: a folder swapped for another while it
// is read (a rebuild exchanges whole folders) is still read whole, as one build.
class FolderFiles {
public:
    virtual ~FolderFiles() = default;
    // What name is (following a link); Unreadable, with why, when that cannot be told.
    virtual EntryKind Kind(const std::string& name, std::string* why = nullptr) const = 0;
    // As FileAccess::OpenRegular, for a file of this folder.
    virtual std::unique_ptr<FileReader> OpenRegular(const std::string& name) const = 0;
    // As FileAccess::ReadText, for a file of this folder.
    bool ReadText(const std::string& name, FileText& text,
                  std::size_t limit = static_cast<std::size_t>(-1)) const;
};

// Every file the program reads or writes goes through here, so tests can make a read or a
// write fail even where the file system would allow it (as root, say).
class FileAccess {
public:
    virtual ~FileAccess() = default;

    // True when path names an existing file that is not a folder.
    virtual bool IsFile(const std::string& path) const;
    // True when path names a regular file (or a link to one): not a FIFO, device or socket.
    virtual bool IsRegularFile(const std::string& path) const;
    // The whole file; false when it cannot be opened or read. Reads pipes and devices too.
    virtual bool ReadAll(const std::string& path, std::string& contents) const;
    // A regular file of at most limit bytes, read in bounded chunks up to the size it had when
    // opened. False for anything else, without waiting on a FIFO or device. The text's buffer is
    // kept for the new text when it is large enough.
    virtual bool ReadText(const std::string& path, FileText& text,
                          std::size_t limit = static_cast<std::size_t>(-1)) const;
    // A regular file opened for reading in pieces; nothing when it cannot be opened or is no
    // regular file (without waiting on a FIFO or device). Large data files are read this way,
    // through a few small buffers instead of one the size of the file.
    virtual std::unique_ptr<FileReader> OpenRegular(const std::string& path) const;
    // The folder at path opened for reading its files; nothing when it cannot be opened, with
    // the system's reason in why (empty when nothing of that name exists).
    virtual std::unique_ptr<FolderFiles> OpenFolder(const std::string& path,
                                                    std::string& why) const;
    // ReadText for a regular file, ReadAll for anything else: the builder's tables, which may
    // come from a pipe.
    bool ReadTextOrStream(const std::string& path, FileText& text) const;
    // Replaces the file's contents without ever leaving it half written. A symbolic link is
    // followed to the real file. Written beside it and renamed over it, keeping its owner and
    // mode; written in place when it has several hard links or no file can be made beside it.
    // A device or FIFO, which has no contents to keep, is written straight. False when the file
    // or its folder may not be written (by its mode bits, whoever runs the program), when it is
    // a folder, or when the writing fails, with errno saying why (WriteFailureReason); the old
    // contents then stay.
    virtual bool WriteReplacing(const std::string& path, const std::string& contents) const;
    // WriteReplacing for contents too large to hold at once: written beside the file and
    // renamed over it by Finish, keeping its owner and mode (a device or FIFO straight). Nothing
    // when the file or its folder may not be written, or no file can be made beside it, with
    // errno saying why.
    virtual std::unique_ptr<FileWriter> CreateReplacing(const std::string& path) const;
};

// Why a write through the seam just failed, in the system's words ("No space left on device"):
// the seam's writes leave errno set when they fail, its own refusals too ("Is a directory").
// For the messages that name the file written.
std::string WriteFailureReason();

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

} // namespace tessaly
