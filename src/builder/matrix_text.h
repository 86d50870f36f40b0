#pragma once

// The matrix files' text, written fast: values with four decimals by exact integer arithmetic
// instead of a general conversion, rows formatted in parallel.

#include <cstddef>
#include <string>
#include <vector>

namespace tessaly {

// Appends value to text as FormatValue writes it: the exact binary value rounded to four
// decimals, ties to even, "." as decimal point, no "-0.0000"; values above 10^57, which
// FormatValue's buffer cannot hold, in full.
void AppendFourDecimals(double value, std::string& text);

// The same text written at out, which has FourDecimalsRoom(value) bytes; returns its end.
char* WriteFourDecimals(double value, char* out);
std::size_t FourDecimalsRoom(double value);

// A matrix file: size lines of size tab-separated values, CR LF line ends.
std::string FormatMatrixText(const std::vector<double>& matrix, std::size_t size);

} // namespace tessaly
