// The proposal of a non-redundant set: pins first, then candidates by entropy.
#include "analysis/proposal.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <utility>

namespace tessaly {

namespace {

// The one or two matrices a redundancy reads; the second repeats the first for one matrix.
struct RedundancySource {
    const CorrelationMatrix* first;
    const CorrelationMatrix* second;

    // max over both matrices of |M[row][column]|: one direction of the redundancy.
    float OneWay(std::size_t row, std::size_t column) const {
        return std::max(std::fabs((*first)(row, column)), std::fabs((*second)(row, column)));
    }
};

RedundancySource sourceFor(const DataFolder& data, RedundancyMatrix matrix) {
    auto need = [&](MatrixKind kind) {
        if (!data.Has(kind))
            throw std::invalid_argument("the proposal needs a matrix the data does not hold");
        return &data.Matrix(kind);
    };
    switch (matrix) {
    case RedundancyMatrix::Worst:
        return {need(MatrixKind::Minimum), need(MatrixKind::Maximum)};
    case RedundancyMatrix::Minimum:
        return {need(MatrixKind::Minimum), need(MatrixKind::Minimum)};
    case RedundancyMatrix::Mean:
        return {need(MatrixKind::Mean), need(MatrixKind::Mean)};
    case RedundancyMatrix::Maximum:
        break;
    }
    return {need(MatrixKind::Maximum), need(MatrixKind::Maximum)};
}

// The kept descriptors, and for every descriptor the highest redundancy seen from the kept
// rows. A redundancy has two directions: [kept][d] is folded in here as each descriptor is
// kept (one pass along the kept one's rows), [d][kept] is read along d's own rows when d is
// taken, so every read runs along a row.
class KeptSet {
public:
    KeptSet(RedundancySource source, std::size_t count)
        : source_(source), fromKept_(count, -1.0f), fromKeptPosition_(count, 0) {}

    const std::vector<std::int32_t>& Members() const { return members_; }

    void Keep(std::int32_t d) {
        const std::size_t row = static_cast<std::size_t>(d);
        const std::int32_t position = static_cast<std::int32_t>(members_.size());
        const float* first = source_.first->RowValues(row, firstRow_);
        const float* second = source_.second->RowValues(row, secondRow_);
        // Decoded once: the loop below then runs several columns at once.
        for (std::size_t j = 0; j < fromKept_.size(); ++j) {
            const float r = std::max(std::fabs(first[j]), std::fabs(second[j]));
            // Strictly greater: the earliest kept one stays among equals. Without a branch the
            // compiler can do several at once.
            const bool greater = r > fromKept_[j];
            fromKept_[j] = greater ? r : fromKept_[j];
            fromKeptPosition_[j] = greater ? position : fromKeptPosition_[j];
        }
        members_.push_back(d);
        const std::pair<std::size_t, std::int32_t> entry{row, position};
        byColumn_.insert(std::upper_bound(byColumn_.begin(), byColumn_.end(), entry), entry);
    }

    // The highest redundancy of d with a kept descriptor and the position of the earliest
    // kept one that reaches it; -1 and position 0 while nothing is kept.
    std::pair<float, std::int32_t> Highest(std::int32_t d) const {
        const std::size_t row = static_cast<std::size_t>(d);
        const CorrelationMatrix::Code* first = source_.first->CodesOfRow(row);
        const CorrelationMatrix::Code* second = source_.second->CodesOfRow(row);
        if (first && second)
            return highestCoded(row, first, second);
        return highestAlong(row, source_.first->Row(row), source_.second->Row(row));
    }

private:
    template <typename Row>
    std::pair<float, std::int32_t> highestAlong(std::size_t row, const Row& first,
                                                const Row& second) const {
        float best = fromKept_[row];
        std::int32_t bestPosition = fromKeptPosition_[row];
        // Along the row in column order, so the reads stream instead of jumping.
        for (const auto& [column, position] : byColumn_) {
            const float r = std::max(std::fabs(first[column]), std::fabs(second[column]));
            if (r > best || (r == best && position < bestPosition)) {
                best = r;
                bestPosition = position;
            }
        }
        return {best, bestPosition};
    }

    // The same for two rows of codes, compared as codes: the magnitude of a coded value grows
    // with its number of ten-thousandths, so only the highest one found is decoded.
    std::pair<float, std::int32_t> highestCoded(std::size_t row,
                                                const CorrelationMatrix::Code* first,
                                                const CorrelationMatrix::Code* second) const {
        constexpr CorrelationMatrix::Code kMagnitude = 0x7FFF;
        int highest = -1;
        std::int32_t highestPosition = 0;
        for (const auto& [column, position] : byColumn_) {
            const int r = std::max(first[column] & kMagnitude, second[column] & kMagnitude);
            if (r > highest || (r == highest && position < highestPosition)) {
                highest = r;
                highestPosition = position;
            }
        }
        float best = fromKept_[row];
        std::int32_t bestPosition = fromKeptPosition_[row];
        if (highest >= 0) {
            const float r =
                CorrelationMatrix::Decode(static_cast<CorrelationMatrix::Code>(highest));
            if (r > best || (r == best && highestPosition < bestPosition)) {
                best = r;
                bestPosition = highestPosition;
            }
        }
        return {best, bestPosition};
    }

    RedundancySource source_;
    std::vector<float> fromKept_;
    std::vector<std::int32_t> fromKeptPosition_;
    std::vector<std::int32_t> members_;
    std::vector<std::pair<std::size_t, std::int32_t>> byColumn_; // (descriptor, position)
    // Rows of codes, decoded.
    std::vector<float> firstRow_;
    std::vector<float> secondRow_;
};

} // namespace

bool RankByRelevance(const DataFolder& data, ProposalSettings& settings) {
    if (!data.relevance)
        return false;
    settings.rank = ProposalRank::Relevance;
    settings.relevance.clear();
    for (std::size_t d = 0; d < data.descriptors.size(); ++d)
        settings.relevance.push_back(data.relevance->Stable(d));
    return true;
}

std::vector<std::int32_t> Proposal::Chosen() const {
    std::vector<std::int32_t> chosen;
    for (const ProposalRow& row : rows)
        if (row.status == ProposalStatus::Pinned || row.status == ProposalStatus::Kept)
            chosen.push_back(row.descriptor);
    return chosen;
}

namespace {

// Candidates by entropy, highest first; or by stable relevance, highest first, equal ones by
// the smallest of their three entropies, highest first. Equal ones keep the folder's order.
void orderCandidates(const DataFolder& data, const ProposalSettings& settings,
                     const std::vector<float>& entropy, std::vector<std::int32_t>& candidates) {
    const auto at = [](std::int32_t d) { return static_cast<std::size_t>(d); };
    if (settings.rank != ProposalRank::Relevance) {
        std::stable_sort(candidates.begin(), candidates.end(), [&](std::int32_t a, std::int32_t b) {
            return entropy[at(a)] > entropy[at(b)];
        });
        return;
    }
    std::vector<float> leastEntropy(data.descriptors.size());
    for (std::size_t d = 0; d < leastEntropy.size(); ++d)
        leastEntropy[d] = RedundancyEntropy(data.descriptors[d], RedundancyMatrix::Worst);
    std::stable_sort(candidates.begin(), candidates.end(), [&](std::int32_t a, std::int32_t b) {
        const float ra = settings.relevance[at(a)], rb = settings.relevance[at(b)];
        if (ra != rb)
            return ra > rb;
        return leastEntropy[at(a)] > leastEntropy[at(b)];
    });
}

} // namespace

Proposal Propose(const DataFolder& data, const ProposalSettings& settings) {
    const RedundancySource source = sourceFor(data, settings.matrix);
    const std::size_t count = data.descriptors.size();
    std::vector<float> entropy(count);
    for (std::size_t d = 0; d < count; ++d)
        entropy[d] = RedundancyEntropy(data.descriptors[d], settings.matrix);

    Proposal proposal;
    proposal.rows.reserve(count);
    KeptSet kept(source, count);
    std::vector<bool> pinned(count, false);
    for (std::int32_t d : settings.pinned) {
        const std::size_t i = static_cast<std::size_t>(d);
        if (pinned[i])
            continue;
        pinned[i] = true;
        for (std::int32_t earlier : kept.Members()) {
            const float r = Redundancy(data, settings.matrix, earlier, d);
            if (!(r < settings.maxRedundancy))
                proposal.conflicts.push_back({earlier, d, r});
        }
        kept.Keep(d);
        proposal.rows.push_back({ProposalStatus::Pinned, d, entropy[i], -1, 0.0f});
    }

    const bool byRelevance = settings.rank == ProposalRank::Relevance;
    if (byRelevance && settings.relevance.size() != count)
        throw std::invalid_argument("the proposal by relevance needs every descriptor's relevance");
    const auto relevanceOf = [&](std::int32_t d) {
        return byRelevance ? settings.relevance[static_cast<std::size_t>(d)] : 0.0f;
    };
    for (ProposalRow& row : proposal.rows)
        row.relevance = relevanceOf(row.descriptor);

    std::vector<std::int32_t> candidates, lowEntropy, lowRelevance;
    for (std::size_t i = 0; i < count; ++i) {
        if (pinned[i])
            continue;
        const auto d = static_cast<std::int32_t>(i);
        if (entropy[i] < settings.minEntropy)
            lowEntropy.push_back(d);
        else if (byRelevance && !(relevanceOf(d) >= settings.minRelevance))
            lowRelevance.push_back(d);
        else
            candidates.push_back(d);
    }
    orderCandidates(data, settings, entropy, candidates);

    for (std::int32_t d : candidates) {
        const float e = entropy[static_cast<std::size_t>(d)];
        const auto [highest, position] = kept.Highest(d);
        if (kept.Members().empty() || highest < settings.maxRedundancy) {
            kept.Keep(d);
            proposal.rows.push_back({ProposalStatus::Kept, d, e, -1, 0.0f, relevanceOf(d)});
        } else {
            const std::int32_t partner = kept.Members()[static_cast<std::size_t>(position)];
            proposal.rows.push_back(
                {ProposalStatus::Dropped, d, e, partner, highest, relevanceOf(d)});
        }
    }
    for (std::int32_t d : lowEntropy)
        proposal.rows.push_back({ProposalStatus::LowEntropy, d,
                                 entropy[static_cast<std::size_t>(d)], -1, 0.0f, relevanceOf(d)});
    for (std::int32_t d : lowRelevance)
        proposal.rows.push_back({ProposalStatus::LowRelevance, d,
                                 entropy[static_cast<std::size_t>(d)], -1, 0.0f, relevanceOf(d)});
    return proposal;
}

} // namespace tessaly
