// Minimum, mean and maximum over the datasets of every pair's correlation.
#include "builder/correlation.h"

#include "builder/descriptor_screen.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace tessaly {

namespace {

// Rows per batch of a dataset.
constexpr std::size_t kBatchRows = 4096;

} // namespace

// Computes the pair correlations of a table held in memory in three stages. Ranges and a sample of
// each chosen column first settle a shape per column and dataset, then the rows are added to the
// sums in batches across the datasets, and SummarizePairs reduces the sums to the summary. The
// shapes must be ready before any row is added, because each DatasetSums is constructed with them.
CorrelationSummary CorrelateDatasets(const DescriptorTable& table,
                                     const std::vector<std::vector<std::size_t>>& datasets,
                                     const std::vector<std::size_t>& columns,
                                     const Progress& progress) {
    const std::size_t q = columns.size(), width = table.Columns();
    const auto ranges = MeasureRanges(table, datasets);
    std::vector<DatasetSums> sums;
    for (std::size_t d = 0; d < datasets.size(); ++d) {
        std::vector<ColumnShape> shapes(q);
        std::vector<char> incomplete(q);
        for (std::size_t k = 0; k < q; ++k) {
            TypicalSample sample;
            for (const std::size_t row : datasets[d]) {
                // Values lie row by row at the table's full width, so columns[k] picks the chosen
                // column k.
                const double v = table.values[row * width + columns[k]];
                if (std::isfinite(v))
                    sample.Add(v);
            }
            const ColumnRange& range = ranges[d][columns[k]];
            // The larger magnitude of the two ends counts: a range of -5 to 3 gives 5.
            shapes[k] = ShapeFor(std::max(std::fabs(range.minimum), std::fabs(range.maximum)),
                                 sample.Median());
            // Marks a column with fewer present values than the dataset has rows.
            incomplete[k] = range.present < datasets[d].size() ? 1 : 0;
        }
        sums.emplace_back(std::move(shapes), incomplete, ProductBlock(datasets.size(), q));
    }
    std::size_t longest = 0;
    for (const auto& rows : datasets)
        longest = std::max(longest, rows.size());
    std::vector<std::vector<const double*>> batch(datasets.size());
    // The longest dataset sets the number of rounds. With 5000 and 3000 rows, the second round
    // starts at 4096, brings 904 rows of the first dataset and an empty batch for the second.
    for (std::size_t first = 0; first < longest; first += kBatchRows) {
        for (std::size_t d = 0; d < datasets.size(); ++d) {
            batch[d].clear();
            // Pointers to whole rows are collected, not copies, so columns has to go along to
            // AddBatches.
            for (std::size_t r = first; r < std::min(first + kBatchRows, datasets[d].size()); ++r)
                batch[d].push_back(table.values.data() + datasets[d][r] * width);
        }
        AddBatches(sums, batch, columns);
    }
    if (progress)
        progress(ProgressKind::Step, "correlations done in " + std::to_string(datasets.size()) +
                                         (datasets.size() == 1 ? " dataset" : " datasets"));
    return SummarizePairs(sums);
}

} // namespace tessaly
