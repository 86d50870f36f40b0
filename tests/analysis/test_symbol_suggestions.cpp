#include "analysis/symbol_suggestions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tessaly;

namespace {

DataFolder withSymbols(const std::vector<std::string>& symbols) {
    DataFolder data;
    for (const std::string& s : symbols)
        data.descriptors.push_back({s, "", {}});
    return data;
}

} // namespace

TEST(SymbolSuggestions, ClosestFirst) {
    const DataFolder data = withSymbols({"MolWt", "ExactMolWt", "HeavyAtomMolWt", "MolLogP",
                                         "MolMR", "molwt", "TPSA", "MolWt", "NumHDonors"});
    struct Case {
        const char* wanted;
        std::vector<std::string> suggestions;
    };
    const std::vector<Case> cases = {
        {"MOLWT", {"MolWt", "molwt"}},        // equal ignoring case first, each once
        {"MolWet", {"MolWt", "molwt"}},       // one edit
        {"Mol", {"MolWt", "MolMR", "molwt"}}, // symbols it begins, nearest first
        {"TPAS", {"TPSA"}},                   // two letters swapped are one edit
        {"NumHDonor", {"NumHDonors"}},        // the symbol it begins
        {"Quux", {}},                         // nothing near
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SuggestSymbols(data, c.wanted), c.suggestions) << c.wanted;
    EXPECT_EQ(SuggestSymbols(data, "mol", 1), std::vector<std::string>{"MolWt"});
}
