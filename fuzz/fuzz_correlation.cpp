// Differential: the builder's correlations of a table made from any bytes (values at any power
// of ten of the double range, some missing) against a plain two-pass sum in long double.
#include "builder/correlation.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

using namespace tessaly;

namespace {

// Pearson over the rows where both are present; NaN when its spread is too small to judge.
double reference(const tessaly::DescriptorTable& t, std::size_t i, std::size_t j) {
    std::vector<long double> x, y;
    for (std::size_t r = 0; r < t.rows; ++r)
        if (!std::isnan(t.At(r, i)) && !std::isnan(t.At(r, j))) {
            x.push_back(t.At(r, i));
            y.push_back(t.At(r, j));
        }
    if (x.size() < 3)
        return std::nan("");
    long double mx = 0, my = 0, px = 0, py = 0;
    for (std::size_t k = 0; k < x.size(); ++k) {
        mx += x[k] / x.size();
        my += y[k] / y.size();
    }
    long double sxy = 0, sxx = 0, syy = 0;
    for (std::size_t k = 0; k < x.size(); ++k) {
        sxy += (x[k] - mx) * (y[k] - my);
        sxx += (x[k] - mx) * (x[k] - mx);
        syy += (y[k] - my) * (y[k] - my);
        px += x[k] * x[k];
        py += y[k] * y[k];
    }
    // Spreads that are a small share of the values' size are left out: there the builder may
    // rightly call the pair undefined.
    if (!(sxx > 1e-6L * px) || !(syy > 1e-6L * py))
        return std::nan("");
    return static_cast<double>(sxy / std::sqrt(sxx * syy));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4)
        return 0;
    const std::size_t columns = 2 + data[0] % 5;
    // Each column at its own power of ten; each value from two bytes (0xFFFF: missing).
    std::vector<double> scale(columns);
    for (std::size_t c = 0; c < columns; ++c)
        scale[c] = std::pow(10.0, static_cast<int>(data[1 + c % 3] * (c + 1)) % 616 - 308);
    const std::size_t offset = 4, rows = (size - offset) / (2 * columns);
    if (rows < 3 || rows > 2000)
        return 0;
    tessaly::DescriptorTable table;
    for (std::size_t c = 0; c < columns; ++c)
        table.symbols.push_back("D" + std::to_string(c));
    table.rows = rows;
    for (std::size_t k = 0; k < rows * columns; ++k) {
        const unsigned raw =
            static_cast<unsigned>(data[offset + 2 * k]) << 8 | data[offset + 2 * k + 1];
        table.values.push_back(raw == 0xFFFF ? std::numeric_limits<double>::quiet_NaN()
                                             : (static_cast<double>(raw) - 30000.0) / 2000.0 *
                                                   scale[k % columns]);
    }
    std::vector<std::size_t> all(rows), chosen(columns);
    for (std::size_t r = 0; r < rows; ++r)
        all[r] = r;
    for (std::size_t c = 0; c < columns; ++c)
        chosen[c] = c;
    const tessaly::CorrelationSummary s = tessaly::CorrelateDatasets(table, {all}, chosen);
    for (std::size_t i = 0; i < columns; ++i)
        for (std::size_t j = 0; j < i; ++j) {
            const double expected = reference(table, i, j);
            if (!std::isnan(expected) && std::fabs(s.At(s.mean, i, j) - expected) > 1e-6)
                std::abort();
        }
    return 0;
}
