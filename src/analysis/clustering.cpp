// Average-linkage clustering by nearest-neighbour chains, and its leaf order.
#include "analysis/clustering.h"

#include <algorithm>
#include <cstddef>
#include <limits>

namespace tessaly {

Dendrogram AverageLinkage(std::int32_t n, const std::vector<double>& distances) {
    Dendrogram tree;
    if (n <= 0)
        return tree;
    const auto un = static_cast<std::size_t>(n);
    // Slot s holds one live cluster; a merge keeps the pair's lower slot and retires the other.
    std::vector<double> d = distances;
    const auto at = [&](std::size_t a, std::size_t b) -> double& { return d[a * un + b]; };
    std::vector<bool> live(un, true);
    std::vector<std::size_t> size(un, 1);
    std::vector<std::int32_t> cluster(un);
    std::vector<std::int32_t> lowest(un); // the lowest item in the slot's cluster
    for (std::size_t s = 0; s < un; ++s)
        cluster[s] = lowest[s] = static_cast<std::int32_t>(s);

    std::vector<std::size_t> chain;
    while (tree.merges.size() + 1 < un) {
        if (chain.empty())
            chain.push_back(
                static_cast<std::size_t>(std::find(live.begin(), live.end(), true) - live.begin()));
        const std::size_t a = chain.back();
        const std::size_t previous = chain.size() > 1 ? chain[chain.size() - 2] : un;
        std::size_t nearest = un;
        double best = std::numeric_limits<double>::infinity();
        for (std::size_t c = 0; c < un; ++c)
            if (c != a && live[c] && (at(a, c) < best || nearest == un)) {
                best = at(a, c);
                nearest = c;
            }
        // A tie with the chain's previous cluster ends the chain, or it could cycle.
        if (previous != un && at(a, previous) <= best)
            nearest = previous;
        if (nearest != previous) {
            chain.push_back(nearest);
            continue;
        }
        chain.pop_back();
        chain.pop_back();
        const std::size_t keep = std::min(a, nearest);
        const std::size_t retire = std::max(a, nearest);
        const bool keepFirst = lowest[keep] < lowest[retire];
        const std::int32_t made = n + static_cast<std::int32_t>(tree.merges.size());
        tree.merges.push_back({keepFirst ? cluster[keep] : cluster[retire],
                               keepFirst ? cluster[retire] : cluster[keep], at(keep, retire)});
        const double sizeKeep = static_cast<double>(size[keep]);
        const double sizeRetire = static_cast<double>(size[retire]);
        for (std::size_t c = 0; c < un; ++c)
            if (live[c] && c != keep && c != retire)
                at(keep, c) = at(c, keep) =
                    (sizeKeep * at(keep, c) + sizeRetire * at(retire, c)) / (sizeKeep + sizeRetire);
        live[retire] = false;
        size[keep] += size[retire];
        lowest[keep] = std::min(lowest[keep], lowest[retire]);
        cluster[keep] = made;
    }

    // Leaves left to right, without recursion: a stack of clusters still to open.
    std::vector<std::int32_t> open{n == 1 ? 0 : 2 * n - 2};
    while (!open.empty()) {
        const std::int32_t c = open.back();
        open.pop_back();
        if (c < n) {
            tree.order.push_back(c);
            continue;
        }
        const ClusterMerge& merge = tree.merges[static_cast<std::size_t>(c - n)];
        open.push_back(merge.second);
        open.push_back(merge.first);
    }
    return tree;
}

} // namespace tessaly
