// The layout of a data folder's evidence file (evidence.bin), shared by its writer and its
// reader; docs/evidence-format.md describes it for other readers.
#pragma once

#include "data/folder_layout.h"

#include <cstddef>
#include <cstdint>

namespace tessaly {

// The first 8 bytes; then a fixed 64-byte header of little-endian fields (below), then the
// section directory of kSectionEntryBytes per section, then the sections, each starting at a
// multiple of kSectionAlignment.
inline constexpr char kEvidenceMagic[8] = {'T', 'S', 'L', 'Y', 'E', 'V', 'I', 'D'};
// Readers open files of this version; a later version adds sections, which older readers skip.
inline constexpr std::uint32_t kEvidenceVersion = 1;
inline constexpr std::size_t kEvidenceHeaderBytes = 64;
inline constexpr std::size_t kSectionEntryBytes = 48;
inline constexpr std::size_t kSectionAlignment = 64;
inline constexpr std::size_t kSectionNameBytes = 16;
inline constexpr std::size_t kSectionTypeBytes = 8;

// Header fields, as byte offsets: each a little-endian uint32 but the last three (uint64).
enum EvidenceHeaderField : std::size_t {
    kVersionAt = 8,
    kHeaderBytesAt = 12,
    kDescriptorsAt = 16,
    kDatasetsAt = 20,
    kBinsAt = 24,
    kMinSharedAt = 28,
    kSectionsAt = 32,
    kDirectoryAt = 40, // uint64: where the directory starts
    kFileBytesAt = 48, // uint64: the whole file's size
};

// A directory entry: name (NUL-padded ASCII), element type as NumPy spells it ("<f4", "<u4",
// "<u8", "<f8", "|u1"; NUL-padded), then uint64 offset, uint64 element count, uint64 reserved.
inline constexpr std::size_t kEntryOffsetAt = 24;
inline constexpr std::size_t kEntryCountAt = 32;

// The sections of version 1 (q descriptors in properties.txt order, K datasets, B bins,
// P = q (q - 1) / 2 pairs, S sampled molecules).
namespace section {
inline constexpr const char* kDatasetNames = "dataset_names"; // |u1: UTF-8, each NUL-ended
inline constexpr const char* kMolecules = "molecules";        // <u8 [K]
inline constexpr const char* kPairR = "pair_r";               // <f4 [P, K], NaN: undefined
inline constexpr const char* kPairN = "pair_n";               // <u4 [P, K]: molecules with both
inline constexpr const char* kValues = "values";              // <u8 [q, K]: present values
inline constexpr const char* kMinimum = "minimum";            // <f8 [q, K]
inline constexpr const char* kMaximum = "maximum";            // <f8 [q, K]
inline constexpr const char* kEntropy = "entropy";            // <f8 [q, K]
inline constexpr const char* kHistogram = "histogram";        // <u4 [q, K, B]
inline constexpr const char* kSampleRows = "sample_rows";     // <u4 [K]: sampled per dataset
inline constexpr const char* kSampleIndex = "sample_index";   // <u8 [S]: row within its input
inline constexpr const char* kSample = "sample";              // <f4 [q, S], NaN: missing
} // namespace section

// The place of pair (i, j), i != j, in the pair sections: the strict lower triangle row by row.
inline std::uint64_t PairIndex(std::uint64_t i, std::uint64_t j) {
    if (i < j) {
        const std::uint64_t t = i;
        i = j;
        j = t;
    }
    return i * (i - 1) / 2 + j;
}

} // namespace tessaly
