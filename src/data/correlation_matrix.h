#pragma once

// A square matrix of 32-bit correlations, stored row after row in one block.

#include <cstddef>
#include <vector>

class CorrelationMatrix {
public:
    CorrelationMatrix() = default;
    // size x size zeros.
    explicit CorrelationMatrix(std::size_t size) : size_(size), values_(size * size, 0.0f) {}

    std::size_t Size() const { return size_; }
    bool Empty() const { return size_ == 0; }

    // Row r, column c: the correlation of descriptor r with descriptor c as stored.
    float operator()(std::size_t r, std::size_t c) const { return values_[r * size_ + c]; }
    float& operator()(std::size_t r, std::size_t c) { return values_[r * size_ + c]; }
    float* Row(std::size_t r) { return values_.data() + r * size_; }
    const float* Row(std::size_t r) const { return values_.data() + r * size_; }

    bool operator==(const CorrelationMatrix&) const = default;

private:
    std::size_t size_ = 0;
    std::vector<float> values_;
};
