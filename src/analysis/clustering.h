#pragma once

// Hierarchical clustering with average linkage, for ordering descriptors so that close ones
// sit together.

#include <cstdint>
#include <vector>

namespace tessaly {

struct ClusterMerge {
    // Clusters 0..n-1 are the items; merge k makes cluster n + k.
    std::int32_t first = 0;
    std::int32_t second = 0;
    double height = 0; // the average distance between the two clusters' items
};

struct Dendrogram {
    std::vector<ClusterMerge> merges; // n - 1 of them, in the order they were made
    // The items as the tree's leaves read left to right; at each merge the cluster holding the
    // lower-numbered item comes first.
    std::vector<std::int32_t> order;
};

// distances is the n x n symmetric matrix, row by row; its diagonal is not read. Each step
// joins the two clusters at the smallest average distance; the nearest-neighbour chain finds
// the same tree as the textbook method in n^2 steps. Equal distances go to the lower-numbered
// cluster.
Dendrogram AverageLinkage(std::int32_t n, const std::vector<double>& distances);

} // namespace tessaly
