#include "data/text_fields.h"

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
    std::vector<std::string> fields;
    if (delimiter.size() != 1) {
        // A delimiter that is not one character never matches.
        if (!text.empty())
            fields.emplace_back(text);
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
