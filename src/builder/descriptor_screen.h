#pragma once

// Screening the descriptors of a build.

#include "builder/descriptor_table.h"

#include <cstddef>
#include <vector>

namespace tessaly {

// Present values, minimum and maximum of one descriptor in one dataset.
struct ColumnRange {
    std::size_t present = 0;
    double minimum = 0.0;
    double maximum = 0.0;
};

// ranges[d][c]: descriptor c of the table over the rows of dataset d.
std::vector<std::vector<ColumnRange>>
MeasureRanges(const DescriptorTable& table, const std::vector<std::vector<std::size_t>>& datasets);

// A descriptor is kept when, in every dataset, it has at least 3 present values and is not
// constant; correlations and entropies are defined for it everywhere.
struct Screening {
    std::vector<std::size_t> kept;    // table columns, ascending
    std::vector<std::size_t> dropped; // table columns, ascending
};
Screening ScreenDescriptors(const std::vector<std::vector<ColumnRange>>& ranges,
                            std::size_t columns);

} // namespace tessaly
