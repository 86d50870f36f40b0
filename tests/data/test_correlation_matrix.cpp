#include "data/correlation_matrix.h"
#include "data/numbers.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>

using namespace tessaly;

namespace {

std::uint32_t bits(float value) {
    return std::bit_cast<std::uint32_t>(value);
}

} // namespace

// Every value of the builder's form has a code that gives back the rule's value to the bit,
// and the code of a value is found from the value alone.
TEST(CorrelationMatrix, EveryFourDecimalValueHasACodeThatKeepsItsBits) {
    SetDecimalSeparator('.');
    for (const char* sign : {"", "-"}) {
        for (int index = 0; index < 20000; ++index) {
            std::string digits = std::to_string(index % 10000);
            digits.insert(0, 4 - digits.size(), '0');
            const std::string field = sign + std::to_string(index / 10000) + "." + digits;
            const float value = ReadSingle(field);
            const auto code = CorrelationMatrix::Encode(value);
            ASSERT_TRUE(code) << field;
            ASSERT_EQ(*code, index | (*sign ? 0x8000 : 0)) << field;
            ASSERT_EQ(bits(CorrelationMatrix::Decode(*code)), bits(value)) << field;
            // The proposal compares magnitudes as codes: they must grow with the code.
            if (index > 0) {
                ASSERT_LT(
                    CorrelationMatrix::Decode(static_cast<CorrelationMatrix::Code>(index - 1)),
                    CorrelationMatrix::Decode(static_cast<CorrelationMatrix::Code>(index)));
            }
        }
    }
}

// A value without a code turns its row into floats; the row's other values, the other rows,
// copies and comparisons keep every value's bits.
TEST(CorrelationMatrix, ValuesWithoutACodeAreKeptAsFloatsInTheirRow) {
    const float without[] = {0.123456f,
                             2.0f,
                             -3.5f,
                             1e-5f,
                             0.00005f,
                             std::numeric_limits<float>::denorm_min(),
                             std::numeric_limits<float>::max(),
                             std::numeric_limits<float>::infinity()};
    for (const float value : without) {
        SCOPED_TRACE(value);
        EXPECT_FALSE(CorrelationMatrix::Encode(value));
        CorrelationMatrix m(3);
        m(1, 0) = -0.25f;
        m(1, 2) = -0.0f;
        m(2, 2) = 0.5f;
        m(1, 1) = value;
        EXPECT_EQ(bits(m(1, 1)), bits(value));
        EXPECT_EQ(bits(m(1, 0)), bits(-0.25f));
        EXPECT_EQ(bits(m(1, 2)), bits(-0.0f));
        EXPECT_EQ(bits(m(2, 2)), bits(0.5f));
        EXPECT_EQ(bits(m(0, 1)), bits(0.0f));

        const CorrelationMatrix copy = m;
        EXPECT_EQ(bits(copy(1, 1)), bits(value));
        EXPECT_TRUE(copy == m);
        std::vector<float> scratch;
        EXPECT_EQ(bits(copy.RowValues(1, scratch)[1]), bits(value));
        EXPECT_EQ(bits(copy.RowValues(2, scratch)[2]), bits(0.5f));
        m(1, 1) = 0.75f;
        EXPECT_FALSE(copy == m);
    }
}
