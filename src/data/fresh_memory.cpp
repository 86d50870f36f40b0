// Large blocks from fresh pages, huge pages where the system has them, never zero-filled.
#include "data/fresh_memory.h"

#include <cstdint>
#include <cstdlib>
#include <new>
#include <sys/mman.h>
#include <utility>

namespace tessaly {

namespace {

constexpr std::size_t kLargePage = 2u << 20;
// Smaller blocks come from the heap: a mapping of their own would cost more than it spares.
constexpr std::size_t kMappedBytes = 1u << 20;

// Fresh memory on 2 MiB boundaries, advised to use large pages; nothing when none is left.
void* mapAligned(std::size_t size, std::size_t& allocated) {
    allocated = (size + kLargePage - 1) / kLargePage * kLargePage;
    const std::size_t reserved = allocated + kLargePage;
    void* area =
        ::mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (area == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(area);
    const std::uintptr_t aligned = (start + kLargePage - 1) / kLargePage * kLargePage;
    // The slack before and after the aligned part is handed back.
    if (aligned > start)
        ::munmap(area, aligned - start);
    if (start + reserved > aligned + allocated)
        ::munmap(reinterpret_cast<void*>(aligned + allocated),
                 start + reserved - aligned - allocated);
    void* block = reinterpret_cast<void*>(aligned);
    ::madvise(block, allocated, MADV_HUGEPAGE);
    return block;
}

} // namespace

void AdviseLargePages(void* data, std::size_t bytes) {
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (start + kLargePage - 1) / kLargePage * kLargePage;
    const std::uintptr_t last = (start + bytes) / kLargePage * kLargePage;
    if (last > first)
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

FreshMemory::FreshMemory(std::size_t bytes) {
    if (bytes == 0)
        return;
    mapped_ = bytes >= kMappedBytes;
    data_ = mapped_ ? mapAligned(bytes, capacity_) : std::calloc(bytes, 1);
    if (!mapped_)
        capacity_ = bytes;
    if (!data_)
        throw std::bad_alloc();
}

FreshMemory::~FreshMemory() {
    Release();
}

FreshMemory::FreshMemory(FreshMemory&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), capacity_(std::exchange(other.capacity_, 0)),
      mapped_(std::exchange(other.mapped_, false)) {}

FreshMemory& FreshMemory::operator=(FreshMemory&& other) noexcept {
    if (this != &other) {
        Release();
        data_ = std::exchange(other.data_, nullptr);
        capacity_ = std::exchange(other.capacity_, 0);
        mapped_ = std::exchange(other.mapped_, false);
    }
    return *this;
}

void FreshMemory::Release() {
    if (mapped_)
        ::munmap(data_, capacity_);
    else
        std::free(data_);
    data_ = nullptr;
    capacity_ = 0;
    mapped_ = false;
}

} // namespace tessaly
