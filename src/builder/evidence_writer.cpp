// Writing evidence.bin: a fixed header, a directory of sections, the sections aligned.
#include "builder/evidence_writer.h"

#include "builder/data_builder.h"
#include "builder/entropy.h"
#include "builder/parallel.h"
#include "data/evidence_format.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace tessaly {

namespace {

// Assembles the whole evidence file in one memory buffer. EvidenceBytes lists the sections with
// their element sizes and counts, Layout turns the list into aligned offsets, and Start allocates
// the zeroed buffer with header and directory. The writers then store values at computed offsets
// without ever growing the buffer, so a section's declared count has to match the loops that fill
// it. The type of the value passed to put decides how many bytes are stored, which is why callers
// cast to fixed-width types.
template <typename Number> void put(std::string& bytes, std::size_t at, Number value) {
    // The file is little-endian; so is every machine this builds on (checked at compile time).
    static_assert(std::endian::native == std::endian::little);
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

// The sections' places, laid out one after another from the end of the directory.
class Layout {
public:
    // The number in type has to agree with elementBytes: "<f4" goes with 4. The constructor of
    // Layout fills in offset.
    struct Section {
        const char* name;
        const char* type;
        std::size_t elementBytes;
        std::uint64_t count;
        std::uint64_t offset = 0;
    };

    explicit Layout(std::vector<Section> sections) : sections_(std::move(sections)) {
        std::uint64_t at = kEvidenceHeaderBytes + kSectionEntryBytes * sections_.size();
        for (Section& s : sections_) {
            // Rounds up to the next multiple of the alignment. If that were 64, position 130 would
            // become 193 / 64 * 64 = 192, and 128 would stay 128. The skipped bytes keep the zeros
            // that Start puts there.
            at = (at + kSectionAlignment - 1) / kSectionAlignment * kSectionAlignment;
            s.offset = at;
            at += s.elementBytes * s.count;
        }
        // The file ends with the last section's last byte; no padding follows it.
        size_ = at;
    }
    // Names are compared by content. An unlisted name gives 0, which is where the header begins,
    // so callers have to use names from the constructor's list.
    std::uint64_t Offset(const char* name) const {
        for (const Section& s : sections_)
            if (std::strcmp(s.name, name) == 0)
                return s.offset;
        return 0;
    }
    // Zeroed bytes with the header and the directory written.
    std::string Start(std::size_t q, std::size_t K, std::size_t bins, std::size_t minShared) const;

private:
    std::vector<Section> sections_;
    std::uint64_t size_ = 0;
};

std::string Layout::Start(std::size_t q, std::size_t K, std::size_t bins,
                          std::size_t minShared) const {
    // Starting from zeros matters: alignment gaps and the unused tails of name and type fields are
    // not written afterwards.
    std::string bytes(static_cast<std::size_t>(size_), '\0');
    std::memcpy(bytes.data(), kEvidenceMagic, sizeof kEvidenceMagic);
    put(bytes, kVersionAt, kEvidenceVersion);
    put(bytes, kHeaderBytesAt, static_cast<std::uint32_t>(kEvidenceHeaderBytes));
    put(bytes, kDescriptorsAt, static_cast<std::uint32_t>(q));
    put(bytes, kDatasetsAt, static_cast<std::uint32_t>(K));
    put(bytes, kBinsAt, static_cast<std::uint32_t>(bins));
    put(bytes, kMinSharedAt, static_cast<std::uint32_t>(minShared));
    put(bytes, kSectionsAt, static_cast<std::uint32_t>(sections_.size()));
    // The directory follows the header directly, as the constructor assumed when it placed the
    // first section.
    put(bytes, kDirectoryAt, static_cast<std::uint64_t>(kEvidenceHeaderBytes));
    put(bytes, kFileBytesAt, size_);
    for (std::size_t k = 0; k < sections_.size(); ++k) {
        const std::size_t entry = kEvidenceHeaderBytes + k * kSectionEntryBytes;
        // A name that fills its field has no terminating zero byte; a shorter one is padded with
        // zeros.
        std::memcpy(bytes.data() + entry, sections_[k].name,
                    std::min(std::strlen(sections_[k].name), kSectionNameBytes));
        std::memcpy(bytes.data() + entry + kSectionNameBytes, sections_[k].type,
                    std::strlen(sections_[k].type));
        put(bytes, entry + kEntryOffsetAt, sections_[k].offset);
        put(bytes, entry + kEntryCountAt, sections_[k].count);
    }
    return bytes;
}

// Each name is closed by a zero byte, the last one too: "a" and "bc" take 5 bytes. The section's
// count is this number of bytes, not the number of names.
std::string namesBytes(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names)
        text += name + '\0';
    return text;
}

// Each pair's correlation (NaN where undefined) and molecules with both, per dataset.
void writePairs(const SecondPass& second, std::size_t q, std::uint64_t rAt, std::uint64_t nAt,
                std::string& bytes) {
    const std::size_t K = second.sums.size();
    // Each task handles the pairs of descriptor i with all earlier ones and copies them to its own
    // stretch of both sections, so the tasks need no lock.
    ParallelFor(q, [&](std::size_t i) {
        if (i == 0)
            return; // no pair before the first descriptor
        // Datasets run fastest within a pair: with i = 2 and K = 3 there are 6 values, and pair
        // (2, 1) in dataset 2 is value 5.
        std::vector<float> r(i * K);
        std::vector<std::uint32_t> n(i * K);
        for (std::size_t j = 0; j < i; ++j)
            for (std::size_t d = 0; d < K; ++d) {
                double value = 0.0;
                const bool defined = second.sums[d].Correlation(i, j, value);
                r[j * K + d] =
                    defined ? static_cast<float>(value) : std::numeric_limits<float>::quiet_NaN();
                n[j * K + d] = static_cast<std::uint32_t>(second.sums[d].RowsWithBoth(i, j));
            }
        // The pair's position is multiplied by K because each pair holds one value per dataset;
        // the 4 below is the element size of both sections.
        const std::uint64_t first = PairIndex(i, 0) * K;
        std::memcpy(bytes.data() + rAt + first * 4, r.data(), r.size() * 4);
        std::memcpy(bytes.data() + nAt + first * 4, n.data(), n.size() * 4);
    });
}

void writeDescriptors(const FirstPass& pass, const std::vector<std::size_t>& kept,
                      const SecondPass& second, std::size_t bins, const Layout& layout,
                      std::string& bytes) {
    const std::size_t K = pass.tallies.size();
    const std::uint64_t values = layout.Offset(section::kValues),
                        minimum = layout.Offset(section::kMinimum),
                        maximum = layout.Offset(section::kMaximum),
                        entropy = layout.Offset(section::kEntropy),
                        histogram = layout.Offset(section::kHistogram);
    const double nothing = std::numeric_limits<double>::quiet_NaN();
    for (std::size_t k = 0; k < kept.size(); ++k)
        for (std::size_t d = 0; d < K; ++d) {
            // Two numberings meet here: the tallies are indexed by table column, hence kept[k],
            // while the second pass's counts are indexed by k, the place among the kept
            // descriptors.
            const ColumnRange& range = pass.tallies[d][kept[k]].range;
            // Shared by the four sections with 8-byte elements. With K = 3, descriptor 2 in
            // dataset 1 is element 7, at byte 56.
            const std::size_t at = (k * K + d) * 8;
            const std::size_t* counts = &second.counts[d][k * bins];
            put(bytes, values + at, static_cast<std::uint64_t>(range.present));
            // Without present values the range still holds its initial 0.0, which would read as a
            // measured value, so NaN is stored.
            put(bytes, minimum + at, range.present > 0 ? range.minimum : nothing);
            put(bytes, maximum + at, range.present > 0 ? range.maximum : nothing);
            put(bytes, entropy + at, EntropyOfCounts(counts, bins, range.present));
            // Histogram elements have 4 bytes, so the position is computed anew: with K = 3 and 10
            // bins, bin 4 of descriptor 1 in dataset 0 is element 34, at byte 136.
            for (std::size_t b = 0; b < bins; ++b)
                put(bytes, histogram + ((k * K + d) * bins + b) * 4,
                    static_cast<std::uint32_t>(counts[b]));
        }
}

// The sampled molecules, dataset after dataset: their rows, and their values descriptor by
// descriptor so that a pair's pictures read two runs.
void writeSample(const SecondPass& second, std::size_t q, std::size_t total, const Layout& layout,
                 std::string& bytes) {
    const std::uint64_t rows = layout.Offset(section::kSampleRows),
                        index = layout.Offset(section::kSampleIndex),
                        values = layout.Offset(section::kSample);
    // Runs on across the datasets and is not reset, so it numbers the molecules of the whole
    // sample.
    std::size_t s = 0;
    for (std::size_t d = 0; d < second.samples.size(); ++d) {
        const DatasetSample& sample = second.samples[d];
        // Stores how many molecules each dataset contributed; adding these up gives the place
        // where a dataset's molecules start in the two other sections.
        put(bytes, rows + d * 4, static_cast<std::uint32_t>(sample.rows.size()));
        for (std::size_t m = 0; m < sample.rows.size(); ++m, ++s) {
            put(bytes, index + s * 8, sample.rows[m]);
            // Turns the order around: the sample holds its values molecule by molecule, the file
            // descriptor by descriptor. With total = 5, descriptor 1 of molecule 3 becomes element
            // 8.
            for (std::size_t k = 0; k < q; ++k)
                put(bytes, values + (k * total + s) * 4, sample.values[m * q + k]);
        }
    }
}

} // namespace

std::string EvidenceBytes(const std::vector<std::string>& datasets, const FirstPass& pass,
                          const std::vector<std::size_t>& kept, const SecondPass& second,
                          const BuildOptions& options) {
    // The writers take their dataset count from the passes, so sums, tallies, counts and samples
    // all have to hold K datasets for the sizes below to fit.
    const std::size_t q = kept.size(), K = datasets.size(), bins = options.bins;
    std::size_t sampled = 0;
    for (const DatasetSample& sample : second.samples)
        sampled += sample.rows.size();
    const std::string names = namesBytes(datasets);
    // Four descriptors give 4 * 3 / 2 = 6 pairs. With none, q - 1 wraps around, but the product is
    // still 0.
    const std::uint64_t pairs = std::uint64_t{q} * (q - 1) / 2;
    // The order of this list is the order of both the directory entries and the sections in the
    // file.
    const Layout layout({{section::kDatasetNames, "|u1", 1, names.size()},
                         {section::kMolecules, "<u8", 8, K},
                         {section::kPairR, "<f4", 4, pairs * K},
                         {section::kPairN, "<u4", 4, pairs * K},
                         {section::kValues, "<u8", 8, q * K},
                         {section::kMinimum, "<f8", 8, q * K},
                         {section::kMaximum, "<f8", 8, q * K},
                         {section::kEntropy, "<f8", 8, q * K},
                         {section::kHistogram, "<u4", 4, q * K * bins},
                         {section::kSampleRows, "<u4", 4, K},
                         {section::kSampleIndex, "<u8", 8, sampled},
                         {section::kSample, "<f4", 4, q * sampled}});
    std::string bytes = layout.Start(q, K, bins, options.minShared);
    std::memcpy(bytes.data() + layout.Offset(section::kDatasetNames), names.data(), names.size());
    for (std::size_t d = 0; d < K; ++d)
        put(bytes, layout.Offset(section::kMolecules) + d * 8,
            static_cast<std::uint64_t>(pass.rows[d]));
    writePairs(second, q, layout.Offset(section::kPairR), layout.Offset(section::kPairN), bytes);
    writeDescriptors(pass, kept, second, bins, layout, bytes);
    writeSample(second, q, sampled, layout, bytes);
    return bytes;
}

} // namespace tessaly
