/*
 * Holds ReadMatrix to two references. Single fields must give the same bits or the same failure
 * text as ReadSingle, and whole texts must give the same matrix or message as one thread reading
 * the complete string. Against the second reference the tests vary the number of threads, the
 * progress callback, the piece size and the way a source delivers its bytes. Further tests fix how
 * lines are cut into fields, which failure is reported when several are possible, and how much
 * text is asked for at once. The decimal separator is shared state, so tests that change it put
 * the point back.
 */
#include "data/errors.h"
#include "data/matrix_reader.h"
#include "data/numbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace tessaly;

namespace {

// Bits are compared instead of values because 0.0 == -0.0 holds for floats, and a lost sign would
// go unnoticed. Copying with memcpy reads the representation without breaking the aliasing rules.
std::uint32_t bitsOf(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// What the plain rule gives for a field: the value's bits, or the failure's message.
std::string byRule(const std::string& field) {
    try {
        return std::to_string(bitsOf(ReadSingle(field)));
    } catch (const TessalyError& e) {
        return e.what();
    }
}

// The same field read as the first value of a two-by-two matrix; a failure's text without the
// place the matrix adds, an overflow as the rule words it.
std::string byMatrix(const std::string& field) {
    try {
        // The other three fields are plain ones, so a failure can only come from the field under
        // test, which is at (0, 0).
        const auto matrix = ReadMatrix(field + "\t1\r\n1\t1\r\n", 2);
        return std::to_string(bitsOf((*matrix)(0, 0)));
    } catch (const MatrixValueError& e) {
        // MatrixValueError is caught ahead of TessalyError, whose handler would take it as well
        // and leave the place in the text. The prefix has to go because ReadSingle knows nothing
        // of lines and fields.
        const std::string place = "Line 1, field 1: ";
        std::string text = e.what();
        EXPECT_EQ(text.substr(0, place.size()), place);
        text.erase(0, place.size());
        return text.ends_with(" is too large") ? kFloatOverflow : text;
    } catch (const TessalyError& e) {
        return e.what();
    }
}

// Sets the shared decimal separator for one scope. The destructor also runs when an ASSERT returns
// early, so a failed test does not pass a comma on to the next one. It sets the point and not the
// earlier separator, so guards are not meant to be nested.
class SeparatorGuard {
public:
    explicit SeparatorGuard(char separator) { SetDecimalSeparator(separator); }
    ~SeparatorGuard() { SetDecimalSeparator('.'); }
};

// Several fields sit on rounding limits. 16777217 is 2^24 + 1, halfway between two floats.
// 0.5000000298023223877 is a little above the midpoint 0.5 + 2^-25, an excess that is lost if the
// text is rounded to double first. 340282356779733661637539395458142568448 is the largest float
// plus half a step, where overflow begins. The field with \x01 is written as two literals because
// a hex escape would otherwise take in the digits after it.
const char* const kFields[] = {"0.5",
                               "-0.9000",
                               "+.5",
                               "5.",
                               "1e-3",
                               "-1E+2",
                               " 0.5",
                               "0.5 ",
                               "0,5",
                               "1,000.5",
                               "0.1",
                               "0.3333",
                               "-0.0",
                               "0",
                               "00000000000000000000123",
                               "1234567890123456789",
                               "12345678901234567890",
                               "0.12345678901234567890123",
                               "0.0000000000000000001",
                               "340282356779733661637539395458142568448",
                               "1e38",
                               "3.5e38",
                               "1e50",
                               "1e-50",
                               "",
                               "-",
                               ".",
                               "0.5x",
                               "1e",
                               "e5",
                               "--1",
                               "0..5",
                               "\x01"
                               "0.25",
                               "9999999999999999999.9999",
                               "-0.0000",
                               "-0",
                               "01.5",
                               "1.25",
                               "-1.999",
                               "16777217.0",
                               "0.5000000298023223877",
                               "1.0000000596046447753",
                               "1.4e-45",
                               "7e-46",
                               "3.4028235e38",
                               "1e-99999"};

TEST(MatrixReader, FieldsGiveExactlyWhatTheNumberRuleGives) {
    // Each field is tried under both separators, so 0.5 and 0,5 both get a turn as the form that
    // does not match the setting.
    for (char separator : {'.', ','}) {
        SeparatorGuard guard(separator);
        for (const char* field : kFields)
            EXPECT_EQ(byMatrix(field), byRule(field)) << "field \"" << field << "\"";
    }
}

TEST(MatrixReader, RandomDecimalsGiveExactlyWhatTheNumberRuleGives) {
    // The fixed seed repeats the same fields on each run, so a failing one can be found again.
    std::mt19937_64 random(2024);
    std::uniform_int_distribution<int> digits(0, 21);
    std::uniform_int_distribution<int> digit(0, 9);
    for (int i = 0; i < 20000; ++i) {
        std::string field = i % 3 == 0 ? "-" : "";
        // The remainder by 4 gives zero to three digits before the point, and the fraction below
        // gets 0 to 21. The field can thus be a bare point, or have more digits than a 64-bit
        // integer holds.
        for (int k = digits(random) % 4; k > 0; --k)
            field += static_cast<char>('0' + digit(random));
        field += '.';
        for (int k = digits(random); k > 0; --k)
            field += static_cast<char>('0' + digit(random));
        ASSERT_EQ(byMatrix(field), byRule(field)) << "field \"" << field << "\"";
    }
}

// Every fraction of up to four decimals, the form correlations are written in, in one matrix.
TEST(MatrixReader, EveryShortFractionGivesWhatTheNumberRuleGives) {
    for (char separator : {'.', ','}) {
        SeparatorGuard guard(separator);
        std::vector<std::string> fields;
        // count is 10 to the power of digits, and the padding keeps leading zeros: with two
        // digits, f = 7 becomes "07". That makes 11,110 fractions, and with seven whole parts
        // 77,770 fields for each separator.
        for (int digits = 1, count = 10; digits <= 4; ++digits, count *= 10) {
            for (int f = 0; f < count; ++f) {
                std::string fraction = std::to_string(f);
                fraction.insert(0, static_cast<std::size_t>(digits) - fraction.size(), '0');
                for (const char* whole : {"0", "-0", "+0", "", "-", "1", "-12"})
                    fields.push_back(whole + std::string(1, separator) + fraction);
            }
        }
        for (const std::string& field : fields)
            ASSERT_EQ(byMatrix(field), byRule(field)) << "field \"" << field << "\"";
    }
}

TEST(MatrixReader, FieldsAreCutAsSplitCutsThem) {
    // A single tab at the end gives no field, two give an empty one, which is not a number.
    EXPECT_THROW(ReadMatrix("1\t\n", 2), MatrixShapeError);
    try {
        ReadMatrix("1\t\t\n1\t1\n", 2);
        ADD_FAILURE();
    } catch (const MatrixValueError& e) {
        EXPECT_STREQ(e.what(), "Line 1, field 2: \"\" is an invalid float");
    }
    try {
        // A tab at the start of a line does make an empty first field, unlike the single tab at a
        // line's end.
        ReadMatrix("1\t2\n\t1\n", 2);
        ADD_FAILURE();
    } catch (const MatrixValueError& e) {
        EXPECT_STREQ(e.what(), "Line 2, field 1: \"\" is an invalid float");
    }
    // Extra fields, broken or not, are not read; the last line needs no line end.
    const auto matrix = ReadMatrix("1\t2\tjunk\r\n3\t4\t\t\tx", 2);
    ASSERT_TRUE(matrix);
    EXPECT_EQ((*matrix)(0, 1), 2.0f);
    EXPECT_EQ((*matrix)(1, 0), 3.0f);
    EXPECT_EQ((*matrix)(1, 1), 4.0f);
}

} // namespace

namespace {

// A matrix text above the size that is read by two threads: 1,200 rows of 1,200 fields.
std::string largeMatrixText(std::int32_t lines, std::int32_t count) {
    std::string text;
    char field[32];
    for (std::int32_t i = 0; i < lines; ++i)
        for (std::int32_t j = 0; j < count; ++j) {
            // The values run from -1.0000 to 1.0000 in steps of 0.0001: row 0, column 1 gives 13 /
            // 10000 - 1 = -0.9987. They depend only on row and column, so a text with fewer lines
            // is the exact start of a longer one.
            std::snprintf(field, sizeof field, "%.4f", ((i * 7 + j * 13) % 20001) / 10000.0 - 1.0);
            text += field;
            text += j + 1 < count ? "\t" : "\r\n";
        }
    return text;
}

// The outcome of a reading by threads threads (1 is the reference), with or without progress.
std::string readBy(unsigned threads, bool progress, const std::string& text, std::int32_t count,
                   std::optional<CorrelationMatrix>& matrix) {
    // On a failure matrix stays as the caller passed it, here empty. Callers can therefore compare
    // both the message and the matrix, whether or not the reading succeeded.
    try {
        matrix = ReadMatrix(text, count,
                            progress ? [](std::int32_t) { return true; }
                                     : std::function<bool(std::int32_t)>(),
                            threads);
    } catch (const TessalyError& e) {
        return e.what();
    }
    return "read";
}

} // namespace

TEST(MatrixReader, LargeMatricesReadByManyThreadsGiveWhatOneThreadGives) {
    constexpr std::int32_t n = 1200;
    const std::string good = largeMatrixText(n, n);
    // Makes sure the text is over 8 MiB; a shorter one might not be shared out among threads, and
    // the test would then compare like with like.
    ASSERT_GT(good.size(), 8u << 20);
    // The offset of the first character of a field about a quarter into the text; the next line
    // does the same at three quarters. Replacing one character keeps the length, so both offsets
    // stay valid in the broken copies. With both fields broken, the reported failure must not
    // depend on which thread meets its own first.
    const std::size_t firstHalfField = good.find("\t", good.size() / 4) + 1;
    const std::size_t secondHalfField = good.find("\t", good.size() * 3 / 4) + 1;
    std::string firstBroken = good;
    firstBroken.replace(firstHalfField, 1, "x");
    std::string secondBroken = good;
    secondBroken.replace(secondHalfField, 1, "y");
    std::string bothBroken = secondBroken;
    bothBroken.replace(firstHalfField, 1, "x");
    const std::size_t lineStart = good.find("\r\n", good.size() * 3 / 4) + 2;
    // Keeps the first field of the line at lineStart and drops the rest up to its CR LF, so that
    // one line holds 1 field where 1,200 are expected.
    const std::string shortLine =
        good.substr(0, good.find("\t", lineStart)) + good.substr(good.find("\r\n", lineStart));
    const std::string cases[] = {
        good,
        firstBroken,
        secondBroken,
        bothBroken,
        shortLine,
        largeMatrixText(n - 1, n),
        good + "0\r\n",
        good + largeMatrixText(3, n),
        good + "\r\n\r\n",
        good.substr(0, lineStart) + "\r\n" + good.substr(lineStart),
    };
    for (const std::string& text : cases) {
        std::optional<CorrelationMatrix> reference;
        const std::string expected = readBy(1, false, text, n, reference);
        for (const auto& [threads, progress] :
             {std::pair{2u, false}, std::pair{3u, true}, std::pair{7u, false}}) {
            SCOPED_TRACE(threads);
            std::optional<CorrelationMatrix> matrix;
            EXPECT_EQ(readBy(threads, progress, text, n, matrix), expected);
            // After a failure both are empty, so this also holds the threaded reading to giving no
            // matrix where the reference gives none.
            EXPECT_TRUE(matrix == reference);
        }
    }
}

TEST(MatrixReader, ProgressIsToldOnTheCallingThreadAndCanStopTheReading) {
    const std::string large = largeMatrixText(1200, 1200);
    for (const auto& [text, count] :
         {std::pair{std::string("1\t2\n3\t4\n"), 2}, std::pair{large, 1200}}) {
        std::vector<std::int32_t> told;
        bool otherThread = false;
        const auto caller = std::this_thread::get_id();
        EXPECT_TRUE(ReadMatrix(text, count, [&](std::int32_t rows) {
            // Once set, the flag stays set, so a single call from another thread is enough to fail
            // the test.
            otherThread = otherThread || std::this_thread::get_id() != caller;
            told.push_back(rows);
            return true;
        }));
        EXPECT_FALSE(otherThread);
        EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
        ASSERT_FALSE(told.empty());
        EXPECT_EQ(told.back(), count); // the last report: all rows read

        int calls = 0;
        // The first call makes calls 1, and 1 < 1 is false, so the callback refuses at once. A
        // stopped reading returns an empty result instead of throwing, and the callback is not
        // asked again.
        EXPECT_FALSE(ReadMatrix(text, count, [&](std::int32_t) { return ++calls < 1; }));
        EXPECT_EQ(calls, 1);
    }
}

// Texts cut into small pieces, and from a source that gives a few bytes at a time, read as one
// piece does: lines and CR LF pairs split between pieces, lines longer than a piece, a
// byte-order mark, empty lines at the end and failures on either side of a cut.
TEST(MatrixReader, PiecesOfAnySizeGiveWhatOneReadingGives) {
    const std::string bom = "\xEF\xBB\xBF";
    std::string rows;
    for (int r = 0; r < 12; ++r)
        for (int c = 0; c < 3; ++c)
            rows += std::to_string((r * 3 + c) % 7) + (c < 2 ? "\t-0.12" : "\r\n");
    const std::string lf = "1\t0.5\t0.25\n0.5\t1\t0.125\n0.25\t0.125\t1\n";
    const struct {
        std::string text;
        std::int32_t count;
    } cases[] = {
        {rows, 12},
        {bom + rows, 12},
        {rows + "\r\n\r\n\n\r", 12},
        {rows.substr(0, rows.size() - 2), 12},
        {rows, 11},
        {rows, 13},
        {rows.substr(0, 40) + "x" + rows.substr(41), 12},
        {rows.substr(0, 200) + "\r\n" + rows.substr(200), 12},
        {lf, 3},
        {"1\r0.5\r\r", 1},
        {"1\t2\t" + std::string(300, '9') + "\n3\t4\n", 2},
        {"\r\n" + lf, 3},
        {"", 1},
        {bom, 1},
    };
    for (const auto& c : cases) {
        std::optional<CorrelationMatrix> reference;
        const std::string expected = readBy(1, false, c.text, c.count, reference);
        for (const std::size_t piece : {16u, 17u, 23u, 64u}) {
            for (const unsigned threads : {1u, 2u, 3u}) {
                SCOPED_TRACE(c.text.substr(0, 20) + " piece " + std::to_string(piece) +
                             " threads " + std::to_string(threads));
                std::size_t at = 0;
                // Gives at most five bytes a call, however much room is offered, and 0 once the
                // text is used up, which marks its end. Twelve bytes would come as 5, 5, 2, 0. The
                // position has to start at zero for each reading, so it is declared inside the
                // loops.
                const MatrixTextSource trickle = [&](char* buffer, std::size_t capacity) {
                    const std::size_t n = std::min({capacity, c.text.size() - at, std::size_t(5)});
                    std::memcpy(buffer, c.text.data() + at, n);
                    at += n;
                    return n;
                };
                std::optional<CorrelationMatrix> matrix;
                std::string outcome = "read";
                try {
                    matrix = ReadMatrix(trickle, c.count, nullptr, threads, piece);
                } catch (const TessalyError& e) {
                    outcome = e.what();
                }
                EXPECT_EQ(outcome, expected);
                EXPECT_TRUE(matrix == reference);
            }
        }
    }
}

TEST(MatrixReader, FailureOfTheSourceEndsTheReadingWithIt) {
    std::size_t calls = 0;
    // Five calls give five good lines, 20 bytes in all and so more than one piece of 16, and the
    // sixth throws. The matrix needs only two lines, yet the source's own failure is what must
    // reach the caller, with its message unchanged.
    const MatrixTextSource failing = [&](char* buffer, std::size_t) -> std::size_t {
        if (++calls > 5)
            throw TessalyError("Unable to read data file (m)");
        std::memcpy(buffer, "1\t0\n", 4);
        return 4;
    };
    try {
        ReadMatrix(failing, 2, nullptr, 2, 16);
        ADD_FAILURE() << "read";
    } catch (const TessalyError& e) {
        EXPECT_STREQ(e.what(), "Unable to read data file (m)");
    }
    // A conversion failure before the place where the source failed comes first.
    calls = 0;
    const MatrixTextSource brokenThenFailing = [&](char* buffer, std::size_t) -> std::size_t {
        if (++calls > 5)
            throw TessalyError("Unable to read data file (m)");
        std::memcpy(buffer, calls == 1 ? "x\t0\n" : "1\t0\n", 4);
        return 4;
    };
    // Naming the narrower type matters: the source's failure is a plain TessalyError and would not
    // satisfy this check.
    EXPECT_THROW(ReadMatrix(brokenThenFailing, 2, nullptr, 2, 16), MatrixValueError);
}

// A line of many megabytes is never held whole: the fields used are converted as they arrive
// and the rest of the line is skipped, so the buffers asked of the source stay small and a bad
// field fails before the rest of its line is read.
TEST(MatrixReader, ALongLineIsReadAsItComesAndNeverHeldWhole) {
    constexpr std::size_t kLong = std::size_t(8) << 20;
    // The filler is 128 times as long as a piece, so a reader that gathered a whole line would
    // have to ask for far more than one piece.
    constexpr std::size_t kPiece = std::size_t(64) << 10;
    struct Case {
        const char* title;
        std::string head;   // the line's start
        char filler;        // repeated kLong times after it
        std::string tail;   // after the filler
        std::int32_t count; // descriptors
        std::string outcome;
    };
    const Case cases[] = {
        {"unused fields", "1\t0.5\t", 'x', "\r\n0.5\t1\r\n", 2, "read"},
        {"unused tabs, the CR LF after them", "1\t0.5", '\t', "\r\n0.5\t1", 2, "read"},
        {"a long last line", "1\t0.5\n0.5\t1\t", '7', "", 2, "read"},
        {"a bad used field", "1\tx0.5\t", 'x', "\n0.5\t1\n", 2,
         "Line 1, field 2: \"x0.5\" is an invalid float"},
        {"a used field longer than any number", "1\t", '5', "\n0.5\t1\n", 2,
         "Line 1, field 2: \"5555555555555555555555555555555555555555...\" is an invalid float"},
        {"a long line past the matrix", "1\t0.5\n0.5\t1\n", 'x', "\n", 2,
         "The file holds 3 lines, 2 expected"},
        {"empty lines between", "1\t0.5", '\n', "0.5\t1\n", 2, "Line 2 holds 0 fields, 2 expected"},
        {"empty lines at the end", "1\t0.5\r\n0.5\t1", '\n', "", 2, "read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const std::size_t total = c.head.size() + kLong + c.tail.size();
        std::size_t at = 0, largest = 0;
        // Makes up the text as it is asked for, head, then filler, then tail, so the test does not
        // hold the long line either. It also notes the largest buffer offered; at tells afterwards
        // how many bytes were taken.
        const MatrixTextSource source = [&](char* buffer, std::size_t capacity) {
            largest = std::max(largest, capacity);
            const std::size_t n = std::min(capacity, total - at);
            for (std::size_t k = 0; k < n; ++k, ++at)
                buffer[k] = at < c.head.size()           ? c.head[at]
                            : at < c.head.size() + kLong ? c.filler
                                                         : c.tail[at - c.head.size() - kLong];
            return n;
        };
        std::string outcome = "read";
        std::optional<CorrelationMatrix> matrix;
        try {
            matrix = ReadMatrix(source, c.count, nullptr, 2, kPiece);
        } catch (const TessalyError& e) {
            outcome = e.what();
        }
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_LE(largest, kPiece);
        // The cases that can be read all describe the same matrix, with 0.5 on both sides of the
        // diagonal.
        if (matrix) {
            EXPECT_EQ((*matrix)(0, 1), 0.5f);
            EXPECT_EQ((*matrix)(1, 0), 0.5f);
        }
        if (c.outcome.starts_with("Line 1, field")) {
            // Four pieces are 256 KiB, a small part of the 8 MiB line. The bound leaves room for
            // text fetched ahead of the conversion, but not for reading on to the line's end.
            EXPECT_LT(at, 4 * kPiece); // failed as soon as the field came
        }
    }
}
