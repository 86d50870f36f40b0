#pragma once

// RDKit's fragment table (FragmentDescriptors.csv in its data folder): one functional group
// per line, counted by a SMARTS pattern.

#include <string>
#include <string_view>
#include <vector>

namespace tessaly {

struct FragmentPattern {
    std::string symbol;   // "fr_C_O": the table's code with "=" and "-" made "_", as RDKit does
    std::string fullName; // the description, its double quotes removed
    std::string smarts;
};

// Lines "code TAB description TAB SMARTS [TAB ...]"; lines starting with "#" and lines of
// fewer fields are skipped, and so is a code that came before.
std::vector<FragmentPattern> ParseFragmentTable(std::string_view text);

// $RDBASE/Data/FragmentDescriptors.csv when RDBASE is set (RDKit's own rule), else the file in
// the data folder RDKit was found with.
std::string FragmentTablePath();

} // namespace tessaly
