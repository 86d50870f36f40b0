#pragma once

#include "data/VarObject.h"
#include "data/errors.h"

#include <cstdint>
#include <functional>
#include <string_view>

// A matrix file whose shape does not fit the descriptor list: a line with too few fields, or
// too few or too many lines. The message says what is wrong, with line and field counts.
class MatrixShapeError : public TessalyError {
public:
    using TessalyError::TessalyError;
};

// Reads a correlation matrix text: line r is row r, and its first count tab-separated fields
// (fields as Split cuts them) are the values of columns 0 to count - 1; further fields are not
// used. rows is replaced by count rows, so no row of an earlier reading survives.
// Each value is converted straight into its place, by the same rule and to the same 32-bit
// value as ReadSingle gives for the field's text.
// afterRow runs after every row read; when it returns false the reading stops there and the
// function returns false. Throws the conversion error of the first field that is not a number,
// "Floating point overflow", or MatrixShapeError.
bool ReadMatrix(std::string_view contents, std::int32_t count, TMatrixSingle& rows,
                const std::function<bool()>& afterRow = nullptr);
