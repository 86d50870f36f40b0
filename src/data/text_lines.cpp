// The data files' line rule and the byte-order mark.
#include "data/text_lines.h"

#include <cstring>

namespace tessaly {

std::string_view StripByteOrderMark(std::string_view text) {
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    return text;
}

std::string_view StripTrailingLineEnds(std::string_view text) {
    // A text made only of CR and LF has no other character to find, so npos gives an empty view.
    // For "a\r\n\n" last is 0 and "a" remains.
    const std::size_t last = text.find_last_not_of("\r\n");
    return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

std::string_view LineCursor::Next() {
    const std::size_t start = position_;
    std::size_t end = start;
    while (end < text_.size() && text_[end] != '\r' && text_[end] != '\n')
        ++end;
    // CR LF is skipped as one line end, so no empty line appears between the two. A last line
    // without an end leaves position_ at the size, which makes AtEnd() true.
    position_ = end < text_.size() ? SkipLineEnd(text_, end) : end;
    return text_.substr(start, end - start);
}

// Must split lines exactly as Next() does, but leaves position_ alone.
std::size_t LineCursor::CountRemaining() const {
    std::size_t lines = 0;
    std::size_t at = position_;
    while (at < text_.size()) {
        ++lines;
        const char* data = text_.data();
        std::size_t end = at;
        // Most files end their lines with LF; memchr finds those quickly, a CR before it wins.
        const void* lf = std::memchr(data + at, '\n', text_.size() - at);
        const std::size_t lfAt =
            lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - data) : text_.size();
        // The search for CR stops at the LF found.
        const void* cr = std::memchr(data + at, '\r', lfAt - at);
        end = cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - data) : lfAt;
        at = end < text_.size() ? SkipLineEnd(text_, end) : end;
    }
    return lines;
}

} // namespace tessaly
