/*
 * Pins down the number rule itself: which texts ReadNumber accepts, how refusals are worded, when
 * storing as a float overflows, and how values are written back. Text becomes a long double first
 * and is narrowed to float afterwards, so reading and overflow are checked separately. The
 * separator is shared state that changes both ReadNumber and FormatNumber, while FormatPlain
 * ignores it. The last test compares extreme exponents with a plain step-by-step scaling written
 * out here.
 */
#include "data/errors.h"
#include "data/numbers.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace tessaly;

namespace {

// Restores the point after each test, even when a failed ASSERT leaves the test body early, so no
// test inherits another's comma.
class Numbers : public ::testing::Test {
protected:
    void TearDown() override { SetDecimalSeparator('.'); }
};

// Gives the refusal's text, or "accepted" when nothing was thrown, so one comparison checks both.
// An exception of another type passes through and fails the test.
std::string conversionMessage(const std::string& text) {
    try {
        ReadNumber(text);
    } catch (const ConversionError& e) {
        return e.what();
    }
    return "accepted";
}

} // namespace

TEST_F(Numbers, AcceptedTextsUnderEitherSeparator) {
    struct Case {
        const char* text;
        long double value;
    };
    // Blanks and control characters around the number are dropped, \x01 included. No text holds a
    // comma, so the results must be the same under both separators.
    const Case cases[] = {
        {"0.5", 0.5L},        {"  0.5  ", 0.5L}, {"0.5\t", 0.5L}, {"0.5\r", 0.5L},
        {"\x01 0.5\n", 0.5L}, {"1e-3", 1e-3L},   {"+.5", 0.5L},   {"5.", 5.0L},
        {"-0.90", -0.90L},    {"1E+2", 100.0L},  {"007", 7.0L},   {"-12.25e1", -122.5L},
    };
    for (char sep : {'.', ','}) {
        SetDecimalSeparator(sep);
        for (const Case& c : cases) {
            long double value = 0;
            ASSERT_TRUE(TryReadNumber(c.text, value)) << c.text << " with " << sep;
            // The tolerance absorbs last-bit differences in small values. Near 100 and -122.5
            // neighbouring doubles are farther apart than 1e-15, so those must match exactly.
            EXPECT_NEAR(static_cast<double>(value), static_cast<double>(c.value), 1e-15) << c.text;
        }
    }
}

TEST_F(Numbers, RejectedTextsNameTheTextAsPassed) {
    for (const char* text : {"", "-", ".", "0.5x", "1e", "1,000.5", "0x1p3", "inf", "nan", "1 000",
                             "1e+", "--1", "1.2.3", "e5"})
        EXPECT_EQ(conversionMessage(text), "\"" + std::string(text) + "\" is an invalid float");
    // The message quotes the blanks too, although they are trimmed before reading.
    EXPECT_EQ(conversionMessage(" 0.5x "), "\" 0.5x \" is an invalid float");
}

TEST_F(Numbers, CommaCountsOnlyUnderACommaLocale) {
    EXPECT_EQ(conversionMessage("0,5"), "\"0,5\" is an invalid float");
    SetDecimalSeparator(',');
    EXPECT_EQ(ReadNumber("0,5"), 0.5L);
    EXPECT_EQ(ReadNumber("0.5"), 0.5L);
    // Only the first separator is replaced.
    EXPECT_EQ(conversionMessage("1,000,5"), "\"1,000,5\" is an invalid float");
    // The comma turns into a point, giving "1.000.5" with two points, which is refused; the
    // message still shows the text as passed.
    EXPECT_EQ(conversionMessage("1,000.5"), "\"1,000.5\" is an invalid float");
}

TEST_F(Numbers, LengthLimitCountsTheTrimmedText) {
    // 300 characters in all, but four after trimming, so it passes. The limit lies between the
    // next two texts, at 255 and 256 characters.
    const std::string padded = std::string(150, ' ') + "0.25" + std::string(146, ' ');
    EXPECT_EQ(ReadNumber(padded), 0.25L);
    const std::string digits255 = "0." + std::string(253, '1');
    EXPECT_NO_THROW(ReadNumber(digits255));
    const std::string digits256 = "0." + std::string(254, '1');
    EXPECT_THROW(ReadNumber(digits256), ConversionError);
}

TEST_F(Numbers, StoringTooLargeAValueOverflows) {
    // 3.5e38 is only just above the largest float, about 3.4028e38, while 1e99999 is beyond a long
    // double as well.
    for (const char* text : {"1e50", "-1e50", "1e99999", "3.5e38"}) {
        try {
            ReadSingle(text);
            ADD_FAILURE() << text << " was stored";
        } catch (const TessalyError& e) {
            EXPECT_STREQ(e.what(), "Floating point overflow");
        }
    }
    EXPECT_EQ(ReadSingle("3.4e38"), 3.4e38f);
    EXPECT_EQ(ReadSingle("1e-50"), 0.0f);
    // A zero mantissa must stay zero whatever the exponent: multiplying it by an infinite power of
    // ten would give NaN.
    EXPECT_EQ(ReadSingle("0e99999"), 0.0f);
}

TEST_F(Numbers, FileValueEqualsThresholdText) {
    EXPECT_EQ(ReadSingle("0.90"), ReadSingle(" 0.90\r"));
    EXPECT_EQ(ReadSingle("-0.90"), -0.9f);
    EXPECT_EQ(ReadSingle("0.1"), 0.1f);
}

TEST_F(Numbers, FormatRoundsTiesAwayAndPads) {
    struct Case {
        float value;
        const char* dot;
        const char* comma;
    };
    // Three decimals, padded on the left to seven characters; longer results such as "-123.457"
    // are not cut. 0.0625 is exact in binary and so a true tie, which goes to 0.063 where rounding
    // to even would give 0.062. A negative value that rounds to zero keeps its minus sign.
    const Case cases[] = {
        {0.9526f, "  0.953", "  0,953"},
        {-0.7f, " -0.700", " -0,700"},
        {1.0f, "  1.000", "  1,000"},
        {0.0625f, "  0.063", "  0,063"},
        {-0.0625f, " -0.063", " -0,063"},
        {-0.0003f, " -0.000", " -0,000"},
        {0.0f, "  0.000", "  0,000"},
        {-123.4567f, "-123.457", "-123,457"},
        {0.8234f, "  0.823", "  0,823"},
        {0.0005f, "  0.001", "  0,001"},
        {3.4e38f, "339999995214436424907732413799364296704.000", nullptr},
        {-0.95f, " -0.950", " -0,950"},
    };
    for (const Case& c : cases) {
        SetDecimalSeparator('.');
        EXPECT_EQ(FormatNumber(c.value), c.dot) << c.value;
        // A null comma text means the value is checked with the point alone.
        if (c.comma) {
            SetDecimalSeparator(',');
            EXPECT_EQ(FormatNumber(c.value), c.comma) << c.value;
        }
    }
}

TEST_F(Numbers, PlainFormatForFilesIgnoresTheLocale) {
    SetDecimalSeparator(',');
    EXPECT_EQ(FormatPlain(0.95264f, 4), "0.9526");
    EXPECT_EQ(FormatPlain(-0.03125f, 4), "-0.0313");
    // Here a value that rounds to zero loses its sign, unlike in FormatNumber.
    EXPECT_EQ(FormatPlain(-0.00004f, 4), "0.0000");
    EXPECT_EQ(FormatPlain(1.0f, 4), "1.0000");
    // With no decimals the point is left out too, and the tie again goes away from zero.
    EXPECT_EQ(FormatPlain(-12.5f, 0), "-13");
}

TEST_F(Numbers, LongFieldsAreQuotedShortened) {
    // Forty bytes are the most quoted: 41 are cut to 40 plus dots, while the 40 bytes of the next
    // case appear whole.
    const std::string forty(40, '7');
    EXPECT_EQ(conversionMessage(forty + "x"), "\"" + forty + "...\" is an invalid float");
    EXPECT_EQ(conversionMessage(forty.substr(1) + "x"),
              "\"" + forty.substr(1) + "x\" is an invalid float");
    // Never cut inside a UTF-8 character: "é" is two bytes, here the 40th and 41st.
    const std::string accented = std::string(39, 'a') + "\xC3\xA9" + "z";
    EXPECT_EQ(conversionMessage(accented),
              "\"" + std::string(39, 'a') + "...\" is an invalid float");
    // Four megabytes of digits must still give a short message.
    const std::string huge(4 << 20, '9');
    EXPECT_EQ(conversionMessage("x" + huge),
              "\"x" + huge.substr(0, 39) + "...\" is an invalid float");
}

// The value the number rule gave before scaling stopped early: the mantissa's value, then one
// multiplication or division by ten per unit of the exponent.
float scaledStepByStep(const std::string& mantissa, int exponent, bool& overflow) {
    long double result = ReadNumber(mantissa);
    // Stops at zero or infinity because further steps could not change either, which spares tens
    // of thousands of rounds for an exponent like 99999.
    for (; exponent > 0 && result != 0.0L && !std::isinf(result); --exponent)
        result *= 10.0L;
    for (; exponent < 0 && result != 0.0L; ++exponent)
        result /= 10.0L;
    float stored = 0.0f;
    overflow = !FitsSingle(result, stored);
    return stored;
}

TEST_F(Numbers, ExtremeExponentsStoreExactlyWhatStepByStepScalingStores) {
    // Several cases straddle float limits. Half the smallest subnormal is about 7.0065e-46, so
    // 7e-46 stores zero and 7.1e-46 does not; 3.4028235e38 is the largest float, and 3.4028236e38
    // already rounds past it.
    std::vector<std::pair<std::string, int>> cases = {
        {"1", -99999},
        {"-1", -99999},
        {"1", 99999},
        {"-9.99", 99999},
        {"1", -45},
        {"1.4", -45},
        {"7", -46},
        {"7.1", -46},
        {"7.006492", -46},
        {"3.4028235", 38},
        {"3.4028236", 38},
        {"0.34028235", 39},
        {"1", -4950},
        {"123456789012345678901234", -70},
        {"0.0000000000000000000000000000001", -15},
        {"1", 4933},
    };
    std::mt19937 random(12);
    std::uniform_int_distribution<int> digit(0, 9), length(1, 22), exponent(-5200, 5200);
    for (int k = 0; k < 3000; ++k) {
        std::string mantissa = (k % 2 ? "-" : "") + std::to_string(digit(random)) + ".";
        for (int d = length(random); d > 0; --d)
            mantissa += static_cast<char>('0' + digit(random));
        // Two of three exponents are reduced to -59 through 59, since the remainder keeps its
        // sign, to crowd the range where floats underflow and overflow. The rest span -5200 to
        // 5200.
        cases.emplace_back(mantissa, k % 3 ? exponent(random) % 60 : exponent(random));
    }
    for (const auto& [mantissa, power] : cases) {
        const std::string text = mantissa + "e" + std::to_string(power);
        bool overflow = false;
        const float expected = scaledStepByStep(mantissa, power, overflow);
        float stored = 0.0f;
        const bool fits = FitsSingle(ReadNumber(text), stored);
        ASSERT_EQ(fits, !overflow) << text;
        // On overflow there is no stored value to compare, so only the verdict counts. Otherwise
        // the bits must agree, which tells -0 from 0.
        if (fits) {
            ASSERT_EQ(std::bit_cast<std::uint32_t>(stored), std::bit_cast<std::uint32_t>(expected))
                << text;
        }
    }
    // Underflow to zero must keep the sign, also when scaling ends early.
    EXPECT_TRUE(std::signbit(ReadSingle("-1e-99999")));
}
