// Temporary files removed at the end, on a signal, or by a later build.
#include "builder/temporary_files.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <unistd.h>

namespace tessaly {

namespace {

constexpr int kSlots = 16;
constexpr std::size_t kLongestPath = 4096;

// A slot goes from free through filling to ready. The handler removes ready ones alone, so it does
// not use a path that is still being copied.
enum SlotState : int { kFree, kFilling, kReady };

// Plain storage the handler may read: no allocation, no lock.
struct Slot {
    std::atomic<int> state{kFree};
    char path[kLongestPath];
};
Slot gSlots[kSlots];

extern "C" void RemoveAndEnd(int signal) {
    for (Slot& slot : gSlots)
        if (slot.state.load() == kReady)
            ::unlink(slot.path);
    // The signal is blocked while its handler runs, so the raised one is delivered after the
    // return, when the default action ends the process.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Returns the slot, or -1 when the path with its closing zero does not fit or all slots are taken.
// The file is then still removed by the destructor, but not on a signal.
int take(const std::string& path) {
    if (path.size() >= kLongestPath)
        return -1;
    for (int k = 0; k < kSlots; ++k) {
        // Set anew for each slot, because a failed exchange overwrites it with the state found.
        int expected = kFree;
        if (gSlots[k].state.compare_exchange_strong(expected, kFilling)) {
            std::memcpy(gSlots[k].path, path.c_str(), path.size() + 1);
            gSlots[k].state.store(kReady);
            return k;
        }
    }
    return -1;
}

void give(int slot) {
    if (slot >= 0)
        gSlots[slot].state.store(kFree);
}

// Signal 0 sends nothing and only checks. A failure other than ESRCH, such as a lack of
// permission, means that the process exists.
bool processGone(long pid) {
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

} // namespace

TemporaryFile::TemporaryFile(std::string path) : path_(std::move(path)), slot_(take(path_)) {}

TemporaryFile::~TemporaryFile() {
    give(slot_);
    if (!path_.empty())
        ::unlink(path_.c_str());
}

void TemporaryFile::Keep() {
    give(slot_);
    // Without this the destructor would free the slot again, perhaps while another file holds it.
    slot_ = -1;
    path_.clear();
}

void RemoveTemporariesOnSignals() {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction action {};
        action.sa_handler = RemoveAndEnd;
        sigemptyset(&action.sa_mask);
        ::sigaction(signal, &action, nullptr);
    }
}

// With prefix "t-" and suffix ".csv", "t-42.csv" gives 42 and "t-42x.csv" gives 0. With no suffix,
// "t-42" and "t-42-a" both give 42.
long TemporaryOwner(const std::string& name, const std::string& prefix, const std::string& suffix) {
    if (name.rfind(prefix, 0) != 0)
        return 0;
    long pid = 0;
    const char* first = name.data() + prefix.size();
    const char* last = name.data() + name.size();
    const auto result = std::from_chars(first, last, pid);
    if (result.ec != std::errc() || pid <= 0 || result.ptr == first)
        return 0;
    const std::string_view rest(result.ptr, static_cast<std::size_t>(last - result.ptr));
    const bool fits = suffix.empty() ? rest.empty() || rest.front() == '-' : rest == suffix;
    return fits ? pid : 0;
}

void RemoveStaleTemporaries(const std::string& folder, const std::string& prefix,
                            const std::string& suffix) {
    DIR* handle = ::opendir(folder.c_str());
    if (handle == nullptr)
        return;
    while (const dirent* entry = ::readdir(handle)) {
        const std::string name = entry->d_name;
        const long pid = TemporaryOwner(name, prefix, suffix);
        if (pid != 0 && pid != ::getpid() && processGone(pid))
            ::unlink((folder + "/" + name).c_str());
    }
    ::closedir(handle);
}

} // namespace tessaly
