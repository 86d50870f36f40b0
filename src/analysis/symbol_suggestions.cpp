// The closest symbols to one that is not in the descriptor list.
#include "analysis/symbol_suggestions.h"

#include "data/folder_layout.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <set>
#include <tuple>

namespace tessaly {

namespace {

// The cast to unsigned char matters: std::tolower is undefined for a negative value, which a byte
// above 127 is where char is signed.
std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Edits to turn a into b: insertions, deletions, substitutions and swaps of two neighbouring
// letters each cost one (optimal string alignment).
std::size_t editDistance(const std::string& a, const std::string& b) {
    const std::size_t width = b.size() + 1;
    // One flat table, row by row: at(i, j) is the cost of turning the first i letters of a into
    // the first j of b, so the answer ends up in the last cell.
    std::vector<std::size_t> cost((a.size() + 1) * width);
    auto at = [&](std::size_t i, std::size_t j) -> std::size_t& { return cost[i * width + j]; };
    for (std::size_t i = 0; i <= a.size(); ++i)
        at(i, 0) = i;
    for (std::size_t j = 0; j <= b.size(); ++j)
        at(0, j) = j;
    for (std::size_t i = 1; i <= a.size(); ++i)
        for (std::size_t j = 1; j <= b.size(); ++j) {
            at(i, j) = std::min({at(i - 1, j) + 1, at(i, j - 1) + 1,
                                 at(i - 1, j - 1) + (a[i - 1] == b[j - 1] ? 0 : 1)});
            // A swap reaches back two rows and two columns, hence the guards on i and j. For "ab"
            // and "ba" it lowers at(2, 2) from 2 to at(0, 0) + 1 = 1.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                at(i, j) = std::min(at(i, j), at(i - 2, j - 2) + 1);
        }
    return at(a.size(), b.size());
}

} // namespace

std::vector<std::string> SuggestSymbols(const DataFolder& data, std::string_view wanted,
                                        std::size_t limit) {
    const std::string key = lower(wanted);
    // Integer division: 5 letters allow 5 / 3 = 1 edit, 7 letters allow 2, and fewer than 3 still
    // allow 1.
    const std::size_t nearEnough = std::max<std::size_t>(1, key.size() / 3);
    // (distance, list position) of each symbol worth suggesting; equal ignoring case is 0.
    std::vector<std::tuple<std::size_t, std::int32_t>> found;
    for (std::int32_t d = 0; d < data.Count(); ++d) {
        const std::string symbol = lower(data.At(d).symbol);
        const std::size_t distance = editDistance(key, symbol);
        // A symbol that continues key is taken however many edits away it is: "mol" to "molar"
        // costs 2 where 1 is allowed. Every string starts with the empty one, so an empty key is
        // kept out here.
        const bool extends = !key.empty() && symbol.starts_with(key);
        if (distance <= nearEnough || extends)
            found.emplace_back(distance, d);
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> suggestions;
    std::set<std::string> seen;
    for (const auto& [distance, d] : found) {
        if (suggestions.size() == limit)
            break;
        // Duplicates are judged by the spelling in the list, so two symbols that differ only in
        // case can both be suggested.
        const std::string& symbol = data.At(d).symbol;
        if (seen.insert(symbol).second)
            suggestions.push_back(symbol);
    }
    return suggestions;
}

std::string DidYouMean(const DataFolder& data, std::string_view wanted) {
    const std::vector<std::string> suggestions = SuggestSymbols(data, wanted);
    std::string text;
    for (std::size_t s = 0; s < suggestions.size(); ++s)
        text += (s == 0 ? "\ndid you mean: " : ", ") + suggestions[s];
    if (!suggestions.empty())
        text += "?";
    return text;
}

std::string NoSuchSymbolText(const DataFolder& data, std::string_view wanted) {
    return "no descriptor with the symbol \"" + std::string(wanted) + "\" in " + data.folder +
           kDescriptorListFile + DidYouMean(data, wanted);
}

} // namespace tessaly
