/*
 * Checks a chosen set from building and proposing it to saving, reading back and carrying over to
 * another folder. The tests run on the hand-made proposal folder, whose few strong correlations
 * let the expected partners and reasons be traced by hand. Members are compared as symbols with
 * their pins marked, so their order counts too. The file tests feed written or hand-typed text to
 * the reader and compare its failure messages word for word.
 */
#include "analysis/chosen_set.h"
#include "analysis/chosen_set_file.h"
#include "analysis/file_header.h"
#include "analysis/proposal_test.h"
#include "data/data_folder_loader.h"
#include "data/errors.h"
#include "data/numbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace tessaly;

namespace {

class ChosenSetTest : public ProposalFolderTest {
protected:
    // The symbols' order becomes the members' order, and a symbol given twice enters once.
    ChosenSet setOf(std::initializer_list<const char*> symbols) const {
        ChosenSet set;
        for (const char* symbol : symbols)
            set.Add(at(symbol));
        return set;
    }
    // "symbol" or "symbol*" for a pinned member.
    std::vector<std::string> members(const ChosenSet& set) const {
        std::vector<std::string> out;
        for (const ChosenMember& m : set.members)
            out.push_back(data.At(m.descriptor).symbol + (m.pinned ? "*" : ""));
        return out;
    }
};

TEST_F(ChosenSetTest, EachMemberIsJudgedByItsClosestOtherMember) {
    ChosenSet set = setOf({"D", "A", "B", "A"});
    EXPECT_EQ(members(set), (std::vector<std::string>{"D", "A", "B"}));
    const std::vector<MemberCorrelation> worst = WorstToRest(data, set);
    ASSERT_EQ(worst.size(), 3u);
    // D's closest is A by max[D][A] 0.89; A and B meet at -0.92 in B's row only.
    EXPECT_EQ(worst[0].worst, ReadSingle("0.89"));
    EXPECT_EQ(worst[0].partner, at("A"));
    // Strength is a magnitude: min[B][A] is -0.92, which counts as 0.92 and beats A's 0.89 with D.
    EXPECT_EQ(worst[1].worst, ReadSingle("0.92"));
    EXPECT_EQ(worst[1].partner, at("B"));
    EXPECT_EQ(worst[2].partner, at("A"));

    set.Remove(at("A"));
    set.Remove(at("B"));
    // D has no other member left to be measured against, which shows as partner -1 and a worst of
    // 0.
    const std::vector<MemberCorrelation> alone = WorstToRest(data, set);
    EXPECT_EQ(alone[0].partner, -1);
    EXPECT_EQ(alone[0].worst, 0.0f);
}

// Traced by falling smallest entropy: A is kept, B falls to A at 0.92, C falls at exactly 0.9, D
// stays because 0.89 is below the limit, and E falls to D at 0.93. F at 0.34 is under the entropy
// limit, while E, exactly on 0.35, is not.
TEST_F(ChosenSetTest, ProposalKeepsThePinsAndGivesEveryOtherOneItsReason) {
    ChosenSet set = setOf({"B", "Q"});
    set.SetPinned(at("Q"), true);
    const ChosenSet proposed =
        ProposeSet(data, set, {ReadSingle("0.9"), ReadSingle("0.35"), RedundancyMatrix::Worst, {}});
    // B, unpinned, is dropped like any candidate; Q stays pinned and first.
    EXPECT_EQ(members(proposed), (std::vector<std::string>{"Q*", "A", "D"}));
    // C ties at 0.9 between Q and A and names Q, the earlier member. E also meets P at 0.91, but P
    // is not in the set and so cannot be its partner.
    EXPECT_EQ(ChosenSetTable(data, proposed), "status\tsymbol\tentropy\tpartner\tredundancy\n"
                                              "pinned\tQ\t0.1000\t\t\n"
                                              "kept\tA\t0.9500\t\t\n"
                                              "kept\tD\t0.7000\t\t\n"
                                              "dropped\tB\t0.8000\tA\t0.9200\n"
                                              "dropped\tC\t0.7000\tQ\t0.9000\n"
                                              "dropped\tE\t0.3500\tD\t0.9300\n"
                                              "low-entropy\tF\t0.3400\t\t\n"
                                              "low-entropy\tP\t0.1000\t\t\n");
    // Taking a dropped descriptor in by hand takes away its reason.
    ChosenSet edited = proposed;
    edited.Add(at("C"));
    EXPECT_EQ(edited.reasons.size(), proposed.reasons.size() - 1);
}

TEST_F(ChosenSetTest, BothFileFormsReadBackTheSameSet) {
    ChosenSet pins = setOf({"P"});
    pins.SetPinned(at("P"), true);
    // With an entropy limit of 0 none is rejected as low. F now stays, since B, which it meets at
    // 0.9, was itself dropped, and Q falls to the pinned P at 0.95.
    ChosenSet set = ProposeSet(data, pins, {ReadSingle("0.9"), 0.0f, RedundancyMatrix::Worst, {}});
    set.Add(at("E"));

    const ChosenSet fromTable = ReadChosenSet(data, ChosenSetTable(data, set));
    EXPECT_EQ(members(fromTable), members(set));
    // Writing the read set out again compares the reasons and their figures too, which the member
    // list does not show.
    EXPECT_EQ(ChosenSetTable(data, fromTable), ChosenSetTable(data, set));

    EXPECT_EQ(ChosenSetLines(data, set), "P\nA\nD\nF\nE\n");
    const ChosenSet fromLines = ReadChosenSet(data, ChosenSetLines(data, set));
    // Plain lines hold symbols only, so P comes back unpinned.
    EXPECT_EQ(members(fromLines), (std::vector<std::string>{"P", "A", "D", "F", "E"}));
    EXPECT_TRUE(fromLines.reasons.empty());

    // The pins' comment line brings them back with the lines.
    set.SetPinned(at("E"), true);
    EXPECT_EQ(PinnedLine(data, set), "# pinned: P, E\n");
    EXPECT_EQ(PinnedLine(data, setOf({"A"})), "");
    const ChosenSet pinnedLines =
        ReadChosenSet(data, "# a set\n" + PinnedLine(data, set) + ChosenSetLines(data, set));
    EXPECT_EQ(members(pinnedLines), members(set));
    EXPECT_EQ(pinnedLines.Pinned(), set.Pinned());
}

// The first literal is split after the byte-order mark because a C directly behind the last hex
// escape would be read as one more of its digits.
TEST_F(ChosenSetTest, LinesAreReadByTheDataFileRules) {
    // A byte-order mark, CR LF and CR line ends, blank lines, spaces around and a repeat.
    const ChosenSet set = ReadChosenSet(data, "\xEF\xBB\xBF"
                                              "C\r\n\r\n  A \rC\nF");
    EXPECT_EQ(members(set), (std::vector<std::string>{"C", "A", "F"}));
    EXPECT_TRUE(ReadChosenSet(data, "").members.empty());

    // Comment lines, before a table's header too, are skipped; line numbers stay the file's.
    const ChosenSet table =
        ReadChosenSet(data, "# folder x\n# date y\nstatus\tsymbol\tentropy\tpartner\tredundancy\n"
                            "pinned\tB\t0.8000\t\t\n# a note\nkept\tA\t0.9500\t\t\n");
    EXPECT_EQ(members(table), (std::vector<std::string>{"B*", "A"}));
    try {
        ReadChosenSet(data, "# one\n# two\nA\nZ\n");
        ADD_FAILURE() << "no failure";
    } catch (const TessalyError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Unknown descriptor \"Z\" in line 4\ndid you mean: A, B, C?");
    }
}

TEST_F(ChosenSetTest, UnreadableTextsNameTheirLine) {
    const std::string header = "status\tsymbol\tentropy\tpartner\tredundancy\n";
    // A row fails on an unknown partner or status, a redundancy that is not a number, or missing
    // fields. 1e40 and -1e39 lie beyond single precision's limit of about 3.4e38 and are reported
    // as overflow, not as a malformed row. An overlong symbol is cut to 40 characters in the
    // message.
    const std::pair<std::string, std::string> cases[] = {
        // The closest symbols as tessaly-query gives them: equal ignoring case first.
        {"A\nZ\n", "Unknown descriptor \"Z\" in line 2\ndid you mean: A, B, C?"},
        {"A\nq\n", "Unknown descriptor \"q\" in line 2\ndid you mean: Q, A, B?"},
        {"A\nZebra\n", "Unknown descriptor \"Zebra\" in line 2"},
        {header + "kept\tA\t0.9\t\t\ndropped\tB\t0.8\tZebra\t0.92\n",
         "Unknown descriptor \"Zebra\" in line 3"},
        {header + "chosen\tA\t0.9\t\t\n", "Line 2 is not a row of the set table"},
        {header + "dropped\tB\t0.8\tA\tmuch\n", "Line 2 is not a row of the set table"},
        {header + "kept\tA\n", "Line 2 is not a row of the set table"},
        {"A\n" + std::string(500000, 'Z') + "\n",
         "Unknown descriptor \"" + std::string(40, 'Z') + "...\" in line 2"},
        {header + "dropped\tB\t1e40\tA\t0.9\n", "Line 2: Floating point overflow"},
        {header + "kept\tA\t0.9\t\t\ndropped\tB\t0.8\tA\t-1e39\n",
         "Line 3: Floating point overflow"},
        {"# pinned: A, Zebra\nA\n", "Unknown descriptor \"Zebra\" in line 1"},
    };
    for (const auto& [text, message] : cases) {
        try {
            ReadChosenSet(data, text);
            ADD_FAILURE() << "no failure for " << text;
        } catch (const TessalyError& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
}

TEST_F(ChosenSetTest, PastedSymbolsAreReadByLineAndComma) {
    const SymbolList pasted = ReadSymbolList(data, "# wanted\r\n D, A ,,B\n\nA\tx\n Ax \nQ,Zebra");
    EXPECT_EQ(pasted.descriptors, (std::vector<std::int32_t>{at("D"), at("A"), at("B"), at("Q")}));
    EXPECT_EQ(pasted.unknown,
              (std::vector<std::string>{"Unknown descriptor \"A\tx\" in line 4",
                                        "Unknown descriptor \"Ax\" in line 5\ndid you mean: A?",
                                        "Unknown descriptor \"Zebra\" in line 6"}));
    EXPECT_EQ(UnknownSymbolText(data, "Ax", 7, "/data/set.txt"),
              "Unknown descriptor \"Ax\" in line 7 (/data/set.txt)\ndid you mean: A?");
}

TEST_F(ChosenSetTest, SavedFilesSayWhereTheyCameFrom) {
    // The line end inside the folder name must become a space; kept, it would end the comment line
    // and leave the rest to be read as a symbol.
    FileOrigin origin{"chosen set", "/data/odd\nname/", MatrixName(MatrixKind::Mean), "|r| >= 0.90",
                      "2026-12-16T19:30:00"};
    const std::string header = CommentHeader(origin);
    EXPECT_EQ(header, "# Tessaly chosen set\n# data folder: /data/odd name/\n# matrix: MEAN\n"
                      "# thresholds: |r| >= 0.90\n# written: 2026-12-16T19:30:00\n");
    // Read back, the header is skipped in both forms.
    ChosenSet set = setOf({"D", "A"});
    EXPECT_EQ(members(ReadChosenSet(data, header + ChosenSetLines(data, set))),
              (std::vector<std::string>{"D", "A"}));
    EXPECT_EQ(members(ReadChosenSet(data, header + ChosenSetTable(data, set))),
              (std::vector<std::string>{"D", "A"}));

    DataFolder named;
    named.folder = "/home/chem/my data/";
    EXPECT_EQ(ChosenSetFileName(named), "my_data-chosen-set.txt");
    named.folder = "";
    EXPECT_EQ(ChosenSetFileName(named), "chosen-set.txt");
}

TEST_F(ChosenSetTest, CarryOverFollowsTheSymbols) {
    TempDir other;
    other.write("properties.txt", "n\tsym\tname\te_min\te_mean\te_max\n"
                                  "0\tD\td\t0.5\t0.5\t0.5\n1\tA\ta\t0.5\t0.5\t0.5\n");
    other.write("corrmat_min.txt", "1\t0\n0\t1\n");
    const DataFolder smaller = ReadDataFolder(other.folder(), MatrixKind::Minimum);
    ChosenSet set = setOf({"A", "B", "D"});
    set.SetPinned(at("D"), true);
    // The set holds descriptor numbers, so the old list is needed to turn them into symbols. A
    // goes from 0 to 1 and D from 3 to 0 with its pin, while B has no match and is left out.
    const ChosenSet carried = CarryOver(set, data.descriptors, smaller);
    ASSERT_EQ(carried.members.size(), 2u);
    EXPECT_EQ(carried.members[0].descriptor, 1);
    EXPECT_EQ(carried.members[1].descriptor, 0);
    EXPECT_TRUE(carried.members[1].pinned);
}

} // namespace
