#pragma once

// Reading a correlation matrix file into a matrix of the descriptor list's size.

#include "data/correlation_matrix.h"
#include "data/errors.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace tessaly {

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

// The size of the pieces a matrix text is read in: a few of them stay in the processor's cache.
constexpr std::size_t kMatrixPieceBytes = std::size_t(1) << 20;

// Where a matrix text comes from: puts its next bytes, at most capacity, into buffer and returns
// how many, 0 at its end. May throw; the reading then fails with that failure.
using MatrixTextSource = std::function<std::size_t(char* buffer, std::size_t capacity)>;

// Reads a correlation matrix text: line r is row r, and its first count tab-separated fields
// (fields as Split cuts them) are the values of columns 0 to count - 1; further fields are not
// used. Each value is converted straight into its place, by the same rule and to the same
// 32-bit value as ReadSingle gives for the field's text.
// The text is taken from the source in pieces of whole lines of about pieceBytes, so that memory
// stays bounded by a few pieces whatever the length of a line: a line longer than a piece is
// read as it comes, its used fields converted as they arrive (one of up to 64 KiB is held) and
// the rest skipped unkept, so a bad field fails before the rest of its line is read; pieces are
// read by threads threads (0: one per processor thread) while the source is read on. When progress
// is given, the calling thread only reports: it calls progress with the number of rows read so far
// every 20 ms while others read, and once more with count when all rows are read; when it returns
// false the reading stops there and nothing is returned. Empty lines at the very end are ignored.
// Throws MatrixValueError for the first field that is not a number or too large, or
// MatrixShapeError, as a reading line by line would, or what the source threw, if that came first.
std::optional<CorrelationMatrix>
ReadMatrix(const MatrixTextSource& source, std::int32_t count,
           const std::function<bool(std::int32_t)>& progress = nullptr, unsigned threads = 0,
           std::size_t pieceBytes = kMatrixPieceBytes);

// The same for a text in memory.
std::optional<CorrelationMatrix>
ReadMatrix(std::string_view contents, std::int32_t count,
           const std::function<bool(std::int32_t)>& progress = nullptr, unsigned threads = 0);

} // namespace tessaly
