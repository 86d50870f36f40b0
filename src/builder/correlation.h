#pragma once

#include "builder/descriptor_table.h"
#include "builder/progress.h"

#include <cstddef>
#include <vector>

namespace tessaly {

// Minimum, mean and maximum over the datasets of the Pearson correlation of every pair of the
// chosen columns. Each matrix is size x size, row by row, symmetric, with exactly 1 on the
// diagonal. A pair's correlation in a dataset uses the rows where both values are present and
// is undefined with fewer than 3 such rows or no spread in either value over them; the
// summaries run over the datasets where it is defined, and are 0 where it is defined in none.
struct CorrelationSummary {
    std::size_t size = 0;
    std::vector<double> minimum, mean, maximum;

    double at(const std::vector<double>& matrix, std::size_t i, std::size_t j) const {
        return matrix[i * size + j];
    }
};

// The table's values serve as working space: they are left changed.
CorrelationSummary CorrelateDatasets(DescriptorTable& table,
                                     const std::vector<std::vector<std::size_t>>& datasets,
                                     const std::vector<std::size_t>& columns,
                                     const Progress& progress = {});

} // namespace tessaly
