/*
 * Pins the starting state of TDesc, the zero fill of a growing TVectorInteger, and how
 * CountDelimiter and Split treat tabs, empty fields and delimiters that are not one character
 * long.
 */
#include "data/VarObject.h"

#include <gtest/gtest.h>

TEST(TDesc, NewRecordIsEmptyAndEntropiesAreSetOneByOne) {
    TDesc d;
    EXPECT_TRUE(d.Symbol.empty());
    EXPECT_TRUE(d.FullName.empty());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(d.GetEntropy(i), 0.0f);
    // Setting the middle entropy must leave both neighbours at 0, so a shifted index shows in one
    // of them.
    d.SetEntropy(1, 0.8234f);
    EXPECT_EQ(d.GetEntropy(0), 0.0f);
    EXPECT_EQ(d.GetEntropy(1), 0.8234f);
    EXPECT_EQ(d.GetEntropy(2), 0.0f);
}

TEST(VectorTypes, GrowingFillsWithZero) {
    TVectorInteger v{7, 9};
    v.resize(5);
    // The outer parentheses keep the preprocessor from taking the commas in the braces as
    // separators of macro arguments.
    EXPECT_EQ(v, (TVectorInteger{7, 9, 0, 0, 0}));
}

TEST(CountDelimiter, CountsOneCharacterDelimitersOnly) {
    EXPECT_EQ(CountDelimiter("a\tb\t\tc", "\t"), 3);
    EXPECT_EQ(CountDelimiter("a\tb\t\tc", "\t\t"), 0);
    EXPECT_EQ(CountDelimiter("a\tb", ""), 0);
    EXPECT_EQ(CountDelimiter("", "\t"), 0);
}

struct SplitCase {
    const char* text;
    TVectorString fields;
};

TEST(Split, CutsAtTabsAndDropsOneEmptyLastField) {
    const SplitCase cases[] = {
        {"", {}},       {"a", {"a"}},         {"a\tb", {"a", "b"}},
        {"a\t", {"a"}}, {"a\t\t", {"a", ""}}, {"\ta", {"", "a"}},
        {"\t", {""}},   {"\t\t", {"", ""}},   {"a\t\tb", {"a", "", "b"}},
    };
    for (const SplitCase& c : cases)
        EXPECT_EQ(Split(c.text, "\t"), c.fields) << "text: \"" << c.text << "\"";
}

TEST(Split, EmptyDelimiterNeverMatches) {
    // With nothing to cut at, the whole text stays one field, tab included.
    EXPECT_EQ(Split("a\tb", ""), (TVectorString{"a\tb"}));
    EXPECT_EQ(Split("", ""), TVectorString{});
}
