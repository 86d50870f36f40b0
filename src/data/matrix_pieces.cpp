// A matrix text read on several threads: pieces of whole lines cut, counted and converted.
#include "data/matrix_pieces.h"

#include "data/matrix_fields.h"
#include "data/numbers.h"
#include "data/text_lines.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>

namespace tessaly {

namespace {

// Each piece is read by one thread, and the line count of each is known before any thread reads
// it, so no line is counted twice. The smallest piece still sees a whole byte-order mark.
constexpr std::size_t kSmallestPiece = 16;
constexpr std::size_t kNoLine = static_cast<std::size_t>(-1);
// The longest field of a line longer than a piece that is held to be converted; a number
// longer than that is no correlation.
constexpr std::size_t kLongestField = std::size_t(64) << 10;

} // namespace

void MatrixPieceReading::Buffer::Grow(std::size_t used) {
    std::unique_ptr<char[]> larger(new char[capacity * 2]);
    std::memcpy(larger.get(), data.get(), used);
    data = std::move(larger);
    capacity *= 2;
}

MatrixPieceReading::MatrixPieceReading(const MatrixTextSource& source, std::int32_t count,
                                       CorrelationMatrix& matrix, unsigned workers,
                                       std::size_t pieceBytes)
    : source_(source), count_(count), matrix_(matrix), workers_(workers),
      pieceBytes_(std::max(pieceBytes, kSmallestPiece)), buffersLeft_(workers + 2),
      failedLine_(kNoLine) {}

MatrixPieceReading::~MatrixPieceReading() {
    JoinWorkers();
}

void MatrixPieceReading::Produce() {
    try {
        produce();
    } catch (...) {
        fail(lines_, std::current_exception());
    }
    {
        const std::lock_guard lock(mutex_);
        produced_ = true;
    }
    changed_.notify_all();
    work();
}

void MatrixPieceReading::JoinWorkers() {
    for (std::thread& worker : threads_)
        worker.join();
    threads_.clear();
}

void MatrixPieceReading::Abandon() {
    abandoned_.store(true);
    changed_.notify_all();
}

void MatrixPieceReading::ThrowFailure() const {
    if (failure_)
        std::rethrow_exception(failure_);
    if (!abandoned_ && lines_ != static_cast<std::size_t>(count_))
        throw MatrixShapeError(MatrixLineCountMessage(lines_, count_));
}

bool MatrixPieceReading::stopped(std::size_t line) const {
    return abandoned_.load(std::memory_order_relaxed) ||
           failedLine_.load(std::memory_order_relaxed) < line;
}

void MatrixPieceReading::fail(std::size_t line, std::exception_ptr failure) {
    {
        const std::lock_guard lock(mutex_);
        if (line < failedLine_.load()) {
            failedLine_.store(line);
            failure_ = std::move(failure);
        }
    }
    changed_.notify_all();
}

std::unique_ptr<MatrixPieceReading::Buffer> MatrixPieceReading::takeBuffer() {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (!free_.empty()) {
            std::unique_ptr<Buffer> buffer = std::move(free_.back());
            free_.pop_back();
            return buffer;
        }
        if (buffersLeft_ > 0) {
            --buffersLeft_;
            lock.unlock();
            return std::make_unique<Buffer>(pieceBytes_);
        }
        // Every buffer is taken: rather than wait, the producer reads a waiting piece.
        if (!ready_.empty()) {
            Piece piece = std::move(ready_.front());
            ready_.pop_front();
            lock.unlock();
            read(piece);
            return std::move(piece.buffer);
        }
        changed_.wait(lock);
    }
}

void MatrixPieceReading::giveBack(std::unique_ptr<Buffer> buffer) {
    {
        const std::lock_guard lock(mutex_);
        free_.push_back(std::move(buffer));
    }
    changed_.notify_all();
}

void MatrixPieceReading::hand(Piece piece, bool last) {
    {
        const std::lock_guard lock(mutex_);
        ready_.push_back(std::move(piece));
    }
    changed_.notify_one();
    // A text of one piece is read by the producer alone.
    if (!last && threads_.empty())
        startWorkers();
}

void MatrixPieceReading::startWorkers() {
    for (unsigned k = 0; k < workers_; ++k) {
        try {
            threads_.emplace_back([this] { work(); });
        } catch (const std::system_error&) {
            break; // no thread to spare: the producer reads the pieces itself
        }
    }
}

// Fills buffer from used up to its capacity or the end of the source.
bool MatrixPieceReading::fill(Buffer& buffer, std::size_t& used) {
    while (used < buffer.capacity) {
        const std::size_t got = source_(buffer.data.get() + used, buffer.capacity - used);
        if (got == 0)
            return true;
        used += got;
    }
    return false;
}

void MatrixPieceReading::produce() {
    std::unique_ptr<Buffer> buffer = takeBuffer();
    std::size_t used = 0;
    bool first = true;
    while (!stopped(lines_)) {
        const bool end = fill(*buffer, used);
        std::string_view text(buffer->data.get(), used);
        if (first) {
            const std::string_view rest = StripByteOrderMark(text);
            std::memmove(buffer->data.get(), rest.data(), rest.size());
            used = rest.size();
            text = std::string_view(buffer->data.get(), used);
            first = false;
        }
        if (blankLines_ > 0 && text.find_first_not_of("\r\n") != std::string_view::npos)
            countBlankLines();
        std::size_t cut = 0;
        if (end) {
            // Empty lines at the very end are no lines.
            cut = StripTrailingLineEnds(text).size();
        } else {
            // The last line may go on in the source: it and the line ends after it wait
            // for the next piece, so that a piece always ends with a line end.
            const std::size_t lastText = text.find_last_not_of("\r\n");
            const std::size_t lineEnd = lastText == std::string_view::npos
                                            ? std::string_view::npos
                                            : text.find_last_of("\r\n", lastText);
            if (lastText == std::string_view::npos) {
                skipBlankRun(*buffer, used);
                continue;
            }
            if (lineEnd == std::string_view::npos) {
                // A line longer than a piece is read as it comes, never held whole.
                if (!streamLine(*buffer, used))
                    break;
                continue;
            }
            cut = lineEnd + 1;
        }
        const std::size_t lines = LineCursor(text.substr(0, cut)).CountRemaining();
        std::unique_ptr<Buffer> next;
        if (!end) {
            next = takeBuffer();
            while (next->capacity < used - cut)
                next->Grow(0);
            std::memcpy(next->data.get(), buffer->data.get() + cut, used - cut);
        }
        Piece piece{std::move(buffer), cut, lines_};
        lines_ += lines;
        if (cut > 0)
            hand(std::move(piece), end);
        else
            giveBack(std::move(piece.buffer));
        if (end)
            return;
        used -= cut;
        buffer = std::move(next);
    }
    giveBack(std::move(buffer));
}

// A buffer full of line ends: empty lines, or the text's last line ends. They are counted
// and dropped; a CR at the end is kept, as an LF may follow it.
void MatrixPieceReading::skipBlankRun(Buffer& buffer, std::size_t& used) {
    const std::size_t kept = buffer.data[used - 1] == '\r' ? 1 : 0;
    blankLines_ += LineCursor(std::string_view(buffer.data.get(), used - kept)).CountRemaining();
    std::memmove(buffer.data.get(), buffer.data.get() + used - kept, kept);
    used = kept;
}

// Empty lines followed by more text are lines: the first of them in the matrix is too short.
void MatrixPieceReading::countBlankLines() {
    if (lines_ < static_cast<std::size_t>(count_))
        fail(lines_, std::make_exception_ptr(TooFewMatrixFields(lines_ + 1, 0, count_)));
    lines_ += blankLines_;
    blankLines_ = 0;
}

// Reads the line at the start of buffer, longer than the buffer, as the source gives it:
// the fields used are converted as they arrive, the rest of the line is skipped without
// being kept. On return the buffer holds the text after the line's end. False when the
// reading stopped.
bool MatrixPieceReading::streamLine(Buffer& buffer, std::size_t& used) {
    const std::size_t line = lines_;
    if (stopped(line))
        return false;
    std::size_t at = 0;
    bool end = false;
    const auto dropRead = [&] {
        std::memmove(buffer.data.get(), buffer.data.get() + at, used - at);
        used -= at;
        at = 0;
    };
    if (line < static_cast<std::size_t>(count_)) {
        try {
            MatrixRowWriter writer(matrix_, line, line + 1);
            for (std::int32_t column = 0; column < count_; ++column) {
                for (;;) {
                    const char* p = buffer.data.get();
                    const void* tab = std::memchr(p + at, '\t', used - at);
                    const char* stop =
                        FindMatrixLineEnd(p + at, tab ? static_cast<const char*>(tab) : p + used);
                    if (stop < p + used || end)
                        break;
                    // The field goes on past the buffer.
                    if (at > 0) {
                        dropRead();
                    } else if (used == buffer.capacity) {
                        if (buffer.capacity >= kLongestField)
                            throw MatrixValueError(MatrixFieldPlace(line + 1, column) +
                                                   InvalidFloatText(std::string_view(
                                                       p, std::min<std::size_t>(used, 64))));
                        buffer.Grow(used);
                    }
                    end = fill(buffer, used);
                }
                const char* p = buffer.data.get();
                if (at == used || IsMatrixLineEnd(p[at]))
                    writer.TooFewFields(column, count_);
                at = static_cast<std::size_t>(writer.Field(p + at, p + used, column) - p);
                if (at < used && p[at] == '\t')
                    ++at;
            }
            rowsRead_.fetch_add(1, std::memory_order_relaxed);
        } catch (...) {
            fail(line, std::current_exception());
            return false;
        }
    }
    // Further fields are not used, nor kept.
    for (;;) {
        const char* p = buffer.data.get();
        at = static_cast<std::size_t>(FindMatrixLineEnd(p + at, p + used) - p);
        if (at < used || end)
            break;
        used = at = 0;
        end = fill(buffer, used);
    }
    ++lines_;
    dropRead();
    // A CR may be the first of a CR LF pair whose LF is still to come.
    if (used == 1 && buffer.data[0] == '\r' && !end)
        end = fill(buffer, used);
    if (used > 0) {
        at = SkipLineEnd(std::string_view(buffer.data.get(), used), 0);
        dropRead();
    }
    return true;
}

void MatrixPieceReading::work() {
    for (;;) {
        Piece piece;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return !ready_.empty() || produced_ || Abandoned(); });
            if (ready_.empty())
                return;
            piece = std::move(ready_.front());
            ready_.pop_front();
        }
        read(piece);
        giveBack(std::move(piece.buffer));
    }
}

// The piece's rows into the matrix; rows past the matrix's size are only counted.
void MatrixPieceReading::read(const Piece& piece) {
    const std::string_view text(piece.buffer->data.get(), piece.bytes);
    std::size_t position = 0;
    std::size_t line = piece.firstLine;
    try {
        while (position < text.size() && line < static_cast<std::size_t>(count_)) {
            if (stopped(line))
                return;
            ReadMatrixRow(text, position, count_, line + 1, matrix_, line);
            ++line;
            rowsRead_.fetch_add(1, std::memory_order_relaxed);
        }
    } catch (...) {
        fail(line, std::current_exception());
    }
}

} // namespace tessaly
