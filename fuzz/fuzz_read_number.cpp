// ReadNumber never crashes, agrees with its allocation-free twin, and what it accepts either
// stores as a 32-bit float or fails with the overflow message.
#include "data/errors.h"
#include "data/numbers.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

using namespace tessaly;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    SetDecimalSeparator((data[0] & 1) ? ',' : '.');
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    long double quiet = 0;
    const bool accepted = TryReadNumber(text, quiet);
    try {
        const long double loud = ReadNumber(text);
        if (!accepted || std::memcmp(&loud, &quiet, 10) != 0)
            std::abort();
        if (std::isnan(loud))
            std::abort();
        try {
            const float stored = ToSingle(loud);
            if (!std::isfinite(stored))
                std::abort();
            (void)FormatNumber(stored);
        } catch (const TessalyError& e) {
            if (std::string_view(e.what()) != "Floating point overflow")
                std::abort();
        }
    } catch (const ConversionError&) {
        if (accepted)
            std::abort();
    }
    return 0;
}
