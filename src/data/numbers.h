#pragma once

// Reading and showing numbers.

#include <string>
#include <string_view>

namespace tessaly {

// The one rule for reading numbers from text and the one format for showing them.
// Both use the decimal separator taken once from the user's locale at start-up. The reading, with
// the short roads the file readers take, lives in number_reading.h.

void SetDecimalSeparator(char separator);
char DecimalSeparator();

// Reads a number: the first decimal separator counts as ".", characters 0..32 around it are
// trimmed, and the rest must be [+-]digits[.digits][(e|E)[+-]digits] shorter than 256 characters.
// Throws ConversionError InvalidFloatText(text). The value is exact for every magnitude a
// 32-bit float can hold; one too small for any float reads as zero, one too large for a float
// as infinity, without scaling through thousands of steps.
long double ReadNumber(std::string_view text);

// "\"<text>\" is an invalid float", the text shortened as QuoteField does.
std::string InvalidFloatText(std::string_view text);

// The same rule without an exception or an allocation: false when the text is not a number.
bool TryReadNumber(std::string_view text, long double& value);

inline constexpr const char* kFloatOverflow = "Floating point overflow";

// Stores a read value as a 32-bit float, rounding to nearest; false when it does not fit.
bool FitsSingle(long double value, float& stored);

// FitsSingle, throwing TessalyError kFloatOverflow when the value does not fit.
float ToSingle(long double value);

// ReadNumber then ToSingle.
float ReadSingle(std::string_view text);

// "%7.3f" with ties away from zero on the exact value, "-" kept for negatives that round to
// zero, the locale's decimal separator, left padding with blanks to seven characters.
std::string FormatNumber(float value);

// The value with 0 to 4 decimals and "." for files and scripts, rounded half away from zero,
// without padding; a negative value that rounds to zero is written without its sign.
std::string FormatPlain(float value, int decimals);

// FormatPlain with the locale's decimal separator, for short figures on screen.
std::string FormatShown(float value, int decimals);

} // namespace tessaly
