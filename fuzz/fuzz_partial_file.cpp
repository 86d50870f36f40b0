// Any partial result is read or refused with a message naming the file; what is read holds
// together as the merges need it, and ranges written again read back the same.
#include "builder/partial_file.h"
#include "data/errors.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace tessaly;

namespace {

void refusedProperly(const TessalyError& e) {
    if (std::string_view(e.what()).rfind("part", 0) != 0)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const RangesPart part = ParseRangesPart(text, "part");
        if (part.rows.size() != part.datasets.size() || part.tallies.size() != part.datasets.size())
            std::abort();
        for (const auto& tallies : part.tallies)
            if (tallies.size() != part.symbols.size())
                std::abort();
        for (const OddRecord& odd : part.odd)
            if (odd.column >= part.symbols.size())
                std::abort();
        const std::string written = RangesText(part);
        if (RangesText(ParseRangesPart(written, "part")) != written)
            std::abort();
    } catch (const TessalyError& e) {
        refusedProperly(e);
    }
    try {
        const SumsPart part = ParseSumsPart(text, "part");
        if (part.counts.size() != part.sums.size() || part.samples.size() != part.sums.size())
            std::abort();
    } catch (const TessalyError& e) {
        refusedProperly(e);
    }
    return 0;
}
