// Any descriptor list is read or refused with a message; nothing crashes, and what was read
// before a failing line stays whole.
#include "data/descriptor_list.h"
#include "data/errors.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace tessaly;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<Descriptor> records;
    try {
        ParseDescriptorList(text, "fuzz/properties.txt", records);
    } catch (const TessalyError& e) {
        if (std::string_view(e.what()).empty())
            std::abort();
    }
    for (const Descriptor& d : records)
        for (float entropy : d.entropies)
            if (entropy != entropy)
                std::abort();
    return 0;
}
