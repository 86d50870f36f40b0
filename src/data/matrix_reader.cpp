// Reading a matrix file: rows on every core, progress polled, fields by the number rule.
#include "data/matrix_reader.h"

#include "data/descriptor_list.h"
#include "data/errors.h"
#include "data/fixed_point.h"
#include "data/numbers.h"
#include "data/text_fields.h"
#include "data/text_lines.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace tessaly {

namespace {

bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}
bool isFieldEnd(char c) {
    return c == '\t' || isLineEnd(c);
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Powers of ten as the number rule builds them; all are exact in extended precision.
constexpr long double kPowersOfTen[] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,
                                        1e7L,  1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L,
                                        1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L};
// Up to 19 digits fit a 64-bit integer, so they are accumulated exactly, as the rule does.
constexpr int kMaxFastDigits = 19;

// Short fractions after "0." ("0.5", "-0.25") are worked out once, by the same steps, and
// looked up; the builder's own form ("-0.1234") has a shorter road still (fixed_point.h).
constexpr int kTableDigits = 4;

struct FractionTable {
    std::vector<float> values[kTableDigits + 1];
    FractionTable() {
        std::uint64_t count = 1;
        for (int digits = 1; digits <= kTableDigits; ++digits) {
            count *= 10;
            values[digits].resize(count);
            for (std::uint64_t fraction = 0; fraction < count; ++fraction)
                values[digits][fraction] = static_cast<float>(
                    0.0L + static_cast<long double>(fraction) / kPowersOfTen[digits]);
        }
    }
};

const FractionTable& fractionTable() {
    static const FractionTable table;
    return table;
}

std::string fieldPlace(std::size_t lineNumber, std::int32_t column) {
    return "Line " + std::to_string(lineNumber) + ", field " + std::to_string(column + 1) + ": ";
}

// The field by the number rule itself, with the line and field in its failure.
float readRuleField(std::string_view field, std::size_t lineNumber, std::int32_t column) {
    long double value = 0.0L;
    if (!TryReadNumber(field, value))
        throw MatrixValueError(fieldPlace(lineNumber, column) + InvalidFloatText(field));
    float stored = 0.0f;
    if (!FitsSingle(value, stored))
        throw MatrixValueError(fieldPlace(lineNumber, column) + QuoteField(field) +
                               " is too large");
    return stored;
}

// Converts the field starting at p into out and returns where the field ends (at a tab, a line
// end or the end of the text). Plain fields ("12.5") take the short road below, which does the
// same extended-precision steps as ReadNumber; everything else goes through the rule itself.
const char* readField(const char* p, const char* end, char separator, const FractionTable& table,
                      std::size_t lineNumber, std::int32_t column, float& out) {
    const char* const start = p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    std::uint64_t whole = 0;
    int wholeDigits = 0;
    for (; p < end && isDigit(*p) && wholeDigits < kMaxFastDigits; ++p, ++wholeDigits)
        whole = whole * 10 + static_cast<std::uint64_t>(*p - '0');
    std::uint64_t fraction = 0;
    int fractionDigits = 0;
    if (p < end && (*p == '.' || *p == separator)) {
        ++p;
        for (; p < end && isDigit(*p) && fractionDigits < kMaxFastDigits; ++p, ++fractionDigits)
            fraction = fraction * 10 + static_cast<std::uint64_t>(*p - '0');
    }
    if (wholeDigits + fractionDigits > 0 && (p == end || isFieldEnd(*p))) {
        // Rounding to nearest is symmetric, so the sign can be applied after the rounding.
        if (whole == 0 && fractionDigits > 0 && fractionDigits <= kTableDigits) {
            const float magnitude = table.values[fractionDigits][fraction];
            out = negative ? -magnitude : magnitude;
            return p;
        }
        long double value = static_cast<long double>(whole);
        if (fractionDigits > 0)
            value += static_cast<long double>(fraction) / kPowersOfTen[fractionDigits];
        // Below 1e19 in magnitude: never too large for a 32-bit float.
        out = static_cast<float>(negative ? -value : value);
        return p;
    }
    while (p < end && !isFieldEnd(*p))
        ++p;
    out = readRuleField(std::string_view(start, static_cast<std::size_t>(p - start)), lineNumber,
                        column);
    return p;
}

MatrixShapeError tooFewFields(std::size_t lineNumber, std::int32_t fields, std::int32_t count) {
    return MatrixShapeError("Line " + std::to_string(lineNumber) + " holds " +
                            FieldCount(static_cast<std::size_t>(fields)) + ", " +
                            std::to_string(count) + " expected");
}

// Converts the fields of one line, one at a time, into row row of the matrix. The row is kept
// in codes until a value without one comes; from there on it is kept as floats.
class RowWriter {
public:
    RowWriter(CorrelationMatrix& matrix, std::size_t row, std::size_t lineNumber)
        : matrix_(matrix), row_(row), lineNumber_(lineNumber), separator_(DecimalSeparator()),
          table_(fractionTable()), fixedPoint_(FixedPointTable()), codes_(matrix.CodedRow(row)) {}

    // Reads the field starting at p into column and returns where it ends: at a tab, a line end
    // or end.
    const char* Field(const char* p, const char* end, std::int32_t column) {
        if (!wide_) {
            if (const char* fieldEnd = ReadFixedPointCode(p, end, separator_, codes_[column]))
                return fieldEnd;
            float value = 0.0f;
            p = readField(p, end, separator_, table_, lineNumber_, column, value);
            if (const auto code = CorrelationMatrix::Encode(value)) {
                codes_[column] = *code;
            } else {
                wide_ = matrix_.WidenRow(row_, static_cast<std::size_t>(column));
                wide_[column] = value;
            }
            return p;
        }
        const char* fieldEnd = ReadFixedPoint(p, end, separator_, fixedPoint_, wide_[column]);
        return fieldEnd ? fieldEnd
                        : readField(p, end, separator_, table_, lineNumber_, column, wide_[column]);
    }

    // The failure of a line that ends before column.
    [[noreturn]] void TooFewFields(std::int32_t column, std::int32_t count) const {
        throw tooFewFields(lineNumber_, column, count);
    }

private:
    CorrelationMatrix& matrix_;
    std::size_t row_;
    std::size_t lineNumber_;
    char separator_;
    const FractionTable& table_;
    const std::uint32_t* fixedPoint_;
    CorrelationMatrix::Code* codes_;
    float* wide_ = nullptr;
};

// The first line end at or after p, or end.
const char* findLineEnd(const char* p, const char* end) {
    while (p < end && !isLineEnd(*p)) {
        const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
        const char* lineFeed = lf ? static_cast<const char*>(lf) : end;
        const void* cr = std::memchr(p, '\r', static_cast<std::size_t>(lineFeed - p));
        p = cr ? static_cast<const char*>(cr) : lineFeed;
    }
    return p;
}

// Reads one line into row row of the matrix and moves position past the line's end.
void readRow(std::string_view text, std::size_t& position, std::int32_t count,
             std::size_t lineNumber, CorrelationMatrix& matrix, std::size_t row) {
    const char* const end = text.data() + text.size();
    const char* p = text.data() + position;
    RowWriter writer(matrix, row, lineNumber);
    for (std::int32_t column = 0; column < count; ++column) {
        // A field exists only where the line goes on: a tab at the very end of a line, like
        // Split, gives no further field.
        if (p == end || isLineEnd(*p))
            writer.TooFewFields(column, count);
        p = writer.Field(p, end, column);
        if (p < end && *p == '\t')
            ++p;
    }
    // Further fields are not used.
    p = findLineEnd(p, end);
    const std::size_t at = static_cast<std::size_t>(p - text.data());
    position = at < text.size() ? SkipLineEnd(text, at) : at;
}

std::string lineCountMessage(std::size_t lines, std::int32_t count) {
    return "The file holds " + std::to_string(lines) + (lines == 1 ? " line, " : " lines, ") +
           std::to_string(count) + " expected";
}

} // namespace

namespace {

// Each piece is read by one thread, and the line count of each is known before any thread reads
// it, so no line is counted twice. The smallest piece still sees a whole byte-order mark.
constexpr std::size_t kSmallestPiece = 16;
constexpr unsigned kMaxWorkers = 8;
// How often the calling thread reports progress while others read.
constexpr std::chrono::milliseconds kProgressInterval(20);
constexpr std::size_t kNoLine = static_cast<std::size_t>(-1);
// The longest field of a line longer than a piece that is held to be converted; a number
// longer than that is no correlation.
constexpr std::size_t kLongestField = std::size_t(64) << 10;

struct Buffer {
    std::unique_ptr<char[]> data;
    std::size_t capacity = 0;

    explicit Buffer(std::size_t bytes) : data(new char[bytes]), capacity(bytes) {}
    // Twice as large, keeping the first used bytes.
    void Grow(std::size_t used) {
        std::unique_ptr<char[]> larger(new char[capacity * 2]);
        std::memcpy(larger.get(), data.get(), used);
        data = std::move(larger);
        capacity *= 2;
    }
};

// Whole lines at the start of a buffer, the first of them line firstLine (from 0).
struct Piece {
    std::unique_ptr<Buffer> buffer;
    std::size_t bytes = 0;
    std::size_t firstLine = 0;
};

// One reading of a matrix text: a producer cuts the source into pieces of whole lines and
// counts them; workers convert pieces into rows. The few buffers go round between them, so
// memory stays bounded whatever the size of the text.
class PieceReading {
public:
    PieceReading(const MatrixTextSource& source, std::int32_t count, CorrelationMatrix& matrix,
                 unsigned workers, std::size_t pieceBytes)
        : source_(source), count_(count), matrix_(matrix), workers_(workers),
          pieceBytes_(std::max(pieceBytes, kSmallestPiece)), buffersLeft_(workers + 2) {}

    ~PieceReading() { JoinWorkers(); }
    PieceReading(const PieceReading&) = delete;
    PieceReading& operator=(const PieceReading&) = delete;

    // Cuts the whole source into pieces, then helps to read them.
    void Produce() {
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

    void JoinWorkers() {
        for (std::thread& worker : threads_)
            worker.join();
        threads_.clear();
    }

    std::int32_t RowsRead() const { return rowsRead_.load(std::memory_order_relaxed); }
    void Abandon() {
        abandoned_.store(true);
        changed_.notify_all();
    }
    bool Abandoned() const { return abandoned_.load(); }

    // After the workers were joined: the first failure in the text, as one thread reading line
    // by line would meet it; then a count of lines other than the matrix's size.
    void ThrowFailure() const {
        if (failure_)
            std::rethrow_exception(failure_);
        if (!abandoned_ && lines_ != static_cast<std::size_t>(count_))
            throw MatrixShapeError(lineCountMessage(lines_, count_));
    }

private:
    bool stopped(std::size_t line) const {
        return abandoned_.load(std::memory_order_relaxed) ||
               failedLine_.load(std::memory_order_relaxed) < line;
    }

    void fail(std::size_t line, std::exception_ptr failure) {
        {
            const std::lock_guard lock(mutex_);
            if (line < failedLine_.load()) {
                failedLine_.store(line);
                failure_ = std::move(failure);
            }
        }
        changed_.notify_all();
    }

    std::unique_ptr<Buffer> takeBuffer() {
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

    void giveBack(std::unique_ptr<Buffer> buffer) {
        {
            const std::lock_guard lock(mutex_);
            free_.push_back(std::move(buffer));
        }
        changed_.notify_all();
    }

    void hand(Piece piece, bool last) {
        {
            const std::lock_guard lock(mutex_);
            ready_.push_back(std::move(piece));
        }
        changed_.notify_one();
        // A text of one piece is read by the producer alone.
        if (!last && threads_.empty())
            startWorkers();
    }

    void startWorkers() {
        for (unsigned k = 0; k < workers_; ++k) {
            try {
                threads_.emplace_back([this] { work(); });
            } catch (const std::system_error&) {
                break; // no thread to spare: the producer reads the pieces itself
            }
        }
    }

    // Fills buffer from used up to its capacity or the end of the source.
    bool fill(Buffer& buffer, std::size_t& used) {
        while (used < buffer.capacity) {
            const std::size_t got = source_(buffer.data.get() + used, buffer.capacity - used);
            if (got == 0)
                return true;
            used += got;
        }
        return false;
    }

    void produce() {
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
    void skipBlankRun(Buffer& buffer, std::size_t& used) {
        const std::size_t kept = buffer.data[used - 1] == '\r' ? 1 : 0;
        blankLines_ +=
            LineCursor(std::string_view(buffer.data.get(), used - kept)).CountRemaining();
        std::memmove(buffer.data.get(), buffer.data.get() + used - kept, kept);
        used = kept;
    }

    // Empty lines followed by more text are lines: the first of them in the matrix is too short.
    void countBlankLines() {
        if (lines_ < static_cast<std::size_t>(count_))
            fail(lines_, std::make_exception_ptr(tooFewFields(lines_ + 1, 0, count_)));
        lines_ += blankLines_;
        blankLines_ = 0;
    }

    // Reads the line at the start of buffer, longer than the buffer, as the source gives it:
    // the fields used are converted as they arrive, the rest of the line is skipped without
    // being kept. On return the buffer holds the text after the line's end. False when the
    // reading stopped.
    bool streamLine(Buffer& buffer, std::size_t& used) {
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
                RowWriter writer(matrix_, line, line + 1);
                for (std::int32_t column = 0; column < count_; ++column) {
                    for (;;) {
                        const char* p = buffer.data.get();
                        const void* tab = std::memchr(p + at, '\t', used - at);
                        const char* stop =
                            findLineEnd(p + at, tab ? static_cast<const char*>(tab) : p + used);
                        if (stop < p + used || end)
                            break;
                        // The field goes on past the buffer.
                        if (at > 0) {
                            dropRead();
                        } else if (used == buffer.capacity) {
                            if (buffer.capacity >= kLongestField)
                                throw MatrixValueError(fieldPlace(line + 1, column) +
                                                       InvalidFloatText(std::string_view(
                                                           p, std::min<std::size_t>(used, 64))));
                            buffer.Grow(used);
                        }
                        end = fill(buffer, used);
                    }
                    const char* p = buffer.data.get();
                    if (at == used || isLineEnd(p[at]))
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
            at = static_cast<std::size_t>(findLineEnd(p + at, p + used) - p);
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

    void work() {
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
    void read(const Piece& piece) {
        const std::string_view text(piece.buffer->data.get(), piece.bytes);
        std::size_t position = 0;
        std::size_t line = piece.firstLine;
        try {
            while (position < text.size() && line < static_cast<std::size_t>(count_)) {
                if (stopped(line))
                    return;
                readRow(text, position, count_, line + 1, matrix_, line);
                ++line;
                rowsRead_.fetch_add(1, std::memory_order_relaxed);
            }
        } catch (...) {
            fail(line, std::current_exception());
        }
    }

    const MatrixTextSource& source_;
    const std::int32_t count_;
    CorrelationMatrix& matrix_;
    const unsigned workers_;
    const std::size_t pieceBytes_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::unique_ptr<Buffer>> free_;
    std::deque<Piece> ready_;
    unsigned buffersLeft_;
    bool produced_ = false;
    std::exception_ptr failure_;
    std::atomic<std::size_t> failedLine_{kNoLine};
    std::atomic<bool> abandoned_{false};
    std::atomic<std::int32_t> rowsRead_{0};
    std::size_t lines_ = 0;      // lines cut so far; the producer's own
    std::size_t blankLines_ = 0; // empty lines dropped since, which text may still follow
    std::vector<std::thread> threads_;
};

} // namespace

std::optional<CorrelationMatrix> ReadMatrix(const MatrixTextSource& source, std::int32_t count,
                                            const std::function<bool(std::int32_t)>& progress,
                                            unsigned threads, std::size_t pieceBytes) {
    CorrelationMatrix matrix(static_cast<std::size_t>(count));
    // Asked once: the C library reads a file of the system's for it.
    static const unsigned kProcessorThreads = std::thread::hardware_concurrency();
    const unsigned processors = threads ? threads : kProcessorThreads;
    const unsigned workers = processors <= 1 ? 0 : std::min(processors, kMaxWorkers);
    PieceReading reading(source, count, matrix, workers, pieceBytes);
    if (!progress) {
        reading.Produce();
        reading.JoinWorkers();
    } else {
        // The calling thread only reports, while another one produces.
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false;
        std::thread producer([&] {
            reading.Produce();
            reading.JoinWorkers();
            const std::lock_guard lock(mutex);
            done = true;
            finished.notify_one();
        });
        std::unique_lock lock(mutex);
        while (!finished.wait_for(lock, kProgressInterval, [&] { return done; })) {
            lock.unlock();
            if (!reading.Abandoned() && !progress(reading.RowsRead()))
                reading.Abandon();
            lock.lock();
        }
        lock.unlock();
        producer.join();
    }
    reading.ThrowFailure();
    if (reading.Abandoned())
        return std::nullopt;
    if (progress && !progress(count))
        return std::nullopt;
    return matrix;
}

std::optional<CorrelationMatrix> ReadMatrix(std::string_view contents, std::int32_t count,
                                            const std::function<bool(std::int32_t)>& progress,
                                            unsigned threads) {
    std::size_t at = 0;
    const MatrixTextSource source = [&](char* buffer, std::size_t capacity) {
        const std::size_t n = std::min(capacity, contents.size() - at);
        std::memcpy(buffer, contents.data() + at, n);
        at += n;
        return n;
    };
    // A small text needs no buffer larger than itself (and one byte more, to see its end).
    return ReadMatrix(source, count, progress, threads,
                      std::min(kMatrixPieceBytes, contents.size() + 1));
}

} // namespace tessaly
