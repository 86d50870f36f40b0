// The table behind ReadFixedPoint.
#include "data/fixed_point.h"

#include <vector>

namespace tessaly {

// Built on the first call and kept until the program ends, so the pointer stays valid.
const std::uint32_t* FixedPointTable() {
    static const std::vector<std::uint32_t> bits = [] {
        std::vector<std::uint32_t> values(20000);
        for (unsigned index = 0; index < values.size(); ++index) {
            // Index 12345 gives 1 + 2345 / 10000, the value of "1.2345".
            const long double value = static_cast<long double>(index / 10000) +
                                      static_cast<long double>(index % 10000) / 1e4L;
            values[index] = std::bit_cast<std::uint32_t>(static_cast<float>(value));
        }
        return values;
    }();
    return bits.data();
}

} // namespace tessaly
