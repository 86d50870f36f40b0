/*
 * Finds the descriptor behind a row of a displayed list and composes the four texts that report on
 * a descriptor against a chosen one. Both steps read state shared with the rest of the program:
 * the selection lists and their display orders for the first, the descriptors, the correlations
 * and the matrix kind for the second. That state has to be filled before either is used.
 */
#include "analysis/report.h"

#include "analysis/selection.h"
#include "app/sharedstate.h"
#include "data/numbers.h"

#include <cstddef>

std::optional<std::int32_t> DescriptorAtRow(std::int32_t kind, std::int32_t row) {
    const TVectorInteger& list = SelectionList(kind);
    const TVectorInteger& order = DisplayOrder(kind);
    // An empty list keeps the order of an earlier computation, so the order alone proves nothing.
    if (row < 0 || static_cast<std::size_t>(row) >= list.size() ||
        static_cast<std::size_t>(row) >= order.size())
        return std::nullopt;
    const std::int32_t position = order[static_cast<std::size_t>(row)];
    // A position left from a longer earlier list could lie past the end of this one. With list {7,
    // 9} and order {1, 0}, row 0 gives position 1 and so descriptor 9.
    if (position < 0 || static_cast<std::size_t>(position) >= list.size())
        return std::nullopt;
    return list[static_cast<std::size_t>(position)];
}

TDescReport ComposeReport(std::int32_t d, std::int32_t s) {
    const TDesc& listed = Descriptors[static_cast<std::size_t>(d)];
    const TDesc& chosen = Descriptors[static_cast<std::size_t>(s)];
    const float c = Correlations[static_cast<std::size_t>(s)][static_cast<std::size_t>(d)];
    // MatrixKind is one higher than the index GetEntropy takes, hence the subtraction.
    return {
        " Descriptor : " + listed.Symbol,
        "Name : " + listed.FullName,
        "entropy = " + FormatNumber(listed.GetEntropy(MatrixKind - 1)),
        "correlation with " + chosen.Symbol + " = " + FormatNumber(c),
    };
}
