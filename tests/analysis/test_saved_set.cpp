/*
 * Checks that a chosen set, its limits and the list choices survive being written as text and read
 * back for a data folder. SavedSetText writes the folder's key into the text, and ReadSavedSet
 * gives the saved state only when it is called with the same key. Descriptors are matched by
 * symbol, so entries whose symbol the folder lacks drop out while the others stay. Text of another
 * folder, damaged text and empty text lead to the defaults instead of an error.
 */
#include "analysis/chosen_set_file.h"
#include "analysis/proposal_test.h"
#include "analysis/saved_set.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tessaly;

namespace {

class SavedSetTest : public ProposalFolderTest {
protected:
    std::string key() const { return folder.folder(); }
};

TEST(SavedSetFileName, OneFilePerAbsoluteFolder) {
    // The name is made of the last folder's name, a "-", 16 characters that depend on the whole
    // path, and ".tsv".
    const std::string name = SavedSetFileName("/home/chem/data sets/nci/");
    EXPECT_EQ(name.rfind("sets/nci-", 0), 0u);
    EXPECT_EQ(name.size(), std::string("sets/nci-").size() + 16 + 4);
    EXPECT_EQ(name.substr(name.size() - 4), ".tsv");
    // The same folder with or without its last "/"; another folder of the same name apart.
    EXPECT_EQ(SavedSetFileName("/home/chem/data sets/nci"), name);
    EXPECT_NE(SavedSetFileName("/home/other/nci/"), name);
    // Replacement works on bytes: "ä" takes two in UTF-8 and the space one, which gives the three
    // "_" before the b.
    EXPECT_EQ(SavedSetFileName("/x/ä b:c/").rfind("sets/___b_c-", 0), 0u);
    // The root has no last name, so "folder" stands in for it.
    EXPECT_EQ(SavedSetFileName("/").rfind("sets/folder-", 0), 0u);
}

TEST_F(SavedSetTest, EverythingKeptComesBack) {
    SavedSet saved;
    saved.set = ProposeSet(data, {}, {ReadSingle("0.9"), ReadSingle("0.35"), {}, {}});
    // Adds a member and a pin by hand, so the text has to carry more than what the proposal alone
    // produced.
    saved.set.Add(at("E"));
    saved.set.SetPinned(at("A"), true);
    saved.markAt = ReadSingle("0.85");
    saved.minEntropy = ReadSingle("0.35");
    saved.choices = {"D", {"0.95", "0.05", "-0.80", "0.3"}};

    const std::string text = SavedSetText(data, saved, key());
    EXPECT_EQ(text.rfind("# ", 0), 0u);
    const SavedSet back = ReadSavedSet(data, text, key());
    // Compares the sets through their tables, which spares a member-by-member comparison.
    EXPECT_EQ(ChosenSetTable(data, back.set), ChosenSetTable(data, saved.set));
    EXPECT_EQ(back.markAt, saved.markAt);
    EXPECT_EQ(back.minEntropy, saved.minEntropy);
    EXPECT_EQ(back.choices.descriptor, "D");
    EXPECT_EQ(back.choices.thresholds[2], "-0.80");
}

TEST_F(SavedSetTest, WhatTheFolderNoLongerHoldsIsLeftOut) {
    SavedSet saved;
    saved.set = ProposeSet(data, {}, {ReadSingle("0.9"), 0.0f, {}, {}});
    saved.choices = {"B", {"0.90", "0.10", "-0.90", "0.0"}};
    // Each replacement turns "\tA\t" into "\tAx\t", which no longer matches, so the search loop
    // below comes to an end.
    std::string text = SavedSetText(data, saved, key());
    // A, the partner of B's reason, and B itself renamed, as in a folder built again.
    for (const char* from : {"\tA\t", "\tB\t"})
        for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from))
            text.replace(at, 3, std::string("\t") + from[1] + "x\t");
    const SavedSet back = ReadSavedSet(data, text, key());
    EXPECT_FALSE(back.set.Contains(at("A")));
    EXPECT_TRUE(back.set.Contains(at("D")));
    for (const ProposalRow& row : back.set.reasons)
        EXPECT_NE(row.descriptor, at("B"));
    // The choices named B, which the text now calls Bx, so no descriptor is chosen.
    EXPECT_EQ(back.choices.descriptor, "");
}

TEST_F(SavedSetTest, AnotherFoldersOrADamagedTextGivesTheDefaults) {
    SavedSet saved;
    saved.set.Add(at("A"));
    // Differs from the default 0.9, so the checks below can tell a default from the saved value.
    saved.markAt = ReadSingle("0.5");
    const std::string text = SavedSetText(data, saved, key());
    EXPECT_TRUE(ReadSavedSet(data, text, "/somewhere/else/").set.members.empty());
    EXPECT_EQ(ReadSavedSet(data, text, "/somewhere/else/").markAt, ReadSingle("0.9"));

    std::string damaged = text;
    // The 9 is the length of "mark\t0.50", tab included; the 7 put in its place is not accepted as
    // a limit.
    damaged.replace(damaged.find("mark\t0.50"), 9, "mark\t7");
    damaged += "dropped\tB\tnot a number\tA\t0.9\n";
    const SavedSet back = ReadSavedSet(data, damaged, key());
    EXPECT_EQ(back.markAt, ReadSingle("0.9"));
    // A was saved as a member, yet the damaged text brings back no members at all.
    EXPECT_TRUE(back.set.members.empty());
    EXPECT_TRUE(ReadSavedSet(data, "", key()).set.members.empty());
}

} // namespace
