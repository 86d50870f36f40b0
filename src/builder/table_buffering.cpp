// Reading a descriptor table's text in pieces of whole lines, the next piece read ahead while
// the one before is parsed.
#include "builder/table_reader.h"

#include "data/errors.h"
#include "data/file_access.h"

#include <algorithm>
#include <cstring>

namespace tessaly {

namespace {

// Text read at a time: large enough for efficient parsing on every thread, small enough that
// the buffers stay far below the memory of a large table.
constexpr std::size_t kChunkBytes = std::size_t{16} << 20;

} // namespace

void TableReader::open() {
    if (file_ != nullptr)
        std::fclose(file_);
    file_ = nullptr;
    // The table is read twice: a FIFO or a device would block or could not be read again.
    if (Files().IsFile(path_) && !Files().IsRegularFile(path_))
        throw TessalyError(path_ + ": the table is not a regular file");
    file_ = std::fopen(path_.c_str(), "rb");
    if (file_ == nullptr || std::fseek(file_, 0, SEEK_END) != 0)
        throw TessalyError(path_ + ": the table cannot be read");
    const long size = std::ftell(file_);
    std::rewind(file_);
    total_ = size > 0 ? static_cast<std::uint64_t>(size) : 0;
}

void TableReader::waitForReadAhead() {
    if (!ahead_.valid())
        return;
    try {
        ahead_.get();
    } catch (...) {
        // Nobody asks for these lines any more.
    }
}

// Keeps room for size bytes.
void TableReader::Buffer::Reserve(std::size_t size) {
    if (size <= capacity)
        return;
    // Room for the incomplete line a piece starts with, so that buffers are allocated once.
    const std::size_t grown = size + size / 4;
    auto bigger = std::make_unique_for_overwrite<char[]>(grown);
    if (used > 0)
        std::memcpy(bigger.get(), bytes.get(), used);
    bytes = std::move(bigger);
    capacity = grown;
}

// Reads the text that follows tail (the unconsumed end of the last piece, copied first) into
// buffer, up to at least one complete line, and cuts it into lines. Empty lines are skipped;
// LF ends lines (a CR before it is dropped), and CR does in a text without any LF. Runs on its
// own thread while the piece before is parsed: it alone moves through the file.
TableReader::Piece TableReader::load(Buffer& buffer, const char* tail, std::size_t tailSize) {
    Piece piece;
    const char* text = nullptr;
    std::size_t size = 0;
    if (path_.empty()) {
        text = text_.data();
        size = text_.size();
    } else {
        // The tail is the other buffer's, or this one's when a piece held only empty lines.
        if (tail >= buffer.bytes.get() && tail < buffer.bytes.get() + buffer.capacity) {
            std::memmove(buffer.bytes.get(), tail, tailSize);
        } else {
            buffer.used = 0;
            buffer.Reserve(tailSize + kChunkBytes);
            if (tailSize > 0)
                std::memcpy(buffer.bytes.get(), tail, tailSize);
        }
        buffer.used = tailSize;
        // Read until the buffer holds a complete line.
        std::size_t want = kChunkBytes;
        for (;;) {
            buffer.Reserve(buffer.used + want);
            const std::size_t got = std::fread(buffer.bytes.get() + buffer.used, 1, want, file_);
            if (got < want && std::ferror(file_))
                throw TessalyError(path_ + ": the table cannot be read");
            const char* const fresh = buffer.bytes.get() + buffer.used;
            buffer.used += got;
            piece.more = got == want;
            if (!piece.more || std::memchr(fresh, endChar_, got) ||
                (first_ && std::memchr(fresh, '\r', got)))
                break;
            want *= 2; // a line longer than a piece
        }
        text = buffer.bytes.get();
        size = buffer.used;
    }
    if (first_) {
        first_ = false;
        rules_.format = DetectTableFormat(std::string_view(text, std::min(size, kChunkBytes)),
                                          options_.delimiter, fileName_);
        if (options_.decimalComma)
            rules_.format.decimalComma = *options_.decimalComma;
        rules_.missing = options_.missing;
        for (std::string& code : rules_.missing)
            for (char& c : code)
                c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        endChar_ = std::memchr(text, '\n', size) ? '\n' : '\r';
        text += rules_.format.bomBytes;
        size -= rules_.format.bomBytes;
        piece.consumed += rules_.format.bomBytes;
    }
    // Complete lines only, unless the text ends here.
    std::size_t usable = size;
    if (piece.more) {
        const char* last = static_cast<const char*>(memrchr(text, endChar_, size));
        usable = last ? static_cast<std::size_t>(last - text) + 1 : 0;
    }
    const char* p = text;
    const char* const end = text + usable;
    while (p < end) {
        const void* found = std::memchr(p, endChar_, static_cast<std::size_t>(end - p));
        const char* lineEnd = found ? static_cast<const char*>(found) : end;
        const char* contentEnd = lineEnd;
        if (contentEnd > p && contentEnd[-1] == '\r')
            --contentEnd;
        const char* q = p;
        while (q < contentEnd && (*q == ' ' || *q == '\t'))
            ++q;
        if (q < contentEnd)
            piece.lines.push_back({p, contentEnd, nextLine_});
        ++nextLine_;
        p = found ? lineEnd + 1 : end;
    }
    piece.consumed += usable;
    piece.tail = end;
    piece.tailSize = size - usable;
    return piece;
}

// The next piece's lines, its read started ahead at once: empty when the text has no more.
std::vector<TableReader::Line> TableReader::fill() {
    while (ahead_.valid()) {
        Piece piece = ahead_.get();
        current_ ^= 1;
        consumed_ += piece.consumed;
        if (piece.more)
            readAhead(piece);
        if (!piece.lines.empty())
            return std::move(piece.lines);
    }
    return {};
}

void TableReader::readAhead(const Piece& last) {
    Buffer& next = buffers_[current_ ^ 1];
    ahead_ =
        std::async(std::launch::async, [this, &next, tail = last.tail, tailSize = last.tailSize] {
            return load(next, tail, tailSize);
        });
}

} // namespace tessaly
