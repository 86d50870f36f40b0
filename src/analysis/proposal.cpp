// The proposal of a non-redundant set: pins first, then candidates by entropy.
#include "analysis/proposal.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <utility>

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

RedundancySource sourceFor(const Dataset& dataset, RedundancyMatrix matrix) {
    auto need = [&](MatrixKind kind) {
        if (!dataset.Has(kind))
            throw std::invalid_argument("the proposal needs a matrix the dataset does not hold");
        return &dataset.Matrix(kind);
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
        const CorrelationMatrix& first = *source_.first;
        const CorrelationMatrix& second = *source_.second;
        float best = fromKept_[row];
        std::int32_t bestPosition = fromKeptPosition_[row];
        // Along the row in column order, so the reads stream instead of jumping.
        for (const auto& [column, position] : byColumn_) {
            const float r = std::max(std::fabs(first(row, column)), std::fabs(second(row, column)));
            if (r > best || (r == best && position < bestPosition)) {
                best = r;
                bestPosition = position;
            }
        }
        return {best, bestPosition};
    }

private:
    RedundancySource source_;
    std::vector<float> fromKept_;
    std::vector<std::int32_t> fromKeptPosition_;
    std::vector<std::int32_t> members_;
    std::vector<std::pair<std::size_t, std::int32_t>> byColumn_; // (descriptor, position)
    std::vector<float> firstRow_;                                // a kept row of codes, decoded
    std::vector<float> secondRow_;
};

} // namespace

std::vector<std::int32_t> Proposal::Chosen() const {
    std::vector<std::int32_t> chosen;
    for (const ProposalRow& row : rows)
        if (row.status == ProposalStatus::Pinned || row.status == ProposalStatus::Kept)
            chosen.push_back(row.descriptor);
    return chosen;
}

Proposal Propose(const Dataset& dataset, const ProposalSettings& settings) {
    const RedundancySource source = sourceFor(dataset, settings.matrix);
    const std::size_t count = dataset.descriptors.size();
    std::vector<float> entropy(count);
    for (std::size_t d = 0; d < count; ++d)
        entropy[d] = RedundancyEntropy(dataset.descriptors[d], settings.matrix);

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
            const float r = Redundancy(dataset, settings.matrix, earlier, d);
            if (!(r < settings.maxRedundancy))
                proposal.conflicts.push_back({earlier, d, r});
        }
        kept.Keep(d);
        proposal.rows.push_back({ProposalStatus::Pinned, d, entropy[i], -1, 0.0f});
    }

    std::vector<std::int32_t> candidates;
    std::vector<std::int32_t> lowEntropy;
    for (std::size_t i = 0; i < count; ++i) {
        if (pinned[i])
            continue;
        (entropy[i] >= settings.minEntropy ? candidates : lowEntropy)
            .push_back(static_cast<std::int32_t>(i));
    }
    std::stable_sort(candidates.begin(), candidates.end(), [&](std::int32_t a, std::int32_t b) {
        return entropy[static_cast<std::size_t>(a)] > entropy[static_cast<std::size_t>(b)];
    });

    for (std::int32_t d : candidates) {
        const float e = entropy[static_cast<std::size_t>(d)];
        const auto [highest, position] = kept.Highest(d);
        if (kept.Members().empty() || highest < settings.maxRedundancy) {
            kept.Keep(d);
            proposal.rows.push_back({ProposalStatus::Kept, d, e, -1, 0.0f});
        } else {
            const std::int32_t partner = kept.Members()[static_cast<std::size_t>(position)];
            proposal.rows.push_back({ProposalStatus::Dropped, d, e, partner, highest});
        }
    }
    for (std::int32_t d : lowEntropy)
        proposal.rows.push_back(
            {ProposalStatus::LowEntropy, d, entropy[static_cast<std::size_t>(d)], -1, 0.0f});
    return proposal;
}
