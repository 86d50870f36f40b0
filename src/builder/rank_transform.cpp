// Ranks within a dataset for Spearman correlations, ties given their mean rank.
#include "builder/rank_transform.h"

#include "builder/parallel.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace tessaly {

namespace {

// Ranks of values in place (1 for the smallest, ties their mean rank).
void rankInPlace(std::vector<double>& values) {
    // Sorting positions rather than the values keeps each value's place, so its rank can be
    // written back there. The values must hold no NaN: it would break the sort's ordering, and the
    // tie loop below, where a NaN does not equal itself, would not advance.
    std::vector<std::size_t> order(values.size());
    for (std::size_t k = 0; k < order.size(); ++k)
        order[k] = k;
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return values[a] < values[b]; });
    std::vector<double> ranks(values.size());
    for (std::size_t i = 0; i < order.size();) {
        std::size_t j = i;
        while (j < order.size() && values[order[j]] == values[order[i]])
            ++j;
        // The tied run fills sorted positions i to j - 1, so ranks i + 1 to j, and the mean of
        // consecutive ranks is that of the first and last: for 5, 7, 7, 9 the sevens have i = 1, j
        // = 3 and get (2 + 3) / 2 = 2.5.
        const double rank = (static_cast<double>(i + 1) + static_cast<double>(j)) / 2.0;
        for (std::size_t k = i; k < j; ++k)
            ranks[order[k]] = rank;
        i = j;
    }
    values.swap(ranks);
}

} // namespace

std::optional<double> SharedRankCorrelation(const double* values, std::size_t rows,
                                            std::size_t columns, std::size_t i, std::size_t j) {
    std::vector<double> x, y;
    for (std::size_t r = 0; r < rows; ++r) {
        const double a = values[r * columns + i], b = values[r * columns + j];
        // A finite number minus itself is 0, while NaN and the infinities give NaN, so this keeps
        // the rows where both are finite.
        if (a - a == 0.0 && b - b == 0.0) {
            x.push_back(a);
            y.push_back(b);
        }
    }
    if (x.size() < 3)
        return std::nullopt;
    // Ranked only after the rows are chosen, so both run over the same 1 to n; mean ranks for ties
    // keep the sum, and so the mean used below.
    rankInPlace(x);
    rankInPlace(y);
    // Ranks run from 1 to n with mean (n + 1) / 2.
    const double mean = (static_cast<double>(x.size()) + 1.0) / 2.0;
    double xy = 0.0, xx = 0.0, yy = 0.0;
    for (std::size_t k = 0; k < x.size(); ++k) {
        xy += (x[k] - mean) * (y[k] - mean);
        xx += (x[k] - mean) * (x[k] - mean);
        yy += (y[k] - mean) * (y[k] - mean);
    }
    // A constant column has every rank equal to the mean, which would make the division 0 / 0.
    if (!(xx > 0.0) || !(yy > 0.0))
        return std::nullopt;
    // Rounding can carry the quotient slightly past 1 or -1.
    return std::clamp(xy / std::sqrt(xx * yy), -1.0, 1.0);
}

void RankColumns(double* values, std::size_t rows, std::size_t columns) {
    // Each task writes to its own column only, so the columns need no lock.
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
            // Overwriting in place is fine here, as the sorted copy holds the values still to be
            // compared.
            for (std::size_t k = i; k < j; ++k)
                values[present[k].second * columns + c] = rank;
            i = j;
        }
    });
}

} // namespace tessaly
