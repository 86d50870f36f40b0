/*
 * Writes a descriptor list and a binary evidence file whose size is that of a full one, though
 * most of it is never written. The section table is laid out first, because its offsets feed the
 * header, the directory and every later write. Data then goes to computed positions in no needed
 * order, and a last byte fixes the length. The random seed is constant, so equal settings give
 * equal files.
 */
#pragma once

// A data folder of q descriptors and K datasets as a pair or descriptor picture reads it: the
// descriptor list and an evidence file of the documented layout, written sparse (the pair
// sections of 5,000 descriptors are 400 MB): only the figures of the descriptors drawn, the
// small per-descriptor sections and the sample of those descriptors are written.

#include "data/evidence_format.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace tessaly {

// The sample size is per dataset. Each index in drawn must be below descriptors, or its row would
// land outside its section.
struct SyntheticEvidence {
    std::size_t descriptors = 5000, datasets = 4, bins = 20, sampled = 1000, minShared = 30;
    std::vector<std::size_t> drawn; // descriptors whose sample and pairs are filled
};

// The folder must exist and dir must end in a separator, as file names are appended to it
// directly.
inline void WriteSyntheticEvidenceFolder(const SyntheticEvidence& e, const std::string& dir) {
    {
        std::ofstream list(dir + "properties.txt");
        list << "number\tsymbol\tfull name\tentropy (min)\tentropy (mean)\tentropy (max)\n";
        for (std::size_t d = 0; d < e.descriptors; ++d)
            list << d << "\tD" << d << "\tDescriptor number " << d << "\t0.5\t0.6\t0.7\n";
    }
    // S is the sample over all datasets, 4 * 1000 = 4000 by default. P counts unordered pairs:
    // 5000 * 4999 / 2 = 12,497,500.
    const std::uint64_t q = e.descriptors, K = e.datasets, B = e.bins, S = e.sampled * K;
    const std::uint64_t P = q * (q - 1) / 2;
    // Each name carries its own zero byte, which the string's size counts: "dataset 1" takes 10
    // bytes.
    std::string names;
    for (std::size_t k = 0; k < K; ++k)
        names += "dataset " + std::to_string(k + 1) + '\0';
    // bytes is the size of one element, not of the section; the section takes bytes * count.
    struct Section {
        const char* name;
        const char* type;
        std::uint64_t bytes, count, offset = 0;
    };
    std::vector<Section> sections = {
        {section::kDatasetNames, "|u1", 1, names.size()},
        {section::kMolecules, "<u8", 8, K},
        {section::kPairR, "<f4", 4, P * K},
        {section::kPairN, "<u4", 4, P * K},
        {section::kValues, "<u8", 8, q * K},
        {section::kMinimum, "<f8", 8, q * K},
        {section::kMaximum, "<f8", 8, q * K},
        {section::kEntropy, "<f8", 8, q * K},
        {section::kHistogram, "<u4", 4, q * K * B},
        {section::kSampleRows, "<u4", 4, K},
        {section::kSampleIndex, "<u8", 8, S},
        {section::kSample, "<f4", 4, q * S},
    };
    // Rounds up to a multiple and leaves an exact multiple alone: were the alignment 64, 65 would
    // become 128 and 64 would stay.
    const auto aligned = [](std::uint64_t at) {
        return (at + kSectionAlignment - 1) / kSectionAlignment * kSectionAlignment;
    };
    // Sections start after the header and the directory, whose length depends on the number of
    // sections, so the list must be complete here.
    std::uint64_t at = aligned(kEvidenceHeaderBytes + kSectionEntryBytes * sections.size());
    for (Section& s : sections) {
        s.offset = at;
        at = aligned(at + s.bytes * s.count);
    }
    const std::uint64_t size = at;

    // Every write seeks first. Seeking past the end and writing there leaves a gap that reads as
    // zeros.
    std::fstream file(dir + "evidence.bin", std::ios::out | std::ios::binary | std::ios::trunc);
    const auto put = [&file](std::uint64_t where, const void* bytes, std::size_t count) {
        file.seekp(std::streamoff(where));
        file.write(static_cast<const char*>(bytes), std::streamsize(count));
    };
    // Numbers go out in the machine's own byte order, which agrees with the "<" types on a
    // little-endian machine.
    const auto put32 = [&put](std::uint64_t where, std::uint32_t v) { put(where, &v, 4); };
    const auto put64 = [&put](std::uint64_t where, std::uint64_t v) { put(where, &v, 8); };
    put(0, kEvidenceMagic, sizeof kEvidenceMagic);
    put32(kVersionAt, kEvidenceVersion);
    put32(kHeaderBytesAt, kEvidenceHeaderBytes);
    put32(kDescriptorsAt, std::uint32_t(q));
    put32(kDatasetsAt, std::uint32_t(K));
    put32(kBinsAt, std::uint32_t(B));
    put32(kMinSharedAt, std::uint32_t(e.minShared));
    put32(kSectionsAt, std::uint32_t(sections.size()));
    put64(kDirectoryAt, kEvidenceHeaderBytes);
    put64(kFileBytesAt, size);
    for (std::size_t i = 0; i < sections.size(); ++i) {
        // Zeroed first, so a short name is padded with zeros; the type is copied as three
        // characters without a terminator.
        char entry[kSectionEntryBytes] = {};
        std::memcpy(entry, sections[i].name, std::strlen(sections[i].name));
        std::memcpy(entry + kSectionNameBytes, sections[i].type, 3);
        std::memcpy(entry + kEntryOffsetAt, &sections[i].offset, 8);
        std::memcpy(entry + kEntryCountAt, &sections[i].count, 8);
        put(kEvidenceHeaderBytes + i * kSectionEntryBytes, entry, sizeof entry);
    }
    // Turns a section name and element number into a byte position in the file. The name must be
    // one listed in sections.
    const auto where = [&sections](const char* name, std::uint64_t element) {
        for (const Section& s : sections)
            if (std::strcmp(s.name, name) == 0)
                return s.offset + element * s.bytes;
        return std::uint64_t(0);
    };
    put(where(section::kDatasetNames, 0), names.data(), names.size());
    std::mt19937_64 random(11);
    std::normal_distribution<float> noise;
    for (std::size_t k = 0; k < K; ++k) {
        put64(where(section::kMolecules, k), 4 * e.sampled);
        put32(where(section::kSampleRows, k), std::uint32_t(e.sampled));
    }
    // The small sections whole: every descriptor's values, range, entropy and histogram.
    std::vector<std::uint64_t> values(q * K, 4 * e.sampled);
    std::vector<double> low(q * K, -3.0), high(q * K, 3.0), entropy(q * K, 0.7);
    std::vector<std::uint32_t> histogram(q * K * B);
    for (std::uint32_t& count : histogram)
        count = std::uint32_t(random() % 500);
    put(where(section::kValues, 0), values.data(), values.size() * 8);
    put(where(section::kMinimum, 0), low.data(), low.size() * 8);
    put(where(section::kMaximum, 0), high.data(), high.size() * 8);
    put(where(section::kEntropy, 0), entropy.data(), entropy.size() * 8);
    put(where(section::kHistogram, 0), histogram.data(), histogram.size() * 4);
    // The drawn descriptors: their sample rows and their pairs with each other.
    for (const std::size_t d : e.drawn) {
        // One row holds S floats, so with 4000 samples the row of descriptor 1234 starts at
        // element 4,936,000.
        std::vector<float> row(S);
        for (float& v : row)
            v = noise(random);
        put(where(section::kSample, d * S), row.data(), row.size() * 4);
        // Each pair comes up in both orders with the same values. Its K figures, one per dataset,
        // lie side by side from PairIndex * K.
        for (const std::size_t other : e.drawn)
            if (other != d) {
                const std::vector<float> r(K, 0.42f);
                const std::vector<std::uint32_t> n(K, std::uint32_t(4 * e.sampled));
                put(where(section::kPairR, PairIndex(d, other) * K), r.data(), K * 4);
                put(where(section::kPairN, PairIndex(d, other) * K), n.data(), K * 4);
            }
    }
    // The last byte makes the file whole; the rest stays a hole of zeros.
    const char zero = 0;
    put(size - 1, &zero, 1);
}

} // namespace tessaly
