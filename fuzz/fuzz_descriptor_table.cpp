// Any descriptor table is read or refused with a message naming the file; what is read has one
// value per row and symbol, and no symbol twice.
#include "builder/descriptor_table.h"
#include "data/errors.h"

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>

using namespace tessaly;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const tessaly::DescriptorTable table = tessaly::ParseDescriptorTable(text, "table.csv");
        if (table.values.size() != table.rows * table.Columns())
            std::abort();
        const std::set<std::string> unique(table.symbols.begin(), table.symbols.end());
        if (unique.size() != table.symbols.size() || unique.count(""))
            std::abort();
    } catch (const TessalyError& e) {
        if (std::string_view(e.what()).find("table.csv") == std::string_view::npos)
            std::abort();
    }
    return 0;
}
