// A data folder's relevance file (relevance.tsv), written by a build with an activity: each
// descriptor's correlation with the activity per dataset, and the molecules it rests on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessaly {

struct Descriptor;

struct Relevance {
    std::string activity;              // its name, as about.txt gives it
    std::vector<std::string> datasets; // in the order of the file's columns
    std::vector<std::string> symbols;  // one per descriptor, in the order of properties.txt
    // By descriptor, then dataset: r with the activity, NaN where the dataset does not support
    // it (fewer than the build's minimum of molecules with values of both, or one constant).
    std::vector<float> r;
    std::vector<std::uint64_t> molecules; // with values of both

    std::size_t DatasetCount() const { return datasets.size(); }
    float At(std::size_t descriptor, std::size_t dataset) const {
        return r[descriptor * datasets.size() + dataset];
    }
    std::uint64_t MoleculesAt(std::size_t descriptor, std::size_t dataset) const {
        return molecules[descriptor * datasets.size() + dataset];
    }
    // The stable relevance: the smallest |r| over the datasets that support it; 0 where none
    // does.
    float Stable(std::size_t descriptor) const;
};

// "symbol", then "r in NAME" and "molecules in NAME" per dataset; then one row per descriptor,
// r with 4 decimals (empty where the dataset does not support it). Throws TessalyError naming
// fileName and the line for anything else.
Relevance ParseRelevance(std::string_view text, const std::string& fileName);

// The folder's relevance (folder ends with "/"), its rows checked against the descriptors of
// properties.txt; nothing when the folder was built without an activity. Throws TessalyError
// naming the file when it cannot be read or does not match.
std::optional<Relevance> ReadRelevance(const std::string& folder,
                                       const std::vector<Descriptor>& descriptors);

} // namespace tessaly
