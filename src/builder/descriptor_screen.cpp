// Which descriptors are kept: present, spread and not constant in every dataset.
#include "builder/descriptor_screen.h"

#include "builder/parallel.h"

#include <cmath>

namespace tessaly {

// Measures each descriptor's present count and range per dataset, then sorts the descriptors into
// kept and dropped. MeasureRanges gives each parallel task one dataset and one row of the result,
// so the tasks share no written data. ScreenDescriptors reads that result and needs at least the
// given number of columns in every row.
std::vector<std::vector<ColumnRange>>
MeasureRanges(const DescriptorTable& table, const std::vector<std::vector<std::size_t>>& datasets) {
    const std::size_t columns = table.Columns();
    std::vector<std::vector<ColumnRange>> ranges(datasets.size(),
                                                 std::vector<ColumnRange>(columns));
    ParallelFor(datasets.size(), [&](std::size_t d) {
        std::vector<ColumnRange>& range = ranges[d];
        for (const std::size_t row : datasets[d]) {
            const double* values = table.values.data() + row * columns;
            for (std::size_t c = 0; c < columns; ++c) {
                const double v = values[c];
                if (std::isnan(v))
                    continue;
                ColumnRange& r = range[c];
                // The first present value sets both ends, so the initial 0.0 never enters a range:
                // 5 then 7 gives 5 to 7, not 0 to 7.
                if (r.present++ == 0) {
                    r.minimum = r.maximum = v;
                } else {
                    r.minimum = v < r.minimum ? v : r.minimum;
                    r.maximum = v > r.maximum ? v : r.maximum;
                }
            }
        }
    });
    return ranges;
}

Screening ScreenDescriptors(const std::vector<std::vector<ColumnRange>>& ranges,
                            std::size_t columns) {
    Screening screening;
    for (std::size_t c = 0; c < columns; ++c) {
        // Without datasets nothing is kept.
        bool keep = !ranges.empty();
        for (const auto& dataset : ranges)
            if (dataset[c].present < 3 || !(dataset[c].minimum < dataset[c].maximum))
                keep = false;
        (keep ? screening.kept : screening.dropped).push_back(c);
    }
    return screening;
}

} // namespace tessaly
