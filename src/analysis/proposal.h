#pragma once

// A proposed set of descriptors that stay apart: pinned ones first, then the most informative
// candidates whose redundancy with every descriptor kept so far is below a maximum, and for
// every other descriptor the reason it was left out.

#include "analysis/pair_statistics.h"
#include "data/data_folder.h"

#include <cstdint>
#include <vector>

namespace tessaly {

// The order candidates are taken in: by entropy, or by stable relevance to the activity.
enum class ProposalRank { Entropy, Relevance };

struct ProposalSettings {
    float maxRedundancy = 0.0f; // R: a candidate is kept only below it
    float minEntropy = 0.0f;    // E: a candidate needs at least this entropy
    RedundancyMatrix matrix = RedundancyMatrix::Worst;
    std::vector<std::int32_t> pinned; // kept first, in this order; repeats count once
    ProposalRank rank = ProposalRank::Entropy;
    // Rank Relevance: each descriptor's stable relevance (Relevance::Stable), and V, the least a
    // candidate needs.
    std::vector<float> relevance{};
    float minRelevance = 0.0f;
};

enum class ProposalStatus { Pinned, Kept, Dropped, LowEntropy, LowRelevance };

struct ProposalRow {
    ProposalStatus status = ProposalStatus::Kept;
    std::int32_t descriptor = 0;
    float entropy = 0.0f;      // the entropy the rule used
    std::int32_t partner = -1; // dropped: the kept descriptor most redundant with it
    float redundancy = 0.0f;   // dropped: that redundancy
    float relevance = 0.0f;    // rank Relevance: the stable relevance
};

// Two pinned descriptors whose redundancy is not below the maximum.
struct PinnedConflict {
    std::int32_t first = 0; // pinned before second
    std::int32_t second = 0;
    float redundancy = 0.0f;
};

struct Proposal {
    // Pinned in the given order, then the candidates as taken, then the low-entropy ones, then
    // the low-relevance ones, each in list order: one row per descriptor.
    std::vector<ProposalRow> rows;
    std::vector<PinnedConflict> conflicts;

    // The descriptors kept, pinned ones included, in row order.
    std::vector<std::int32_t> Chosen() const;
};

// Candidates are the unpinned descriptors with entropy at least minEntropy (and, ranked by
// relevance, stable relevance at least minRelevance), taken by entropy, highest first, equal
// entropies in list order; or ranked by relevance, by stable relevance, highest first, equal
// ones by the smallest of their three entropies, highest first, then in list order. A candidate is
// kept when its redundancy with every descriptor kept so far is below maxRedundancy; otherwise it
// is dropped with the kept descriptor of highest redundancy to it (the earliest kept among equals).
// The data must hold the matrices the choice reads (minimum and maximum for the worst case).
Proposal Propose(const DataFolder& data, const ProposalSettings& settings);

// Ranks settings' candidates by the stable relevance of data's activity; false (settings
// unchanged) for a folder without one.
bool RankByRelevance(const DataFolder& data, ProposalSettings& settings);

} // namespace tessaly
