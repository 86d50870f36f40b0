#pragma once

// A matrix text's lines into the matrix's rows, field by field, and the texts of their faults.

#include "data/correlation_matrix.h"
#include "data/matrix_reader.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tessaly {

inline bool IsMatrixLineEnd(char c) {
    return c == '\r' || c == '\n';
}

// "Line 3, field 2: ", for a field's fault.
std::string MatrixFieldPlace(std::size_t lineNumber, std::int32_t column);

// The fault of a line that holds fields fields where count are needed.
MatrixShapeError TooFewMatrixFields(std::size_t lineNumber, std::int32_t fields,
                                    std::int32_t count);

// The fault of a text of lines lines where count are needed.
std::string MatrixLineCountMessage(std::size_t lines, std::int32_t count);

// The first line end at or after p, or end.
const char* FindMatrixLineEnd(const char* p, const char* end);

// Converts the fields of one line, one at a time, into row row of the matrix. The row is kept
// in codes until a value without one comes; from there on it is kept as floats.
class MatrixRowWriter {
public:
    MatrixRowWriter(CorrelationMatrix& matrix, std::size_t row, std::size_t lineNumber);

    // Reads the field starting at p into column and returns where it ends: at a tab, a line end
    // or end. Throws MatrixValueError for a field that is not a number or too large.
    const char* Field(const char* p, const char* end, std::int32_t column);

    // The failure of a line that ends before column.
    [[noreturn]] void TooFewFields(std::int32_t column, std::int32_t count) const;

private:
    const char* readField(const char* p, const char* end, std::int32_t column, float& out) const;

    CorrelationMatrix& matrix_;
    std::size_t row_;
    std::size_t lineNumber_;
    char separator_;
    const std::uint32_t* fixedPoint_;
    CorrelationMatrix::Code* codes_;
    float* wide_ = nullptr;
};

// Reads the line at position of text into row row of the matrix (its first count fields; further
// fields are not used) and moves position past the line's end.
void ReadMatrixRow(std::string_view text, std::size_t& position, std::int32_t count,
                   std::size_t lineNumber, CorrelationMatrix& matrix, std::size_t row);

} // namespace tessaly
