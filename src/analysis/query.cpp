#include "analysis/query.h"

#include "analysis/selection.h"
#include "analysis/thresholds.h"
#include "app/sharedstate.h"
#include "data/numbers.h"

#include <array>
#include <cstddef>

namespace {

float defaultOf(const TThresholdChoices& choices) {
    return ReadSingle(choices.Items[static_cast<std::size_t>(choices.DefaultItem)]);
}

constexpr std::array<const char*, 3> kKindNames{"positive", "uncorrelated", "negative"};

} // namespace

TQueryThresholds DefaultQueryThresholds() {
    return {defaultOf(CorrelationChoices(KindPositive)),
            defaultOf(CorrelationChoices(KindUncorrelated)),
            defaultOf(CorrelationChoices(KindNegative)), defaultOf(EntropyChoices())};
}

std::optional<std::int32_t> FindDescriptor(std::string_view symbol) {
    for (std::int32_t d = 0; d < DescriptorCount; ++d)
        if (Descriptors[static_cast<std::size_t>(d)].Symbol == symbol)
            return d;
    return std::nullopt;
}

std::string RunQuery(std::int32_t index, const TQueryThresholds& thresholds, TQueryFormat format) {
    SelectedIndex = index;
    EntropyThreshold = thresholds.Entropy;
    const std::array<float, 3> kindThresholds{thresholds.Positive, thresholds.Uncorrelated,
                                              thresholds.Negative};
    std::string out;
    if (format == TQueryFormat::Tsv)
        out += "kind\trank\tsymbol\tcorrelation\tentropy\tname\n";
    for (std::int32_t kind = KindPositive; kind <= KindNegative; ++kind) {
        CorrThreshold = kindThresholds[static_cast<std::size_t>(kind - 1)];
        ComputeSelection(SelectedIndex, kind, EntropyThreshold, CorrThreshold);
        const std::vector<std::string> lines = BuildResultList(kind, SelectedIndex);
        const char* name = kKindNames[static_cast<std::size_t>(kind - 1)];
        if (format == TQueryFormat::Lines) {
            out += std::string("[") + name + "]\n";
            for (const std::string& line : lines)
                out += line + "\n";
            continue;
        }
        const TVectorInteger& list = SelectionList(kind);
        const TVectorInteger& order = DisplayOrder(kind);
        for (std::size_t r = 0; r < lines.size(); ++r) {
            const auto d = static_cast<std::size_t>(list[static_cast<std::size_t>(order[r])]);
            const TDesc& desc = Descriptors[d];
            out += std::string(name) + "\t" + std::to_string(r + 1) + "\t" + desc.Symbol + "\t" +
                   FormatPlain(Correlations[d][static_cast<std::size_t>(index)], 4) + "\t" +
                   FormatPlain(desc.GetEntropy(MatrixKind - 1), 4) + "\t" + desc.FullName + "\n";
        }
    }
    return out;
}
