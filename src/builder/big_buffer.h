#pragma once

// Large arrays for the builder, allocated straight from the system.

#include <cstddef>
#include <new>
#include <utility>
#include <vector>

namespace tessaly {

// Allocation of the builder's large arrays (a table of 55,000 x 735 values is 320 MB).
// Large blocks come straight from the system in huge pages where it offers them, which cuts
// the page faults of first use by a factor of 512; elements are default-initialised, so
// resize() does not write zeros over memory that is about to be filled anyway.
namespace detail {
void* AllocateBig(std::size_t bytes);
void ReleaseBig(void* pointer, std::size_t bytes);
constexpr std::size_t kBigBytes = std::size_t{4} << 20;
} // namespace detail

template <typename T> struct BigAllocator {
    using value_type = T;

    BigAllocator() = default;
    template <typename U> BigAllocator(const BigAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T))
            throw std::bad_alloc();
        if (n * sizeof(T) >= detail::kBigBytes)
            return static_cast<T*>(detail::AllocateBig(n * sizeof(T)));
        return std::allocator<T>().allocate(n);
    }
    void deallocate(T* pointer, std::size_t n) noexcept {
        if (n * sizeof(T) >= detail::kBigBytes)
            detail::ReleaseBig(pointer, n * sizeof(T));
        else
            std::allocator<T>().deallocate(pointer, n);
    }
    template <typename U> void construct(U* pointer) noexcept {
        ::new (static_cast<void*>(pointer)) U;
    }
    template <typename U, typename... Args> void construct(U* pointer, Args&&... args) {
        ::new (static_cast<void*>(pointer)) U(std::forward<Args>(args)...);
    }

    template <typename U> bool operator==(const BigAllocator<U>&) const noexcept { return true; }
};

// A vector of doubles whose resize() leaves new elements unset.
using BigVector = std::vector<double, BigAllocator<double>>;

} // namespace tessaly
