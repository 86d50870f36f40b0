// Writing a data folder's files and replacing an old folder all or nothing.
#include "builder/data_folder_writer.h"

#include "data/errors.h"
#include "data/file_access.h"
#include "data/text_fields.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessaly {

namespace {

using FileList = std::vector<std::pair<std::string, std::string>>;

// Builds the complete set of data files in a temporary folder next to the target, then puts that
// folder in the target's place with a single rename or exchange. WriteDataFolder drives this: it
// resolves the target, clears what dead processes left behind, checks the target, writes through
// writeAll and hands a swapped-out folder to retireTemporary. For a mount point, and for certain
// failures of mkdir or the exchange, writeInPlace takes over and renames file by file. The process
// number in the temporary names ties the writing side to the clean-up side.
constexpr const char* kTempMark = ".tessaly-tmp-";

// The folder that holds path, and path's last component.
std::pair<std::string, std::string> splitPath(std::string path) {
    // Trailing slashes go first, so "/srv/out/" gives "/srv" and "out". The size test keeps "/"
    // itself, which gives "/" and an empty name.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

std::string join(const std::string& folder, const std::string& name) {
    // The root already ends in the separator, so it is dropped: "/" and "a" give "/a", not "//a".
    return (folder == "/" ? "" : folder) + "/" + name;
}

std::string reason() {
    return std::strerror(errno);
}

// The temporary name of this process for entry name: ".NAME.tessaly-tmp-PID".
std::string temporaryName(const std::string& name) {
    return "." + name + kTempMark + std::to_string(::getpid());
}

// The process that made a temporary entry named after name, or 0 when entry is none.
long temporaryOwner(const std::string& entry, const std::string& name) {
    const std::string prefix = "." + name + kTempMark;
    if (entry.rfind(prefix, 0) != 0)
        return 0;
    long pid = 0;
    const char* first = entry.data() + prefix.size();
    const char* last = entry.data() + entry.size();
    const auto result = std::from_chars(first, last, pid);
    // Zero and negative numbers are refused because 0 is the "no owner" answer here, and because
    // kill() takes such numbers as process groups.
    if (result.ec != std::errc() || pid <= 0)
        return 0;
    // What may follow the process number: a temporary file's own suffix (".XXXXXX").
    const std::size_t rest = static_cast<std::size_t>(last - result.ptr);
    // For name "a.txt", the entry ".a.txt.tessaly-tmp-412" leaves a rest of 0 and
    // ".a.txt.tessaly-tmp-412.Xy12ab" a rest of 7 starting with a dot; both give 412. An ending of
    // "412x" leaves a rest of 1 and gives 0.
    if (rest != 0 && !(rest == 7 && *result.ptr == '.'))
        return 0;
    return pid;
}

bool processGone(long pid) {
    // Signal 0 sends nothing and only asks whether the process exists. Another user's process
    // fails with EPERM, which counts as alive, so its temporaries stay.
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// The names are collected before the caller acts on them, since callers unlink or rename entries
// of the very folder being listed. A folder that cannot be opened counts as empty.
std::vector<std::string> entriesOf(const std::string& folder) {
    std::vector<std::string> entries;
    DIR* handle = ::opendir(folder.c_str());
    if (handle == nullptr)
        return entries;
    while (const dirent* entry = ::readdir(handle)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            entries.push_back(name);
    }
    ::closedir(handle);
    return entries;
}

// Whether entry is one of the files written or a partial write of one ("NAME.XXXXXX").
bool isOurs(const std::string& entry, const FileList& files) {
    return std::any_of(files.begin(), files.end(), [&](const auto& file) {
        return entry == file.first ||
               (entry.size() == file.first.size() + 7 && entry.rfind(file.first + ".", 0) == 0);
    });
}

// Removes a temporary folder: the files written go, other entries (those of an old folder
// swapped out) move into dir when it has none of that name. Left alone if anything stays.
void retireTemporary(const std::string& temp, const std::string& dir, const FileList& files) {
    for (const std::string& entry : entriesOf(temp)) {
        const std::string from = join(temp, entry);
        // With an empty dir, other entries are not moved. They stay in temp, as does an entry
        // whose name dir already has, and rmdir then fails because it removes only an empty
        // folder.
        if (isOurs(entry, files))
            ::unlink(from.c_str());
        else if (!dir.empty())
            ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, join(dir, entry).c_str(),
                        RENAME_NOREPLACE);
    }
    ::rmdir(temp.c_str());
}

// Temporary folders (beside dir) and files (in it) of builds whose process is gone.
void removeStaleTemporaries(const std::string& parent, const std::string& name,
                            const std::string& dir, bool exists, const FileList& files) {
    for (const std::string& entry : entriesOf(parent)) {
        const long pid = temporaryOwner(entry, name);
        struct stat info {};
        // lstat does not follow links, so a symbolic link with a matching name is no folder here
        // and is left alone.
        if (pid != 0 && processGone(pid) && ::lstat(join(parent, entry).c_str(), &info) == 0 &&
            S_ISDIR(info.st_mode))
            retireTemporary(join(parent, entry), exists ? dir : "", files);
    }
    if (!exists)
        return;
    for (const std::string& entry : entriesOf(dir))
        for (const auto& file : files) {
            // writeInPlace builds its temporary names from the file names, so ownership is tested
            // against each file's name and not the folder's.
            const long pid = temporaryOwner(entry, file.first);
            if (pid != 0 && processGone(pid))
                ::unlink(join(dir, entry).c_str());
        }
}

bool isMountPoint(const std::string& dir, const std::string& parent) {
    struct statx extended {};
    // The mask says whether the attribute is reported at all. Without that bit a cleared attribute
    // would mean nothing, and the device comparison below decides instead.
    if (::statx(AT_FDCWD, dir.c_str(), 0, STATX_BASIC_STATS, &extended) == 0 &&
        (extended.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0)
        return (extended.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
    struct stat self {
    }, above{};
    // Different devices mean that another file system starts at dir. The same inode on the same
    // device means that dir is its own parent, as "/" is.
    return ::stat(dir.c_str(), &self) == 0 && ::stat(parent.c_str(), &above) == 0 &&
           (self.st_dev != above.st_dev || self.st_ino == above.st_ino);
}

// Writes every file into folder, stopping at the first failure, returned as the message that
// names the file (and the system's reason, when it gave one).
std::string writeAll(const std::string& folder, const FileList& files, bool hidden) {
    for (const auto& [file, contents] : files) {
        const std::string path = join(folder, hidden ? temporaryName(file) : file);
        // Cleared first, so that a failure that sets no errno is not reported with the reason of
        // an earlier call.
        errno = 0;
        if (!Files().WriteReplacing(path, contents))
            return path + ": cannot be written" + (errno != 0 ? " (" + reason() + ")" : "");
    }
    return {};
}

// The files written into dir itself, each replaced on its own.
FolderWrite writeInPlace(const std::string& dir, const FileList& files, const std::string& why) {
    // Everything is written under temporary names before the first target changes, so a failed
    // write leaves the targets as they were.
    const std::string failed = writeAll(dir, files, true);
    if (!failed.empty()) {
        for (const auto& file : files)
            ::unlink(join(dir, temporaryName(file.first)).c_str());
        throw TessalyError(failed);
    }
    for (std::size_t k = 0; k < files.size(); ++k) {
        const std::string target = join(dir, files[k].first);
        if (::rename(join(dir, temporaryName(files[k].first)).c_str(), target.c_str()) != 0) {
            const std::string cause = reason();
            // The files before k have already lost their temporary names to the rename, so only k
            // and later ones are removed. The cause was saved first because unlink can overwrite
            // errno.
            for (std::size_t rest = k; rest < files.size(); ++rest)
                ::unlink(join(dir, temporaryName(files[rest].first)).c_str());
            throw TessalyError(target + ": cannot be replaced (" + cause + ")" +
                               (k > 0 ? "; the files before it were replaced" : ""));
        }
    }
    return {true, why};
}

} // namespace

std::string FormatValue(double value) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 4);
    std::string text(buffer, result.ptr);
    // A small negative value rounds to a signed zero: -0.00003 gives "-0.0000" and becomes
    // "0.0000", while -0.00006 gives "-0.0001" and stays.
    if (text == "-0.0000")
        text = "0.0000";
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

void CheckDataFolderTarget(const std::string& dir) {
    struct stat info {};
    // A path that stat cannot reach passes, since a new folder is a valid target. stat follows
    // links, so a link to a folder passes too.
    if (::stat(dir.c_str(), &info) == 0 && !S_ISDIR(info.st_mode))
        throw TessalyError(dir + ": exists and is not a folder");
}

void CheckInputsKept(const std::string& dir, const std::vector<std::string>& fileNames,
                     const std::vector<std::string>& inputs) {
    for (const std::string& name : fileNames) {
        const std::string target = join(dir, name);
        struct stat out {};
        if (::stat(target.c_str(), &out) != 0)
            continue;
        // A FIFO or a device in the folder would be written into, or replaced by a file.
        if (!S_ISREG(out.st_mode) && !S_ISDIR(out.st_mode))
            throw TessalyError(target + ": is not a regular file; choose another --out folder");
        // Comparing device and inode also catches an input that reaches the target through a hard
        // or symbolic link. An empty or unreachable input is skipped.
        for (const std::string& input : inputs) {
            struct stat in {};
            if (!input.empty() && ::stat(input.c_str(), &in) == 0 && out.st_dev == in.st_dev &&
                out.st_ino == in.st_ino)
                throw TessalyError(input + ": is the file " + target +
                                   ", which the build would replace; choose another --out folder");
        }
    }
}

void CheckOutputFile(const std::string& output, const std::string& option,
                     const std::vector<std::pair<std::string, std::string>>& inputs) {
    struct stat out {};
    if (::stat(output.c_str(), &out) != 0)
        return;
    if (!S_ISREG(out.st_mode))
        throw TessalyError(output + ": is not a regular file; choose another " + option);
    for (const auto& [input, what] : inputs) {
        struct stat in {};
        if (!input.empty() && ::stat(input.c_str(), &in) == 0 && out.st_dev == in.st_dev &&
            out.st_ino == in.st_ino)
            throw TessalyError(output + ": is the " + what + "; choose another " + option);
    }
}

FolderWrite WriteDataFolder(const std::string& path, const FileList& files) {
    CheckDataFolderTarget(path);
    struct stat info {};
    const bool exists = ::stat(path.c_str(), &info) == 0;
    // Taken now because info is reused for the target files below. It is used only when the folder
    // exists.
    const mode_t oldMode = info.st_mode & 07777;
    // A link is followed, so that the folder is replaced where it really is.
    std::string dir = path;
    if (exists) {
        // If the path cannot be resolved, dir stays as given. The resolved string is allocated by
        // realpath and has to be freed here.
        char* real = ::realpath(path.c_str(), nullptr);
        if (real != nullptr) {
            dir = real;
            std::free(real);
        }
    }
    const auto [parent, name] = splitPath(dir);
    // Runs before this build makes its own temporary entries. Those of builds still running are
    // kept, because their process answers.
    removeStaleTemporaries(parent, name, dir, exists, files);

    if (exists) {
        // Check what can be checked before anything moves.
        if (::access(dir.c_str(), W_OK | X_OK) != 0)
            throw TessalyError(path + ": cannot be written (" + reason() + ")");
        // A file cannot be renamed over a folder, and after a swap such a folder could not move
        // into the new one, where its name is taken.
        for (const auto& file : files) {
            const std::string target = join(dir, file.first);
            if (::stat(target.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
                throw TessalyError(target + ": is a folder, not a file");
        }
        // A mount point cannot be renamed or exchanged, so the temporary folder is not even tried.
        if (isMountPoint(dir, parent))
            return writeInPlace(dir, files, dir + " is a mount point");
    }

    const std::string temp = join(parent, temporaryName(name));
    if (::mkdir(temp.c_str(), 0777) != 0) {
        if (!exists)
            throw TessalyError(path + ": cannot be created (" + reason() + ")");
        return writeInPlace(dir, files,
                            "no folder can be made beside it in " + parent + " (" + reason() + ")");
    }
    // mkdir applies the umask, so the old folder's mode, for example 0775 under umask 022, has to
    // be set explicitly.
    if (exists)
        ::chmod(temp.c_str(), oldMode);
    const std::string failed = writeAll(temp, files, false);
    if (!failed.empty()) {
        // The empty dir argument means that nothing is moved into the target while giving up.
        retireTemporary(temp, "", files);
        throw TessalyError(failed);
    }

    if (!exists) {
        // If an empty folder has appeared under this name since the check, rename replaces it; a
        // filled one makes the rename fail.
        if (::rename(temp.c_str(), dir.c_str()) != 0) {
            const std::string cause = reason();
            retireTemporary(temp, "", files);
            throw TessalyError(path + ": cannot be created (" + cause + ")");
        }
        return {};
    }
    // The exchange needs both names to exist and switches them atomically, so at each moment dir
    // names either the whole old folder or the whole new one.
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, dir.c_str(), RENAME_EXCHANGE) != 0) {
        // Both are saved before retireTemporary, whose system calls can change errno.
        const int error = errno;
        const std::string cause = reason();
        retireTemporary(temp, "", files);
        // These causes concern this folder's place, where single files can still be renamed inside
        // it. A file system without the exchange ends in an error below instead of a file-by-file
        // replacement.
        if (error == EBUSY || error == EXDEV)
            return writeInPlace(dir, files, dir + " cannot be swapped (" + cause + ")");
        if (error == EINVAL || error == ENOSYS || error == EOPNOTSUPP)
            throw TessalyError(path + ": the file system cannot swap folders in one step (" +
                               cause +
                               "); the folder was left as it was: remove it or choose "
                               "another --out folder");
        throw TessalyError(path + ": cannot be replaced (" + cause + ")");
    }
    // The temporary name now holds the old folder: what else it held moves into the new one.
    retireTemporary(temp, dir, files);
    return {};
}

} // namespace tessaly
