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
#include <exception>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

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

// Reads one line into out[0..count) and moves position past the line's end.
void readRow(std::string_view text, std::size_t& position, std::int32_t count,
             std::size_t lineNumber, float* out) {
    const char separator = DecimalSeparator();
    const FractionTable& table = fractionTable();
    const std::uint32_t* fixedPoint = FixedPointTable();
    const char* const end = text.data() + text.size();
    const char* p = text.data() + position;
    for (std::int32_t column = 0; column < count; ++column) {
        // A field exists only where the line goes on: a tab at the very end of a line, like
        // Split, gives no further field.
        if (p == end || isLineEnd(*p))
            throw MatrixShapeError("Line " + std::to_string(lineNumber) + " holds " +
                                   FieldCount(static_cast<std::size_t>(column)) + ", " +
                                   std::to_string(count) + " expected");
        const char* fieldEnd = ReadFixedPoint(p, end, separator, fixedPoint, out[column]);
        p = fieldEnd ? fieldEnd
                     : readField(p, end, separator, table, lineNumber, column, out[column]);
        if (p < end && *p == '\t')
            ++p;
    }
    // Further fields are not used.
    while (p < end && !isLineEnd(*p)) {
        const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
        const char* lineFeed = lf ? static_cast<const char*>(lf) : end;
        const void* cr = std::memchr(p, '\r', static_cast<std::size_t>(lineFeed - p));
        p = cr ? static_cast<const char*>(cr) : lineFeed;
    }
    const std::size_t at = static_cast<std::size_t>(p - text.data());
    position = at < text.size() ? SkipLineEnd(text, at) : at;
}

std::string lineCountMessage(std::size_t lines, std::int32_t count) {
    return "The file holds " + std::to_string(lines) + (lines == 1 ? " line, " : " lines, ") +
           std::to_string(count) + " expected";
}

} // namespace

namespace {

// What the threads reading one matrix share: rows read so far, and the first part that need not
// go on (the one after a failing part, whose failure comes first; 0 when abandoned).
struct SharedReading {
    std::atomic<std::int32_t> rowsRead{0};
    std::atomic<std::size_t> stopFrom{static_cast<std::size_t>(-1)};

    void StopAfter(std::size_t part) {
        std::size_t current = stopFrom.load();
        while (part + 1 < current && !stopFrom.compare_exchange_weak(current, part + 1)) {
        }
    }
};

// Reads the lines from position up to end as rows row, row + 1, ...; row ends as the number of
// the next row, or of the failing one. Throws like ReadMatrix; more lines than count is a shape
// fault. Stops early when part is no longer needed.
void readRows(std::string_view text, std::size_t position, std::int32_t& row, std::int32_t count,
              CorrelationMatrix& matrix, std::size_t end, SharedReading& shared, std::size_t part) {
    while (position < end) {
        if (part >= shared.stopFrom.load(std::memory_order_relaxed))
            return;
        if (row == count) {
            LineCursor rest(text.substr(position));
            throw MatrixShapeError(
                lineCountMessage(static_cast<std::size_t>(count) + rest.CountRemaining(), count));
        }
        readRow(text, position, count, static_cast<std::size_t>(row) + 1,
                matrix.Row(static_cast<std::size_t>(row)));
        ++row;
        shared.rowsRead.fetch_add(1, std::memory_order_relaxed);
    }
}

// Texts this large are cut at line ends into one part per processor thread.
constexpr std::size_t kPartBytes = 1u << 20;
constexpr unsigned kMaxParts = 8;
// Counting the lines before a part, to know its first row, costs about this share of parsing
// them; later parts are made smaller by it, so that all threads end together.
constexpr double kCountCost = 0.08;
// How often the calling thread reports progress while others read.
constexpr std::chrono::milliseconds kProgressInterval(20);

struct Part {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::int32_t next = 0; // the row after the last one read, or the failing row
    std::exception_ptr failure;
};

std::vector<Part> cutIntoParts(std::string_view text, unsigned threads) {
    unsigned parts = 1;
    if (text.size() >= kPartBytes)
        parts = std::clamp(threads ? threads : std::thread::hardware_concurrency(), 1u, kMaxParts);
    // Part k is s_k = s_0 - kCountCost * (s_0 + ... + s_{k-1}) bytes long.
    std::vector<double> shares(parts);
    double total = 0.0;
    for (unsigned k = 0; k < parts; ++k) {
        shares[k] = 1.0 - kCountCost * total;
        total += shares[k];
    }
    std::vector<Part> result;
    std::size_t begin = 0;
    double before = 0.0;
    for (unsigned k = 0; k < parts && begin < text.size(); ++k) {
        before += shares[k];
        std::size_t end = text.size();
        if (k + 1 < parts) {
            const auto target =
                static_cast<std::size_t>(static_cast<double>(text.size()) * (before / total));
            const std::size_t lineEnd = text.find_first_of("\r\n", std::max(target, begin));
            end = lineEnd == std::string_view::npos ? text.size() : SkipLineEnd(text, lineEnd);
        }
        Part part;
        part.begin = begin;
        part.end = end;
        result.push_back(part);
        begin = end;
    }
    return result;
}

// Reads one part, after counting the lines before it to learn its first row.
void readPart(std::string_view text, std::vector<Part>& parts, std::size_t index,
              std::int32_t count, CorrelationMatrix& matrix, SharedReading& shared) {
    Part& part = parts[index];
    try {
        const std::size_t linesBefore =
            part.begin == 0 ? 0 : LineCursor(text.substr(0, part.begin)).CountRemaining();
        // Past count an earlier part has failed already, and its failure is the one shown.
        part.next =
            static_cast<std::int32_t>(std::min(linesBefore, static_cast<std::size_t>(count)));
        readRows(text, part.begin, part.next, count, matrix, part.end, shared, index);
    } catch (...) {
        part.failure = std::current_exception();
        shared.StopAfter(index);
    }
}

} // namespace

std::optional<CorrelationMatrix> ReadMatrix(std::string_view contents, std::int32_t count,
                                            const std::function<bool(std::int32_t)>& progress,
                                            unsigned threads) {
    const std::string_view text = StripTrailingLineEnds(StripByteOrderMark(contents));
    CorrelationMatrix matrix(static_cast<std::size_t>(count));
    std::vector<Part> parts = cutIntoParts(text, threads);
    SharedReading shared;
    bool abandoned = false;

    std::mutex mutex;
    std::condition_variable finished;
    std::size_t running = 0;
    std::vector<std::thread> workers;
    // The calling thread reads the first part itself unless it reports progress meanwhile.
    const std::size_t firstThreadPart = progress ? 0 : 1;
    for (std::size_t k = firstThreadPart; k < parts.size(); ++k) {
        {
            const std::lock_guard lock(mutex);
            ++running;
        }
        try {
            workers.emplace_back([&, k] {
                readPart(text, parts, k, count, matrix, shared);
                const std::lock_guard lock(mutex);
                --running;
                finished.notify_one();
            });
        } catch (const std::system_error&) {
            // No thread to spare: this part waits for the calling thread.
            const std::lock_guard lock(mutex);
            --running;
            workers.emplace_back();
        }
    }
    for (std::size_t k = 0; k < parts.size(); ++k)
        if (k < firstThreadPart || !workers[k - firstThreadPart].joinable())
            readPart(text, parts, k, count, matrix, shared);
    if (progress) {
        std::unique_lock lock(mutex);
        while (!finished.wait_for(lock, kProgressInterval, [&] { return running == 0; })) {
            lock.unlock();
            if (!abandoned && !progress(shared.rowsRead.load())) {
                abandoned = true;
                shared.stopFrom.store(0);
            }
            lock.lock();
        }
    }
    for (std::thread& worker : workers)
        if (worker.joinable())
            worker.join();

    // The first failure in the file wins, as it would for one thread reading line by line.
    for (const Part& part : parts)
        if (part.failure)
            std::rethrow_exception(part.failure);
    if (abandoned)
        return std::nullopt;
    const std::int32_t rows = parts.empty() ? 0 : parts.back().next;
    if (rows < count)
        throw MatrixShapeError(lineCountMessage(static_cast<std::size_t>(rows), count));
    if (progress && !progress(rows))
        return std::nullopt;
    return matrix;
}
