#pragma once

// A square matrix of 32-bit correlations, stored row after row in one block.

#include "data/fresh_memory.h"
#include "data/number_reading.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace tessaly {

// Values of the form the builder writes ("-0.1234": a sign, 0 or 1, four decimals) are kept in
// two bytes each, the sign bit and the number of ten-thousandths, which is all such a value
// holds; a row with any other value is kept as 32-bit floats instead. Either way every value
// reads back with the bits it was given, and a matrix of the usual form takes half the memory,
// which is most of a large load's cost.
class CorrelationMatrix {
public:
    // The two-byte form of a value: bit 15 the sign, bits 0 to 14 the ten-thousandths.
    using Code = std::uint16_t;

    CorrelationMatrix() = default;
    // size x size zeros. The block is fresh memory that nothing fills: the reader's writes are
    // its first touch.
    explicit CorrelationMatrix(std::size_t size);
    CorrelationMatrix(const CorrelationMatrix& other);
    CorrelationMatrix& operator=(const CorrelationMatrix& other);
    CorrelationMatrix(CorrelationMatrix&&) noexcept = default;
    CorrelationMatrix& operator=(CorrelationMatrix&&) noexcept = default;

    std::size_t Size() const { return size_; }
    bool Empty() const { return size_ == 0; }

    // Row r, column c: the correlation of descriptor r with descriptor c as stored.
    float operator()(std::size_t r, std::size_t c) const {
        if (wide_[r])
            return Floats()[r * size_ + c];
        return Decode(Codes()[r * size_ + c]);
    }

    // A writable entry: matrix(r, c) = value.
    class Entry {
    public:
        Entry(CorrelationMatrix& matrix, std::size_t r, std::size_t c)
            : matrix_(matrix), r_(r), c_(c) {}
        operator float() const { return std::as_const(matrix_)(r_, c_); }
        Entry& operator=(float value) {
            matrix_.Set(r_, c_, value);
            return *this;
        }

    private:
        CorrelationMatrix& matrix_;
        std::size_t r_;
        std::size_t c_;
    };
    Entry operator()(std::size_t r, std::size_t c) { return Entry(*this, r, c); }
    void Set(std::size_t r, std::size_t c, float value);

    // Row r for reading along it: the choice between the two forms is made once per row.
    class RowView {
    public:
        RowView(const float* wide, const Code* codes, const std::uint32_t* table)
            : wide_(wide), codes_(codes), table_(table) {}
        float operator[](std::size_t c) const {
            return wide_ ? wide_[c] : FixedPointValue(table_, codes_[c]);
        }

    private:
        const float* wide_;
        const Code* codes_;
        const std::uint32_t* table_;
    };
    RowView Row(std::size_t r) const {
        return wide_[r] ? RowView(Floats() + r * size_, nullptr, nullptr)
                        : RowView(nullptr, Codes() + r * size_, Table());
    }

    // Row r's codes; nullptr when the row is kept as floats.
    const Code* CodesOfRow(std::size_t r) const { return wide_[r] ? nullptr : Codes() + r * size_; }

    // Row r as floats: the row itself when it is kept as floats, else decoded into scratch.
    const float* RowValues(std::size_t r, std::vector<float>& scratch) const;

    bool operator==(const CorrelationMatrix& other) const;

    // For the reader, which fills rows from several threads, each row from one thread: the
    // two-byte row r, and the switch of row r to floats, its first filled codes converted.
    Code* CodedRow(std::size_t r) { return Codes() + r * size_; }
    float* WidenRow(std::size_t r, std::size_t filled);

    // The code of value, when it has one.
    static std::optional<Code> Encode(float value);
    static float Decode(Code code) { return FixedPointValue(Table(), code); }

private:
    // The values of the codes' magnitudes, fetched once rather than at every decoding.
    static const std::uint32_t* Table() { return kTable; }
    static const std::uint32_t* const kTable;
    Code* Codes() const { return static_cast<Code*>(codes_.Data()); }
    float* Floats() const { return static_cast<float*>(floats_.Data()); }

    std::size_t size_ = 0;
    // Both blocks are fresh memory whose pages cost nothing until a row is written in them.
    FreshMemory codes_;
    FreshMemory floats_;
    // Which rows are kept as floats; one byte each, so threads filling rows do not share any.
    std::vector<std::uint8_t> wide_;
};

} // namespace tessaly
