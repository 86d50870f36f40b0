#pragma once

// Reading a correlation matrix file into a matrix of the descriptor list's size.

#include "data/correlation_matrix.h"
#include "data/errors.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

// A fault of a matrix file that its message describes, with the line where it lies.
class MatrixFileError : public TessalyError {
public:
    using TessalyError::TessalyError;
};

// A matrix file whose shape does not fit the descriptor list: a line with too few fields, or
// too few or too many lines. The message says what is wrong, with line and field counts.
class MatrixShapeError : public MatrixFileError {
public:
    using MatrixFileError::MatrixFileError;
};

// A value that is not a number or does not fit a 32-bit float: "Line 3, field 2: " and the
// conversion's text, or "\"<text>\" is too large", the text shortened.
class MatrixValueError : public MatrixFileError {
public:
    using MatrixFileError::MatrixFileError;
};

// Reads a correlation matrix text: line r is row r, and its first count tab-separated fields
// (fields as Split cuts them) are the values of columns 0 to count - 1; further fields are not
// used. Each value is converted straight into its place, by the same rule and to the same
// 32-bit value as ReadSingle gives for the field's text.
// Large texts are read by threads threads (0: one per processor thread). When progress is given,
// the calling thread only reports: it calls progress with the number of rows read so far every 20
// ms while the others read, and once more with count when all rows are read; when it returns false
// the reading stops there and nothing is returned. Empty lines at the very end are ignored. Throws
// MatrixValueError for the first field that is not a number or too large, or MatrixShapeError, as a
// reading line by line would.
std::optional<CorrelationMatrix>
ReadMatrix(std::string_view contents, std::int32_t count,
           const std::function<bool(std::int32_t)>& progress = nullptr, unsigned threads = 0);
