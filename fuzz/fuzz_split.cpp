// Split keeps every character that is not a delimiter, in order, and drops at most one empty
// last field.
#include "data/text_fields.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace tessaly;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> fields = Split(text, "\t");
    const auto tabs = static_cast<std::size_t>(CountDelimiter(text, "\t"));
    if (fields.size() != tabs + 1 && fields.size() != tabs)
        std::abort();
    std::string joined;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].find('\t') != std::string::npos)
            std::abort();
        joined += fields[i];
        if (i + 1 < fields.size())
            joined += '\t';
    }
    if (fields.size() == tabs && !text.empty())
        joined += '\t';
    if (joined != text)
        std::abort();
    return 0;
}
