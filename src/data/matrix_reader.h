#pragma once

// Reading a correlation matrix file into a matrix of the descriptor list's size.

#include "data/correlation_matrix.h"
#include "data/errors.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

// A matrix file whose shape does not fit the descriptor list: a line with too few fields, or
// too few or too many lines. The message says what is wrong, with line and field counts.
class MatrixShapeError : public TessalyError {
public:
    using TessalyError::TessalyError;
};

// Reads a correlation matrix text: line r is row r, and its first count tab-separated fields
// (fields as Split cuts them) are the values of columns 0 to count - 1; further fields are not
// used. Each value is converted straight into its place, by the same rule and to the same
// 32-bit value as ReadSingle gives for the field's text.
// afterRow runs after every row read; when it returns false the reading stops there and nothing
// is returned. Throws the conversion error of the first field that is not a number,
// "Floating point overflow", or MatrixShapeError.
std::optional<CorrelationMatrix> ReadMatrix(std::string_view contents, std::int32_t count,
                                            const std::function<bool()>& afterRow = nullptr);
