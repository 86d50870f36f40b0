/*
 * Pins the defaults of a descriptor record and the rules for counting and cutting at a delimiter.
 * Entropies are written through KindIndex and read back by MatrixKind, so a mismatch between the
 * two shows as a value under the wrong matrix.
 */
#include "data/descriptor.h"
#include "data/text_fields.h"

#include <gtest/gtest.h>

using namespace tessaly;

TEST(Descriptor, NewRecordIsEmptyAndEntropiesBelongToTheirMatrix) {
    Descriptor d;
    EXPECT_TRUE(d.symbol.empty());
    EXPECT_TRUE(d.fullName.empty());
    for (MatrixKind kind : kMatrixKinds)
        EXPECT_EQ(d.Entropy(kind), 0.0f);
    d.entropies[KindIndex(MatrixKind::Mean)] = 0.8234f;
    EXPECT_EQ(d.Entropy(MatrixKind::Minimum), 0.0f);
    EXPECT_EQ(d.Entropy(MatrixKind::Mean), 0.8234f);
    EXPECT_EQ(d.Entropy(MatrixKind::Maximum), 0.0f);
}

TEST(CountDelimiter, CountsOneCharacterDelimitersOnly) {
    EXPECT_EQ(CountDelimiter("a\tb\t\tc", "\t"), 3);
    // The pair of tabs does occur in the text, yet a delimiter longer than one character counts as
    // 0.
    EXPECT_EQ(CountDelimiter("a\tb\t\tc", "\t\t"), 0);
    EXPECT_EQ(CountDelimiter("a\tb", ""), 0);
    EXPECT_EQ(CountDelimiter("", "\t"), 0);
}

struct SplitCase {
    const char* text;
    std::vector<std::string> fields;
};

// "a\t\t" has three pieces, a and two empty ones; one empty last piece goes, which leaves two
// fields. Empty text is a single empty piece, so no field is left.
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
    EXPECT_EQ(Split("a\tb", ""), (std::vector<std::string>{"a\tb"}));
    EXPECT_EQ(Split("", ""), std::vector<std::string>{});
}
