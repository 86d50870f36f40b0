// Any set file is read against a small data folder or refused with a short message; what is
// read holds descriptors of the folder only, each once.
#include "analysis/chosen_set_file.h"
#include "data/errors.h"

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>

using namespace tessaly;

namespace {

DataFolder smallFolder() {
    DataFolder data;
    for (const char* symbol : {"A", "B", "C", "MolWt", "x y"}) {
        Descriptor d;
        d.symbol = symbol;
        d.fullName = symbol;
        data.descriptors.push_back(d);
    }
    return data;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const DataFolder folder = smallFolder();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const ChosenSet set = ReadChosenSet(folder, text);
        std::set<std::int32_t> seen;
        for (const ChosenMember& member : set.members)
            if (member.descriptor < 0 || member.descriptor >= folder.Count() ||
                !seen.insert(member.descriptor).second)
                std::abort();
        for (const ProposalRow& row : set.reasons)
            if (row.descriptor < 0 || row.descriptor >= folder.Count())
                std::abort();
    } catch (const TessalyError& e) {
        // A quote of at most 40 characters and a line number: never the whole input.
        const std::string_view message = e.what();
        if (message.empty() || message.size() > 120)
            std::abort();
    }
    return 0;
}
