// The chosen set: members, pins, worst cases to the rest, and the proposal around the pins.
#include "analysis/chosen_set.h"

#include "analysis/pair_statistics.h"

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>

namespace tessaly {

// Membership is kept in a plain vector in the order chosen and searched linearly, so positions in
// it line up with the results of WorstToRest. Add removes a descriptor's reason as it makes it a
// member, which keeps the two lists disjoint; Remove only takes the member out and brings no
// reason back. ProposeSet and CarryOver leave their input alone and build a new set, the first
// from proposal rows, the second by matching symbols between two folders.
bool ChosenSet::Contains(std::int32_t descriptor) const {
    return std::any_of(members.begin(), members.end(),
                       [descriptor](const ChosenMember& m) { return m.descriptor == descriptor; });
}

bool ChosenSet::Add(std::int32_t descriptor) {
    if (Contains(descriptor))
        return false;
    members.push_back({descriptor, false});
    std::erase_if(reasons,
                  [descriptor](const ProposalRow& row) { return row.descriptor == descriptor; });
    return true;
}

void ChosenSet::Remove(std::int32_t descriptor) {
    std::erase_if(members,
                  [descriptor](const ChosenMember& m) { return m.descriptor == descriptor; });
}

void ChosenSet::SetPinned(std::int32_t descriptor, bool pinned) {
    for (ChosenMember& member : members)
        if (member.descriptor == descriptor)
            member.pinned = pinned;
}

std::vector<std::int32_t> ChosenSet::Descriptors() const {
    std::vector<std::int32_t> out;
    for (const ChosenMember& member : members)
        out.push_back(member.descriptor);
    return out;
}

std::vector<std::int32_t> ChosenSet::Pinned() const {
    std::vector<std::int32_t> out;
    for (const ChosenMember& member : members)
        if (member.pinned)
            out.push_back(member.descriptor);
    return out;
}

std::vector<MemberCorrelation> WorstToRest(const DataFolder& data, const ChosenSet& set) {
    std::vector<MemberCorrelation> out(set.members.size());
    for (std::size_t i = 0; i < set.members.size(); ++i)
        for (std::size_t j = 0; j < set.members.size(); ++j) {
            if (i == j)
                continue;
            const std::int32_t other = set.members[j].descriptor;
            const float worst = WorstCorrelation(data, set.members[i].descriptor, other);
            // A negative partner marks an entry not yet filled, so the first other member is taken
            // whatever its value. The strict comparison then keeps the earliest among equals: 0.4,
            // 0.9, 0.9 leaves the second one as partner.
            if (out[i].partner < 0 || worst > out[i].worst)
                out[i] = {worst, other};
        }
    return out;
}

ChosenSet ProposeSet(const DataFolder& data, const ChosenSet& set, ProposalSettings settings) {
    // Overwrites whatever pins the caller put in the settings, so the set is the single source of
    // them.
    settings.pinned = set.Pinned();
    const Proposal proposal = Propose(data, settings);
    ChosenSet out;
    for (const ProposalRow& row : proposal.rows) {
        if (row.status == ProposalStatus::Pinned || row.status == ProposalStatus::Kept)
            out.members.push_back({row.descriptor, row.status == ProposalStatus::Pinned});
        else
            out.reasons.push_back(row);
    }
    return out;
}

ChosenSet CarryOver(const ChosenSet& set, const std::vector<Descriptor>& from,
                    const DataFolder& to) {
    std::unordered_map<std::string, std::int32_t> bySymbol;
    for (std::int32_t d = 0; d < to.Count(); ++d)
        bySymbol.emplace(to.At(d).symbol, d);
    // Goes from an old number to its symbol to the new number. Numbers outside the old list, such
    // as the -1 of a row without a partner, give nothing instead of indexing past it.
    const auto find = [&](std::int32_t d) -> std::optional<std::int32_t> {
        if (d < 0 || static_cast<std::size_t>(d) >= from.size())
            return std::nullopt;
        const auto it = bySymbol.find(from[static_cast<std::size_t>(d)].symbol);
        return it == bySymbol.end() ? std::nullopt : std::optional(it->second);
    };
    ChosenSet out;
    for (const ChosenMember& member : set.members)
        if (const auto d = find(member.descriptor))
            out.members.push_back({*d, member.pinned});
    for (ProposalRow row : set.reasons) {
        const auto d = find(row.descriptor);
        const auto partner = find(row.partner);
        // A dropped row is explained by its partner, so it goes when the partner is absent from
        // the new folder. Other rows stay and may carry -1.
        if (!d || (row.status == ProposalStatus::Dropped && !partner))
            continue;
        row.descriptor = *d;
        row.partner = partner.value_or(-1);
        out.reasons.push_back(row);
    }
    return out;
}

} // namespace tessaly
