#pragma once

// Lines of a data file.

#include <cstddef>
#include <string_view>

namespace tessaly {

// The data files' line rule: a line ends with CR LF, LF alone or CR alone; the last line may
// lack its end, and a line end after the last line does not make a further, empty line.
// Empty lines at the very end of a file (an editor's final line ends) are no lines at all.

// The text without a leading UTF-8 byte-order mark, which some editors write.
std::string_view StripByteOrderMark(std::string_view text);

// The text without the line ends at its very end, so without its trailing empty lines.
std::string_view StripTrailingLineEnds(std::string_view text);

// Hands out the lines of a text one at a time, without their line ends.
class LineCursor {
public:
    explicit LineCursor(std::string_view text) : text_(text) {}

    bool AtEnd() const { return position_ >= text_.size(); }
    // The next line; only when !AtEnd().
    std::string_view Next();
    // Where the next line starts.
    std::size_t Position() const { return position_; }
    // Number of lines from Position() to the end of the text.
    std::size_t CountRemaining() const;

private:
    std::string_view text_;
    std::size_t position_ = 0;
};

// Position just past the line end that starts at position (which holds CR or LF).
inline std::size_t SkipLineEnd(std::string_view text, std::size_t position) {
    if (text[position] == '\r' && position + 1 < text.size() && text[position + 1] == '\n')
        return position + 2;
    return position + 1;
}

} // namespace tessaly
