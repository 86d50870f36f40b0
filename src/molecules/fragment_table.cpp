// Reading RDKit's fragment table.
#include "molecules/fragment_table.h"

#include "data/text_fields.h"

#include <algorithm>
#include <cstdlib>
#include <set>

namespace tessaly {

// Turns the text of the fragment table into patterns in the order of its lines, and works out
// where the table lies on disk. Neither function opens the file. The parser works on views into
// the text and copies the fields it keeps into strings.
std::vector<FragmentPattern> ParseFragmentTable(std::string_view text) {
    std::vector<FragmentPattern> patterns;
    std::set<std::string> seen;
    for (std::string_view line : SplitViews(text, "\n")) {
        // Without this a "\r" would end the last field, which may be the SMARTS, and a blank line
        // would not count as empty.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        const std::vector<std::string_view> fields = SplitViews(line, "\t");
        if (fields.size() < 3 || fields[0].empty() || fields[2].empty())
            continue;
        FragmentPattern pattern;
        pattern.symbol = std::string(fields[0]);
        std::replace(pattern.symbol.begin(), pattern.symbol.end(), '=', '_');
        std::replace(pattern.symbol.begin(), pattern.symbol.end(), '-', '_');
        for (const char c : fields[1])
            if (c != '"')
                pattern.fullName += c;
        pattern.smarts = std::string(fields[2]);
        // Codes are compared after the replacement, so "C=O" and "C-O" are the same symbol and the
        // first line wins.
        if (seen.insert(pattern.symbol).second)
            patterns.push_back(std::move(pattern));
    }
    return patterns;
}

std::string FragmentTablePath() {
    // An empty RDBASE counts as not set.
    if (const char* base = std::getenv("RDBASE"); base != nullptr && *base != 0)
        return std::string(base) + "/Data/FragmentDescriptors.csv";
    return TESSALY_RDKIT_DATA_DIR "/FragmentDescriptors.csv";
}

} // namespace tessaly
