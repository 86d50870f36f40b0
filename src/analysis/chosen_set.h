#pragma once

// The set of descriptors a user is choosing: members in the order chosen, some pinned, the
// reasons the last proposal gave for leaving others out, and how close each member comes to
// the rest of the set.

#include "analysis/proposal.h"
#include "data/data_folder.h"

#include <cstdint>
#include <vector>

namespace tessaly {

struct ChosenMember {
    std::int32_t descriptor = 0;
    bool pinned = false;
};

struct ChosenSet {
    std::vector<ChosenMember> members;
    // Dropped and low-entropy rows of the last proposal, for descriptors not in the set.
    std::vector<ProposalRow> reasons;

    bool Contains(std::int32_t descriptor) const;
    // Appends an unpinned member; false when it is a member already. Its reason goes.
    bool Add(std::int32_t descriptor);
    void Remove(std::int32_t descriptor);
    void SetPinned(std::int32_t descriptor, bool pinned);
    std::vector<std::int32_t> Descriptors() const;
    // The pinned members, in set order.
    std::vector<std::int32_t> Pinned() const;
};

// A member's closest approach to the rest of the set: the largest worst-case correlation with
// another member, and that member (the earliest among equals); -1 and 0 for a lone member.
struct MemberCorrelation {
    float worst = 0.0f;
    std::int32_t partner = -1;
};

// One entry per member, in set order. Needs the minimum and maximum matrices.
std::vector<MemberCorrelation> WorstToRest(const DataFolder& data, const ChosenSet& set);

// The set the proposal rule makes of the whole folder: the pinned members stay pinned and
// first, the other members are replaced by the kept candidates; every other descriptor gets its
// reason. settings.pinned is taken from the set.
ChosenSet ProposeSet(const DataFolder& data, const ChosenSet& set, ProposalSettings settings);

// Keeps the members and reasons whose symbols the loaded folder to also holds, renumbered for it;
// from is the descriptor list the set was numbered by.
ChosenSet CarryOver(const ChosenSet& set, const std::vector<Descriptor>& from,
                    const DataFolder& to);

} // namespace tessaly
