#pragma once

// Temporary files of a build: removed when the build ends, also when a signal ends it, and
// those of earlier builds whose process is gone removed by the next one.

#include <string>

namespace tessaly {

// A file that is removed when this object ends, or when SIGTERM, SIGINT or SIGHUP ends the
// process meanwhile (once RemoveTemporariesOnSignals was called). Up to 16 at a time are
// removed on a signal.
class TemporaryFile {
public:
    explicit TemporaryFile(std::string path);
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::string& Path() const { return path_; }
    // The file is kept (it was renamed into its place).
    void Keep();

private:
    std::string path_;
    int slot_ = -1;
};

// Installs the handlers that remove the temporary files on SIGTERM, SIGINT and SIGHUP and then
// end the process by the signal, as it would have ended without them.
void RemoveTemporariesOnSignals();

// The process number in a temporary file's name: the digits after prefix, followed by suffix
// (or by "-" and more, when suffix is empty); 0 when the name is no such file.
long TemporaryOwner(const std::string& name, const std::string& prefix, const std::string& suffix);

// Removes the files of folder named by TemporaryOwner(prefix, suffix) whose process is gone.
void RemoveStaleTemporaries(const std::string& folder, const std::string& prefix,
                            const std::string& suffix);

} // namespace tessaly
