#include "analysis/detail_report.h"

#include "data/numbers.h"

#include <cstddef>

std::optional<DetailReport> ComposeReport(const Dataset& dataset, const ResultList& list,
                                          std::int32_t row) {
    if (row < 0 || static_cast<std::size_t>(row) >= list.descriptors.size())
        return std::nullopt;
    const std::int32_t d = list.descriptors[static_cast<std::size_t>(row)];
    const Descriptor& listed = dataset.At(d);
    return DetailReport{
        " Descriptor : " + listed.symbol,
        "Name : " + listed.fullName,
        "entropy = " + FormatNumber(dataset.Entropy(d)),
        "correlation with " + dataset.At(list.chosen).symbol + " = " +
            FormatNumber(dataset.Correlation(list.chosen, d)),
    };
}
