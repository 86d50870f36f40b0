#include "molecules/element_filter.h"

#include <GraphMol/SmilesParse/SmilesParse.h>
#include <GraphMol/Substruct/SubstructMatch.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace tessaly;

// A pattern is left out only where RDKit's search finds nothing; where the query does not name
// the elements (negations, recursive patterns, wildcards, ring or charge conditions alone) it is
// searched.
TEST(ElementFilter, SkipsOnlyPatternsThatCannotMatch) {
    struct Case {
        const char* smarts;
        const char* smiles;
        bool mayMatch;
    };
    const Case cases[] = {
        {"[#16]", "CCO", false},
        {"[#16]", "CCS", true},
        {"c1ccccc1", "C1CCCCC1", true}, // aromaticity is not an element
        {"[n]", "c1ccccc1", false},
        {"[N,S]C=O", "CC(=O)Cl", false},
        {"[N,S]C=O", "CC(=O)S", true},
        {"[#7;+]", "C[N+](C)(C)C", true},
        {"[Cl,Br;!#17]", "CCCl", true},
        {"[!#7]", "C", true},       // a negation allows every element
        {"[!#6;!#1]", "C", true},   // so does an AND of negations
        {"[$(C=O)]", "CCN", true},  // a recursive pattern is searched
        {"[$(S=O)]O", "CCO", true}, // ... the O beside it can still be told
        {"[$(S=O)]Cl", "CCO", false},
        {"*~[#15]", "CCO", false},
        {"*", "[He]", true},
        {"[R]", "CCCC", true},
        {"[#6;#7]", "CCN", false}, // no atom is both
        {"[Na,K]", "[Na+].[Cl-]", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.smarts) + " in " + c.smiles);
        const std::unique_ptr<RDKit::ROMol> pattern(RDKit::SmartsToMol(c.smarts));
        const std::unique_ptr<RDKit::ROMol> molecule(RDKit::SmilesToMol(c.smiles));
        ASSERT_NE(pattern, nullptr);
        ASSERT_NE(molecule, nullptr);
        const bool mayMatch = ElementFilter(*pattern).MayMatch(ElementsOf(*molecule));
        EXPECT_EQ(mayMatch, c.mayMatch);
        std::vector<RDKit::MatchVectType> matches;
        if (!mayMatch) {
            EXPECT_EQ(RDKit::SubstructMatch(*molecule, *pattern, matches), 0u);
        }
    }
}
