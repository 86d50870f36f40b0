// The two storage forms of a correlation matrix's rows.
#include "data/correlation_matrix.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <utility>

namespace tessaly {

// Both blocks are sized for the whole matrix, so any row can change form without a new allocation.
// All rows start as codes.
CorrelationMatrix::CorrelationMatrix(std::size_t size)
    : size_(size), codes_(size * size * sizeof(Code)), floats_(size * size * sizeof(float)),
      wide_(size, 0) {}

// Copies each row only in the form it uses, so the other block's pages stay untouched in the copy
// too.
CorrelationMatrix::CorrelationMatrix(const CorrelationMatrix& other)
    : CorrelationMatrix(other.size_) {
    wide_ = other.wide_;
    for (std::size_t r = 0; r < size_; ++r)
        if (wide_[r])
            std::memcpy(Floats() + r * size_, other.Floats() + r * size_, size_ * sizeof(float));
        else
            std::memcpy(Codes() + r * size_, other.Codes() + r * size_, size_ * sizeof(Code));
}

// The copy is complete before it is moved in, so a failure while copying leaves this matrix as it
// was.
CorrelationMatrix& CorrelationMatrix::operator=(const CorrelationMatrix& other) {
    if (this != &other)
        *this = CorrelationMatrix(other);
    return *this;
}

// Set before main starts; nothing decodes a value while the program starts up.
const std::uint32_t* const CorrelationMatrix::kTable = FixedPointTable();

// A value has a code only if the table gives back exactly its bits: -0.1234 becomes 1234 with bit
// 15 set (0x84D2), while 0.12345 has none. The range test is written negated so that NaN fails it
// too.
std::optional<CorrelationMatrix::Code> CorrelationMatrix::Encode(float value) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    const float magnitude = std::bit_cast<float>(bits & 0x7FFFFFFFu);
    // Only values up to 1.9999 have a code; the nearest ten-thousandth is the only candidate.
    if (!(magnitude < 2.0f))
        return std::nullopt;
    const auto index = static_cast<std::uint32_t>(std::lround(double{magnitude} * 1e4));
    // 1.99996 passes the range test but rounds to 20000, so the index is checked before the table
    // is read.
    if (index >= 20000 || Table()[index] != (bits & 0x7FFFFFFFu))
        return std::nullopt;
    return static_cast<Code>(index | ((bits >> 16) & 0x8000u));
}

void CorrelationMatrix::Set(std::size_t r, std::size_t c, float value) {
    if (wide_[r]) {
        Floats()[r * size_ + c] = value;
    } else if (const std::optional<Code> code = Encode(value)) {
        Codes()[r * size_ + c] = *code;
    } else {
        // The columns may have been set in any order, so the whole row is converted before the
        // value goes in. A row never returns to codes.
        WidenRow(r, size_)[c] = value;
    }
}

// Codes from column filled on are not carried over; the caller writes those floats itself. For a
// row already wide, filled has no effect.
float* CorrelationMatrix::WidenRow(std::size_t r, std::size_t filled) {
    float* row = Floats() + r * size_;
    if (!wide_[r]) {
        const Code* coded = Codes() + r * size_;
        for (std::size_t c = 0; c < filled; ++c)
            row[c] = Decode(coded[c]);
        wide_[r] = 1;
    }
    return row;
}

// For a coded row the result points into scratch, so the next call with the same scratch
// overwrites it.
const float* CorrelationMatrix::RowValues(std::size_t r, std::vector<float>& scratch) const {
    if (wide_[r])
        return Floats() + r * size_;
    scratch.resize(size_);
    const Code* coded = Codes() + r * size_;
    for (std::size_t c = 0; c < size_; ++c)
        scratch[c] = Decode(coded[c]);
    return scratch.data();
}

// Compares values, not forms: a widened row equals a coded one with the same numbers. As floats
// compare, 0 equals -0, and a NaN makes a matrix unequal even to itself.
bool CorrelationMatrix::operator==(const CorrelationMatrix& other) const {
    if (size_ != other.size_)
        return false;
    for (std::size_t r = 0; r < size_; ++r)
        for (std::size_t c = 0; c < size_; ++c)
            if ((*this)(r, c) != other(r, c))
                return false;
    return true;
}

} // namespace tessaly
