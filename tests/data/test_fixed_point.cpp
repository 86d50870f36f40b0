#include "data/fixed_point.h"
#include "data/numbers.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

using namespace tessaly;

namespace {

// What ReadFixedPoint makes of field followed by tail: the value's bits, or "other form".
std::string fast(const std::string& field, const std::string& tail, char separator) {
    const std::string text = field + tail;
    float value = 0.0f;
    const char* end =
        ReadFixedPoint(text.data(), text.data() + text.size(), separator, FixedPointTable(), value);
    if (!end)
        return "other form";
    EXPECT_EQ(end, text.data() + field.size()) << field;
    return std::to_string(std::bit_cast<std::uint32_t>(value));
}

std::string byRule(const std::string& field) {
    return std::to_string(std::bit_cast<std::uint32_t>(ReadSingle(field)));
}

} // namespace

// Every value the short road accepts, sign, digit, point and four digits, against the rule;
// digits 2 to 9 before the point are left to the rule.
TEST(FixedPoint, EveryFourDecimalValueGivesWhatTheNumberRuleGives) {
    for (const char separator : {'.', ','}) {
        SetDecimalSeparator(separator);
        for (const char* sign : {"", "+", "-"}) {
            for (char whole = '0'; whole <= '9'; ++whole) {
                for (int f = 0; f < 10000; ++f) {
                    std::string digits = std::to_string(f);
                    digits.insert(0, 4 - digits.size(), '0');
                    const std::string field = sign + std::string(1, whole) + separator + digits;
                    const std::string expected = whole <= '1' ? byRule(field) : "other form";
                    // Eight bytes at once when the text goes on; byte by byte near its end.
                    const char ending = "\t\r\n"[f % 3];
                    ASSERT_EQ(fast(field, std::string(1, ending) + "99", separator), expected)
                        << field;
                    ASSERT_EQ(fast(field, std::string(1, ending), separator), expected) << field;
                    ASSERT_EQ(fast(field, "", separator), expected) << field << " at the end";
                }
            }
        }
    }
    SetDecimalSeparator('.');
}

TEST(FixedPoint, OtherFormsAreLeftToTheRule) {
    const char* const others[] = {"0.123",    "0.12345",  "00.1234", "0.1234e1", "0.1234 ",
                                  "--0.1234", "0:1234",   "0,1234",  ".12345",   "0.12a4",
                                  " 0.1234",  "+-0.1234", "0.1234x", "",         "-"};
    for (const char* field : others) {
        EXPECT_EQ(fast(field, "", '.'), "other form") << field;
        EXPECT_EQ(fast(field, "\t9999", '.'), "other form") << field << " in a line";
    }
}
