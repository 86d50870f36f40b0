#pragma once

// A square matrix of 32-bit correlations, stored row after row in one block.

#include "data/fresh_memory.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

class CorrelationMatrix {
public:
    CorrelationMatrix() = default;
    // size x size zeros. The block is fresh memory that nothing fills: the reader's writes are
    // its first touch.
    explicit CorrelationMatrix(std::size_t size)
        : size_(size), values_(size * size * sizeof(float)) {}
    CorrelationMatrix(const CorrelationMatrix& other) : CorrelationMatrix(other.size_) {
        if (size_ > 0)
            std::memcpy(data(), other.data(), size_ * size_ * sizeof(float));
    }
    CorrelationMatrix& operator=(const CorrelationMatrix& other) {
        if (this != &other)
            *this = CorrelationMatrix(other);
        return *this;
    }
    CorrelationMatrix(CorrelationMatrix&&) noexcept = default;
    CorrelationMatrix& operator=(CorrelationMatrix&&) noexcept = default;

    std::size_t Size() const { return size_; }
    bool Empty() const { return size_ == 0; }

    // Row r, column c: the correlation of descriptor r with descriptor c as stored.
    float operator()(std::size_t r, std::size_t c) const { return data()[r * size_ + c]; }
    float& operator()(std::size_t r, std::size_t c) { return data()[r * size_ + c]; }
    float* Row(std::size_t r) { return data() + r * size_; }
    const float* Row(std::size_t r) const { return data() + r * size_; }

    bool operator==(const CorrelationMatrix& other) const {
        return size_ == other.size_ && std::equal(data(), data() + size_ * size_, other.data());
    }

private:
    float* data() const { return static_cast<float*>(values_.Data()); }

    std::size_t size_ = 0;
    FreshMemory values_;
};
