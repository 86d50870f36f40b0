/*
 * Cuts text into fields at a one-character delimiter, counting the delimiters first to size the
 * result.
 */
#include "data/VarObject.h"

std::int32_t CountDelimiter(std::string_view Text, std::string_view Delimiter) {
    if (Delimiter.size() != 1)
        return 0;
    std::int32_t count = 0;
    for (char c : Text)
        if (c == Delimiter[0])
            ++count;
    return count;
}

TVectorString Split(std::string_view Text, std::string_view Delimiter) {
    TVectorString fields;
    if (Delimiter.size() != 1) {
        // A delimiter that is not one character never matches.
        if (!Text.empty())
            fields.emplace_back(Text);
        return fields;
    }
    // One field more than delimiters is the most there can be, so the vector does not grow again.
    fields.reserve(static_cast<std::size_t>(CountDelimiter(Text, Delimiter)) + 1);
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = Text.find(Delimiter[0], start);
        if (end == std::string_view::npos) {
            fields.emplace_back(Text.substr(start));
            break;
        }
        fields.emplace_back(Text.substr(start, end - start));
        start = end + 1;
    }
    // The loop has added at least one field, so back() is valid. "a,b,," keeps "a", "b" and one
    // empty field.
    if (fields.back().empty())
        fields.pop_back();
    return fields;
}
