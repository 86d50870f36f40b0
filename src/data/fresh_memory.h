#pragma once

// One block of fresh anonymous memory for large data (file text, matrices). The kernel zeroes
// each page on its first touch, so nothing is filled twice; large blocks sit on 2 MiB
// boundaries and are advised to use large pages, one page fault where small pages take 512.

#include <cstddef>

namespace tessaly {

// Advises the 2 MiB pages inside [data, data + bytes) to be large pages, for memory that came
// from elsewhere (a string's) and is not touched yet.
void AdviseLargePages(void* data, std::size_t bytes);

class FreshMemory {
public:
    FreshMemory() = default;
    // At least bytes of zeros; throws std::bad_alloc when no memory is left.
    explicit FreshMemory(std::size_t bytes);
    ~FreshMemory();
    FreshMemory(FreshMemory&& other) noexcept;
    FreshMemory& operator=(FreshMemory&& other) noexcept;
    FreshMemory(const FreshMemory&) = delete;
    FreshMemory& operator=(const FreshMemory&) = delete;

    void* Data() const { return data_; }
    // The bytes usable at Data(): the size asked for, rounded up.
    std::size_t Capacity() const { return capacity_; }

private:
    void Release();

    void* data_ = nullptr;
    std::size_t capacity_ = 0;
    bool mapped_ = false; // from mmap, else from calloc
};

} // namespace tessaly
