#pragma once

// Cutting a delimited line into its fields.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessaly {

// Number of characters of text equal to delimiter; 0 unless delimiter is one character.
std::int32_t CountDelimiter(std::string_view text, std::string_view delimiter);

// Cuts text at every delimiter character. One empty last field is dropped, so a line ending
// in a single delimiter has no trailing empty field and an empty text has no field at all.
std::vector<std::string> Split(std::string_view text, std::string_view delimiter);
// Split without copying the fields: views into text.
std::vector<std::string_view> SplitViews(std::string_view text, std::string_view delimiter);

// The text as a message quotes it: beyond 40 characters only the first 40 and "...", so that a
// huge field neither fills the message nor costs its size in memory; cut with "..." at a NUL
// byte too, where the message's text would end. Never inside a UTF-8 character.
std::string ShortenedField(std::string_view text);

// ShortenedField between double quotes.
std::string QuoteField(std::string_view text);

// The text as one field of a tab-separated line: tabs, CR and LF become blanks.
std::string CleanField(std::string text);

} // namespace tessaly
