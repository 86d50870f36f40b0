// Counting delimiters and cutting lines into fields.
#include "data/text_fields.h"

#include <algorithm>

namespace tessaly {

std::int32_t CountDelimiter(std::string_view text, std::string_view delimiter) {
    if (delimiter.size() != 1)
        return 0;
    std::int32_t count = 0;
    for (char c : text)
        if (c == delimiter[0])
            ++count;
    return count;
}

std::vector<std::string> Split(std::string_view text, std::string_view delimiter) {
    const std::vector<std::string_view> views = SplitViews(text, delimiter);
    return {views.begin(), views.end()};
}

std::vector<std::string_view> SplitViews(std::string_view text, std::string_view delimiter) {
    std::vector<std::string_view> fields;
    if (delimiter.size() != 1) {
        // A delimiter that is not one character never matches.
        if (!text.empty())
            fields.push_back(text);
        return fields;
    }
    fields.reserve(static_cast<std::size_t>(CountDelimiter(text, delimiter)) + 1);
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(delimiter[0], start);
        if (end == std::string_view::npos) {
            fields.emplace_back(text.substr(start));
            break;
        }
        fields.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (fields.back().empty())
        fields.pop_back();
    return fields;
}

std::string ShortenedField(std::string_view text) {
    constexpr std::size_t kShown = 40;
    // A message is C text: it would end at a NUL byte, so the quote is cut there.
    const std::size_t nul = text.find('\0');
    if (text.size() <= kShown && nul == std::string_view::npos)
        return std::string(text);
    std::size_t cut = std::min(kShown, nul);
    // Not inside a UTF-8 sequence: back to the byte that starts it.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return std::string(text.substr(0, cut)) + "...";
}

std::string QuoteField(std::string_view text) {
    return "\"" + ShortenedField(text) + "\"";
}

std::string CleanField(std::string text) {
    for (char& c : text)
        if (c == '\t' || c == '\r' || c == '\n')
            c = ' ';
    return text;
}

} // namespace tessaly
