// Any names file is read or refused with a message naming the file and line; what is read has
// no empty symbol and no tab or line end in a full name.
#include "builder/names_file.h"
#include "data/errors.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace tessaly;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        for (const auto& [symbol, name] : ParseNames(text, "names.txt")) {
            if (symbol.empty() || name.find_first_of("\t\r\n") != std::string::npos ||
                symbol.find_first_of("\r\n") != std::string::npos)
                std::abort();
        }
    } catch (const TessalyError& e) {
        if (std::string_view(e.what()).rfind("names.txt, line ", 0) != 0)
            std::abort();
    }
    return 0;
}
