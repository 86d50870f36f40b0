// Large zero-initialised arrays from fresh pages, huge pages where the system has them.
#include "builder/big_buffer.h"

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace tessaly::detail {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

// mmap and munmap work on whole pages.
std::size_t wholePages(std::size_t bytes) {
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return (bytes + page - 1) / page * page;
}

} // namespace

void* AllocateBig(std::size_t bytes) {
    bytes = wholePages(bytes);
    // Over-allocate by one huge page and trim, so the block starts on a huge page boundary.
    const std::size_t length = bytes + kHugePage;
    void* raw = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
    if (aligned > start)
        ::munmap(raw, aligned - start);
    const std::size_t tail = (start + length) - (aligned + bytes);
    if (tail > 0)
        ::munmap(reinterpret_cast<void*>(aligned + bytes), tail);
#ifdef MADV_HUGEPAGE
    ::madvise(reinterpret_cast<void*>(aligned), bytes, MADV_HUGEPAGE);
#endif
    return reinterpret_cast<void*>(aligned);
}

void ReleaseBig(void* pointer, std::size_t bytes) {
    ::munmap(pointer, wholePages(bytes));
}

} // namespace tessaly::detail
