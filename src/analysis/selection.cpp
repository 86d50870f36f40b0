#include "analysis/selection.h"

#include "app/sharedstate.h"
#include "data/numbers.h"

#include <cmath>
#include <cstddef>
#include <stdexcept>

std::int32_t SelectedIndex = 0;
float EntropyThreshold = 0.0f;
float CorrThreshold = 0.0f;
TVectorInteger PosList;
TVectorInteger NoCorrList;
TVectorInteger NegList;
TVectorInteger PosOrder;
TVectorInteger NoCorrOrder;
TVectorInteger NegOrder;

namespace {

std::size_t at(std::int32_t i) {
    return static_cast<std::size_t>(i);
}

void requireKind(std::int32_t kind) {
    if (kind < KindPositive || kind > KindNegative)
        throw std::invalid_argument("result kind must be 1, 2 or 3");
}

bool passes(std::int32_t kind, float c, float threshold) {
    switch (kind) {
    case KindPositive:
        return c >= threshold;
    case KindUncorrelated:
        return std::fabs(c) <= threshold;
    default:
        return c <= threshold;
    }
}

} // namespace

TVectorInteger& SelectionList(std::int32_t kind) {
    requireKind(kind);
    return kind == KindPositive ? PosList : kind == KindUncorrelated ? NoCorrList : NegList;
}

TVectorInteger& DisplayOrder(std::int32_t kind) {
    requireKind(kind);
    return kind == KindPositive ? PosOrder : kind == KindUncorrelated ? NoCorrOrder : NegOrder;
}

void ComputeSelection(std::int32_t index, std::int32_t kind, float entropyThreshold,
                      float corrThreshold) {
    TVectorInteger& list = SelectionList(kind);
    list.clear();
    const int entropyIndex = MatrixKind - 1;
    for (std::int32_t j = 0; j < DescriptorCount; ++j) {
        if (j == index)
            continue;
        // The candidate's own entropy decides, not the chosen descriptor's.
        if (Descriptors[at(j)].GetEntropy(entropyIndex) < entropyThreshold)
            continue;
        if (passes(kind, Correlations[at(j)][at(index)], corrThreshold))
            list.push_back(j);
    }
}

std::vector<std::string> BuildResultList(std::int32_t kind, std::int32_t index) {
    const TVectorInteger& list = SelectionList(kind);
    std::vector<std::string> lines;
    const std::size_t n = list.size();
    if (n == 0)
        return lines;

    TVectorSingle key(n);
    TVectorSingle value(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Row d, column index: the element the selection tested.
        const float c = Correlations[at(list[i])][at(index)];
        key[i] = kind == KindUncorrelated ? std::fabs(c) : c;
        value[i] = c;
    }
    TVectorInteger& order = DisplayOrder(kind);
    order = SortIndex(kind == KindPositive ? 0 : 1, key);

    lines.reserve(n);
    for (std::int32_t p : order) {
        const std::string& symbol = Descriptors[at(list[at(p)])].Symbol;
        std::string line = FormatNumber(value[at(p)]);
        line.reserve(line.size() + 5 + symbol.size());
        line += "  -  ";
        line += symbol;
        lines.push_back(std::move(line));
    }
    return lines;
}

void ResetSelectionState() {
    SelectedIndex = 0;
    EntropyThreshold = 0.0f;
    CorrThreshold = 0.0f;
    for (std::int32_t kind = KindPositive; kind <= KindNegative; ++kind) {
        SelectionList(kind).clear();
        DisplayOrder(kind).clear();
    }
}
