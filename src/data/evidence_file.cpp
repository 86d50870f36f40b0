// evidence.bin read at random places: the header and directory at opening, then only what is
// asked for.
#include "data/evidence_file.h"

#include "data/errors.h"
#include "data/evidence_format.h"

#include <cmath>
#include <cstring>

namespace tessaly {

namespace {

// Copies the bytes instead of casting the pointer, since a char buffer need not be aligned for
// Number. The caller must make sure that at + sizeof(Number) stays inside the buffer.
template <typename Number> Number field(const char* bytes, std::size_t at) {
    Number value{};
    std::memcpy(&value, bytes + at, sizeof value);
    return value;
}

// Stops at the first NUL or at size, so a name that fills its whole field without a NUL is still
// read correctly.
std::string fixedText(const char* bytes, std::size_t size) {
    return std::string(bytes, strnlen(bytes, size));
}

} // namespace

EvidenceFile::EvidenceFile(const std::string& folder) : path_(folder + kEvidenceFile) {
    file_ = Files().OpenRegular(path_);
    if (!file_)
        throw TessalyError(path_ + ": the evidence file is missing or cannot be read; a build "
                                   "by this version of tessaly-build writes it");
    char header[kEvidenceHeaderBytes];
    if (!file_->ReadAt(0, header, sizeof header) ||
        std::memcmp(header, kEvidenceMagic, sizeof kEvidenceMagic) != 0)
        throw TessalyError(path_ + ": is no evidence file of tessaly-build");
    // Checked before the other fields are used, because their meaning depends on the version.
    if (const auto version = field<std::uint32_t>(header, kVersionAt); version != kEvidenceVersion)
        throw TessalyError(path_ + ": is an evidence file of version " + std::to_string(version) +
                           ", which this version reads not; rebuild the data folder");
    // A file cut short or grown since it was written is caught here, before an offset from it is
    // followed.
    if (field<std::uint64_t>(header, kFileBytesAt) != file_->Size())
        throw TessalyError(path_ + ": the evidence file is not whole; rebuild the data folder");
    descriptors_ = field<std::uint32_t>(header, kDescriptorsAt);
    bins_ = field<std::uint32_t>(header, kBinsAt);
    // Far beyond any build: a damaged header must not size the reader's memory.
    constexpr std::uint32_t kMost = 1000000;
    if (descriptors_ > kMost || bins_ > kMost || field<std::uint32_t>(header, kDatasetsAt) > kMost)
        throw TessalyError(path_ + ": the evidence file's header is damaged; rebuild the data "
                                   "folder");
    // The names are still empty here, but from now on datasets_.size() is the number of datasets;
    // checkSections relies on it and fills the names in.
    datasets_.resize(field<std::uint32_t>(header, kDatasetsAt));
    minShared_ = field<std::uint32_t>(header, kMinSharedAt);
    readDirectory(field<std::uint32_t>(header, kSectionsAt),
                  field<std::uint64_t>(header, kDirectoryAt));
    checkSections();
}

void EvidenceFile::readDirectory(std::uint32_t sections, std::uint64_t directory) {
    // Bounds the allocation below: 4096 entries of 48 bytes are 196608 bytes at most.
    if (sections > 4096)
        throw TessalyError(path_ + ": the evidence file's directory cannot be read");
    std::vector<char> entries(std::size_t{sections} * kSectionEntryBytes);
    if (!file_->ReadAt(directory, entries.data(), entries.size()))
        throw TessalyError(path_ + ": the evidence file's directory cannot be read");
    for (std::uint32_t k = 0; k < sections; ++k) {
        const char* entry = entries.data() + std::size_t{k} * kSectionEntryBytes;
        // Names this reader does not use are kept without complaint. If a name occurs twice, the
        // later entry replaces the earlier one.
        sections_[fixedText(entry, kSectionNameBytes)] = {
            field<std::uint64_t>(entry, kEntryOffsetAt),
            field<std::uint64_t>(entry, kEntryCountAt)};
    }
}

// Throws std::out_of_range for an absent name. checkSections has found every name used in this
// class by the time this is first called, so later calls rely on the constructor having finished.
const EvidenceFile::Section& EvidenceFile::section(const char* name) const {
    return sections_.at(name);
}

// Every section this reader uses is there, inside the file, and as long as the header says.
void EvidenceFile::checkSections() {
    // Four descriptors give 4 * 3 / 2 = 6 pairs. With each header count at most 1000000, the
    // largest product in the table, q * K * bins_, is 10^18 and fits 64 bits.
    const std::uint64_t q = descriptors_, K = datasets_.size(), pairs = q * (q - (q > 0)) / 2;
    const struct {
        const char* name;
        std::uint64_t elementBytes, count; // count 0: any
    } expected[] = {
        {section::kDatasetNames, 1, 0},
        {section::kMolecules, 8, K},
        {section::kPairR, 4, pairs * K},
        {section::kPairN, 4, pairs * K},
        {section::kValues, 8, q * K},
        {section::kMinimum, 8, q * K},
        {section::kMaximum, 8, q * K},
        {section::kEntropy, 8, q * K},
        {section::kHistogram, 4, q * K * bins_},
        {section::kSampleRows, 4, K},
        {section::kSampleIndex, 8, 0},
        {section::kSample, 4, 0},
    };
    for (const auto& e : expected) {
        // The count is tested by division first, so that multiplying it by the element size cannot
        // overflow and the subtraction cannot go below zero. In a file of 1000 bytes, a section of
        // 100 eight-byte elements passes the count test (at most 125) and may start no later than
        // byte 200.
        const auto found = sections_.find(e.name);
        if (found == sections_.end() || (e.count != 0 && found->second.count != e.count) ||
            found->second.count > file_->Size() / e.elementBytes ||
            found->second.offset > file_->Size() - found->second.count * e.elementBytes)
            throw TessalyError(path_ + ": the evidence file's section " + e.name +
                               " is missing or does not fit; rebuild the data folder");
    }
    const Section& names = section(section::kDatasetNames);
    std::string text(names.count, '\0');
    read(names, 0, 1, text.data(), text.size());
    // Each name ends at its NUL and the next starts right after it: "a", NUL, "bc", NUL gives
    // names ending at 1 and 4. Text after the last expected name is ignored.
    for (std::size_t d = 0, at = 0; d < datasets_.size(); ++d) {
        const std::size_t end = text.find('\0', at);
        if (end == std::string::npos)
            throw TessalyError(path_ + ": the evidence file names fewer datasets than it holds");
        datasets_[d] = text.substr(at, end - at);
        at = end + 1;
    }
    molecules_.resize(K);
    read(section(section::kMolecules), 0, 8, molecules_.data(), K);
    sampleRows_.resize(K);
    read(section(section::kSampleRows), 0, 4, sampleRows_.data(), K);
    // The sample sections can be checked only now, since their length depends on this sum. Sample
    // rows of 3 and 5 make sampled_ 8, so with 4 descriptors the sample must hold 32 values.
    for (const std::uint32_t rows : sampleRows_)
        sampled_ += rows;
    if (section(section::kSample).count != q * sampled_ ||
        section(section::kSampleIndex).count != sampled_)
        throw TessalyError(path_ + ": the evidence file's sample does not fit; rebuild the data "
                                   "folder");
}

// Reads count elements into out, where first is an element index within the section, not a byte
// offset. It does not compare the range with the section's count; callers keep inside by checking
// the descriptor first.
void EvidenceFile::read(const Section& s, std::uint64_t first, std::size_t elementBytes, void* out,
                        std::size_t count) const {
    if (count == 0)
        return;
    if (!file_->ReadAt(s.offset + first * elementBytes, static_cast<char*>(out),
                       count * elementBytes))
        throw TessalyError(path_ + ": the evidence file cannot be read");
}

void EvidenceFile::checkDescriptor(std::size_t i) const {
    // Indexes start at 0 but the message counts from 1: with 4 descriptors, index 4 is reported as
    // descriptor 5.
    if (i >= descriptors_)
        throw TessalyError(path_ + ": the evidence file holds " + std::to_string(descriptors_) +
                           " descriptors, not descriptor " + std::to_string(i + 1));
}

std::vector<PairInDataset> EvidenceFile::Pair(std::size_t i, std::size_t j) const {
    checkDescriptor(i);
    checkDescriptor(j);
    // The pair sections have no place for a descriptor with itself; PairIndex(1, 1) would give 1,
    // which belongs to the pair (2, 0).
    if (i == j)
        throw TessalyError(path_ + ": a pair needs two descriptors");
    const std::size_t K = datasets_.size();
    std::vector<float> r(K);
    std::vector<std::uint32_t> n(K);
    // The K figures of a pair lie side by side, so one read per section fetches them all. Pair (3,
    // 1) has index 3 * 2 / 2 + 1 = 4, and with K = 2 its figures are elements 8 and 9. The order
    // of i and j does not matter.
    const std::uint64_t first = PairIndex(i, j) * K;
    read(section(section::kPairR), first, 4, r.data(), K);
    read(section(section::kPairN), first, 4, n.data(), K);
    std::vector<PairInDataset> pair(K);
    for (std::size_t d = 0; d < K; ++d)
        pair[d] = {datasets_[d], r[d], n[d], n[d] >= minShared_ && !std::isnan(r[d])};
    return pair;
}

std::vector<DescriptorInDataset> EvidenceFile::Descriptor(std::size_t i) const {
    checkDescriptor(i);
    const std::size_t K = datasets_.size();
    std::vector<std::uint64_t> values(K);
    std::vector<double> minimum(K), maximum(K), entropy(K);
    // These sections hold one row of K values per descriptor, so row i starts at element i * K.
    read(section(section::kValues), i * K, 8, values.data(), K);
    read(section(section::kMinimum), i * K, 8, minimum.data(), K);
    read(section(section::kMaximum), i * K, 8, maximum.data(), K);
    read(section(section::kEntropy), i * K, 8, entropy.data(), K);
    std::vector<std::uint32_t> histogram(K * bins_);
    read(section(section::kHistogram), i * K * bins_, 4, histogram.data(), histogram.size());
    std::vector<DescriptorInDataset> descriptor(K);
    // The histograms of all datasets came in one read; dataset d owns the bins from d * bins_ up
    // to (d + 1) * bins_, so with 10 bins dataset 2 gets 20 to 29.
    for (std::size_t d = 0; d < K; ++d)
        descriptor[d] = {datasets_[d],
                         values[d],
                         minimum[d],
                         maximum[d],
                         entropy[d],
                         {histogram.begin() + static_cast<std::ptrdiff_t>(d * bins_),
                          histogram.begin() + static_cast<std::ptrdiff_t>((d + 1) * bins_)}};
    return descriptor;
}

// Unlike Pair, this accepts i == j and then returns the same values in x and y.
PairSample EvidenceFile::Sample(std::size_t i, std::size_t j) const {
    checkDescriptor(i);
    checkDescriptor(j);
    PairSample sample;
    sample.x.resize(sampled_);
    sample.y.resize(sampled_);
    read(section(section::kSample), i * sampled_, 4, sample.x.data(), sampled_);
    read(section(section::kSample), j * sampled_, 4, sample.y.data(), sampled_);
    // Expands the row counts into one dataset index per sampled molecule, parallel to x and y:
    // counts 3 and 2 give 0, 0, 0, 1, 1. This relies on the sample being stored dataset by
    // dataset.
    for (std::size_t d = 0; d < sampleRows_.size(); ++d)
        sample.dataset.insert(sample.dataset.end(), sampleRows_[d], static_cast<std::uint32_t>(d));
    return sample;
}

} // namespace tessaly
