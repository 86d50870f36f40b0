// The relevance captions of the correlation window, the detail card and the chosen set.
#include "analysis/relevance_caption.h"

#include "data/numbers.h"

namespace tessaly {

// The cast to an unsigned type means d must be a descriptor number of this folder: -1 would become
// a huge index.
std::string RelevanceCaption(const DataFolder& data, std::int32_t d) {
    if (!data.relevance)
        return {};
    const Relevance& relevance = *data.relevance;
    std::string text = "relevance to " + relevance.activity + ":";
    for (std::size_t k = 0; k < relevance.DatasetCount(); ++k) {
        const float r = relevance.At(static_cast<std::size_t>(d), k);
        // Only a NaN differs from itself, so an undefined r is written as NA: 0.442, NaN and 0.135
        // add " 0.442 NA 0.135".
        text += " " + (r == r ? FormatPlain(r, 3) : std::string("NA"));
    }
    return text;
}

std::string StableRelevanceCaption(const DataFolder& data, std::int32_t d) {
    if (!data.relevance)
        return {};
    return "Stable relevance to " + data.relevance->activity + ": " +
           FormatPlain(data.relevance->Stable(static_cast<std::size_t>(d)), 4);
}

} // namespace tessaly
