// Which descriptors pass a threshold for a chosen one, their display order and lines.
#include "analysis/selection.h"

#include "data/numbers.h"
#include "data/sort_index.h"

#include <cmath>
#include <cstddef>

namespace tessaly {

namespace {

// The threshold itself passes in each kind: at 0.10 the uncorrelated test takes 0.10 and -0.10 but
// not 0.11. A NaN correlation fails all three comparisons and enters no list.
bool passes(ResultKind kind, float c, float threshold) {
    switch (kind) {
    case ResultKind::Positive:
        return c >= threshold;
    case ResultKind::Uncorrelated:
        return std::fabs(c) <= threshold;
    case ResultKind::Negative:
        // Leaves the switch for the return at the end, so the function gives a value on every
        // path.
        break;
    }
    return c <= threshold;
}

} // namespace

std::vector<std::int32_t> ComputeSelection(const DataFolder& data, std::int32_t chosen,
                                           ResultKind kind, float entropyThreshold,
                                           float corrThreshold) {
    std::vector<std::int32_t> selection;
    const CorrelationMatrix& matrix = data.Correlations();
    const auto column = static_cast<std::size_t>(chosen);
    for (std::int32_t j = 0; j < data.Count(); ++j) {
        if (j == chosen || data.Entropy(j) < entropyThreshold)
            continue;
        // Row and column are not interchangeable here: BuildResultList reads the same element
        // again for its line, and swapping them in one place could show a value that was never
        // tested.
        if (passes(kind, matrix(static_cast<std::size_t>(j), column), corrThreshold))
            selection.push_back(j);
    }
    return selection;
}

ResultList BuildResultList(const DataFolder& data, std::int32_t chosen, ResultKind kind,
                           const std::vector<std::int32_t>& selection) {
    ResultList result;
    result.kind = kind;
    result.chosen = chosen;
    const std::size_t n = selection.size();
    if (n == 0)
        return result;

    std::vector<float> key(n);
    std::vector<float> value(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Row d, column chosen: the element the selection tested.
        const float c = data.Correlation(selection[i], chosen);
        // The key decides the order and the value is what gets printed, so the sign survives
        // sorting by magnitude: -0.05 sorts as 0.05 but its line shows -0.050.
        key[i] = kind == ResultKind::Uncorrelated ? std::fabs(c) : c;
        value[i] = c;
    }
    const std::vector<std::int32_t> order = SortIndex(
        kind == ResultKind::Positive ? SortDirection::Descending : SortDirection::Ascending, key);

    result.descriptors.reserve(n);
    result.lines.reserve(n);
    // The order holds positions in the selection, not descriptor numbers. For the selection {4, 8,
    // 9} and the order {2, 0, 1} the list becomes 9, 4, 8. Numbers and lines are appended
    // together, so a line's index also finds its descriptor.
    for (std::int32_t p : order) {
        const auto at = static_cast<std::size_t>(p);
        const std::string& symbol = data.At(selection[at]).symbol;
        std::string line = FormatNumber(value[at]);
        // The 5 is the length of the separator added next.
        line.reserve(line.size() + 5 + symbol.size());
        line += "  -  ";
        line += symbol;
        result.descriptors.push_back(selection[at]);
        result.lines.push_back(std::move(line));
    }
    return result;
}

ResultList SelectResults(const DataFolder& data, std::int32_t chosen, ResultKind kind,
                         float entropyThreshold, float corrThreshold) {
    // The selection has to be made for the same chosen descriptor and kind as the list, which
    // passing both on here ensures.
    return BuildResultList(data, chosen, kind,
                           ComputeSelection(data, chosen, kind, entropyThreshold, corrThreshold));
}

const char* ResultKindName(ResultKind kind) {
    switch (kind) {
    case ResultKind::Positive:
        return "positive";
    case ResultKind::Uncorrelated:
        return "uncorrelated";
    case ResultKind::Negative:
        break;
    }
    return "negative";
}

} // namespace tessaly
