// The three result lists of one descriptor as tessaly-query prints them.
#include "analysis/query.h"

#include "analysis/selection.h"
#include "data/numbers.h"

#include <cstddef>

namespace tessaly {

// Answers a query on one descriptor: a symbol is first turned into a descriptor number by a
// linear, exact search, and that number then selects the three result lists. Both output formats
// draw on the same selection, so they list the same descriptors and differ only in what they print
// for them.
std::optional<std::int32_t> FindDescriptor(const DataFolder& data, std::string_view symbol) {
    for (std::int32_t d = 0; d < data.Count(); ++d)
        if (data.At(d).symbol == symbol)
            return d;
    return std::nullopt;
}

std::string RunQuery(const DataFolder& data, std::int32_t chosen, const Thresholds& thresholds,
                     QueryFormat format) {
    std::string out;
    if (format == QueryFormat::Tsv)
        out += "kind\trank\tsymbol\tcorrelation\tentropy\tname\n";
    for (ResultKind kind : kResultKinds) {
        const ResultList list =
            SelectResults(data, chosen, kind, thresholds.entropy, thresholds.For(kind));
        const std::string name = ResultKindName(kind);
        if (format == QueryFormat::Lines) {
            out += "[" + name + "]\n";
            for (const std::string& line : list.lines)
                out += line + "\n";
            continue;
        }
        // The rank starts again at 1 for each kind, since r counts within one list: the third
        // negative result has rank 3 however many positive ones came before.
        for (std::size_t r = 0; r < list.descriptors.size(); ++r) {
            const std::int32_t d = list.descriptors[r];
            const Descriptor& desc = data.At(d);
            out += name + "\t" + std::to_string(r + 1) + "\t" + desc.symbol + "\t" +
                   FormatPlain(data.Correlation(d, chosen), 4) + "\t" +
                   FormatPlain(data.Entropy(d), 4) + "\t" + desc.fullName + "\n";
        }
    }
    return out;
}

} // namespace tessaly
