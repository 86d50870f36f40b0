// Ranks within a dataset for Spearman correlations, ties given their mean rank.
#include "builder/rank_transform.h"

#include "builder/parallel.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace tessaly {

void RankColumns(double* values, std::size_t rows, std::size_t columns) {
    ParallelFor(columns, [&](std::size_t c) {
        std::vector<std::pair<double, std::size_t>> present;
        for (std::size_t r = 0; r < rows; ++r) {
            const double v = values[r * columns + c];
            if (v - v == 0.0)
                present.emplace_back(v, r);
        }
        std::sort(present.begin(), present.end());
        for (std::size_t i = 0; i < present.size();) {
            std::size_t j = i;
            while (j < present.size() && present[j].first == present[i].first)
                ++j;
            const double rank = (static_cast<double>(i + 1) + static_cast<double>(j)) / 2.0;
            for (std::size_t k = i; k < j; ++k)
                values[present[k].second * columns + c] = rank;
            i = j;
        }
    });
}

} // namespace tessaly
