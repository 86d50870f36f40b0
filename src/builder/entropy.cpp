// Standardized entropies from per-dataset histograms.
#include "builder/entropy.h"

#include "builder/parallel.h"

#include <algorithm>
#include <cmath>

namespace tessaly {

// Turns values into equal-width bin counts and the counts into an entropy divided by its largest
// possible value. EntropyOfCounts does the final step for both StandardizedEntropy, which bins one
// list, and SummarizeEntropies, which bins many columns per dataset using ranges measured
// beforehand. For example, counts 2, 2, 0, 0 give ln 2 / ln 4 = 0.5. Callers need at least two
// bins, since ln 1 is 0.
double EntropyOfCounts(const std::size_t* counts, std::size_t bins, std::size_t total) {
    if (total == 0)
        return 0.0;
    double sum = 0.0;
    for (std::size_t b = 0; b < bins; ++b) {
        if (counts[b] == 0)
            continue;
        const double p = static_cast<double>(counts[b]) / static_cast<double>(total);
        sum -= p * std::log(p);
    }
    // A single filled bin gives -0.0 above; entropy is never negative.
    return std::max(0.0, sum / std::log(static_cast<double>(bins)));
}

BinScale::BinScale(double minimum, double maximum, std::size_t bins)
    : minimum_(minimum), width_(maximum - minimum), bins_(static_cast<double>(bins)),
      last_(bins - 1) {
    // From -1.5e308 to 1.5e308 the difference overflows to infinity. The halves give a width of
    // 1.5e308, and Of() halves v to match.
    if (std::isinf(width_)) {
        // Halving both sides is exact and keeps the quotient.
        halved_ = true;
        width_ = maximum / 2 - minimum / 2;
        minimum_ = minimum / 2;
    }
}

double StandardizedEntropy(const std::vector<double>& values, std::size_t bins) {
    double minimum = 0.0, maximum = 0.0;
    std::size_t present = 0;
    for (const double v : values) {
        if (std::isnan(v))
            continue;
        minimum = present == 0 ? v : std::min(minimum, v);
        maximum = present == 0 ? v : std::max(maximum, v);
        ++present;
    }
    // Also covers a list without present values, where both ends are still 0.0. BinOf below would
    // divide by a zero width.
    if (!(minimum < maximum) || bins < 2)
        return 0.0;
    std::vector<std::size_t> counts(bins);
    for (const double v : values)
        if (!std::isnan(v))
            ++counts[BinOf(v, minimum, maximum, bins)];
    return EntropyOfCounts(counts.data(), bins, present);
}

EntropySummary SummarizeEntropies(const DescriptorTable& table,
                                  const std::vector<std::vector<std::size_t>>& datasets,
                                  const std::vector<std::vector<ColumnRange>>& ranges,
                                  const std::vector<std::size_t>& columns, std::size_t bins) {
    const std::size_t count = columns.size();
    const std::size_t width = table.Columns();
    // entropies[d][k]: column columns[k] in dataset d.
    std::vector<std::vector<double>> entropies(datasets.size(), std::vector<double>(count));
    ParallelFor(datasets.size(), [&](std::size_t d) {
        // One block of bins counters per column: with 10 bins, bin 3 of column 2 is counter 23.
        std::vector<std::size_t> counts(count * bins);
        for (const std::size_t row : datasets[d]) {
            const double* values = table.values.data() + row * width;
            for (std::size_t k = 0; k < count; ++k) {
                const double v = values[columns[k]];
                const ColumnRange& range = ranges[d][columns[k]];
                // A constant column is not counted, as its bin width would be 0; its entropy is
                // set to 0 below.
                if (!std::isnan(v) && range.minimum < range.maximum)
                    ++counts[k * bins + BinOf(v, range.minimum, range.maximum, bins)];
            }
        }
        for (std::size_t k = 0; k < count; ++k) {
            const ColumnRange& range = ranges[d][columns[k]];
            entropies[d][k] = range.minimum < range.maximum && bins >= 2
                                  ? EntropyOfCounts(&counts[k * bins], bins, range.present)
                                  : 0.0;
        }
    });
    EntropySummary summary;
    summary.minimum.assign(count, 0.0);
    summary.mean.assign(count, 0.0);
    summary.maximum.assign(count, 0.0);
    // Without datasets there is no entropies[0] to start from, and the assigned zeros stand.
    for (std::size_t k = 0; k < count && !datasets.empty(); ++k) {
        double low = entropies[0][k], high = low, sum = 0.0;
        for (const auto& dataset : entropies) {
            low = std::min(low, dataset[k]);
            high = std::max(high, dataset[k]);
            sum += dataset[k];
        }
        summary.minimum[k] = low;
        summary.mean[k] = sum / static_cast<double>(entropies.size());
        summary.maximum[k] = high;
    }
    return summary;
}

} // namespace tessaly
