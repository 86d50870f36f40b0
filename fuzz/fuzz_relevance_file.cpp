// Any relevance file is read or refused with a message naming the file and line; what is read
// has a value per descriptor and dataset, each r within [-1, 1] or NaN.
#include "data/errors.h"
#include "data/relevance_file.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace tessaly;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const Relevance relevance = ParseRelevance(text, "relevance.tsv");
        const std::size_t cells = relevance.symbols.size() * relevance.DatasetCount();
        if (relevance.r.size() != cells || relevance.molecules.size() != cells)
            std::abort();
        for (std::size_t i = 0; i < relevance.symbols.size(); ++i)
            if (!(relevance.Stable(i) >= 0.0f && relevance.Stable(i) <= 1.0f))
                std::abort();
        for (const float r : relevance.r)
            if (!std::isnan(r) && std::fabs(r) > 1.0f)
                std::abort();
    } catch (const TessalyError& e) {
        if (std::string_view(e.what()).rfind("relevance.tsv, line ", 0) != 0)
            std::abort();
    }
    return 0;
}
