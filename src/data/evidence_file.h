// Reading a data folder's evidence file (evidence.bin) one pair, one descriptor or one pair's
// sample at a time, only when asked: a load of the folder never opens it.
#pragma once

#include "data/file_access.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tessaly {

// One dataset's figures for a pair: the correlation over the molecules with values of both (NaN
// where it is undefined there), and whether the dataset supports the pair (at least the
// build's minimum of molecules, both varying).
struct PairInDataset {
    std::string dataset;
    double r = 0.0;
    std::uint32_t molecules = 0;
    bool supported = false;
};

// One dataset's figures for a descriptor: its values counted, their range (NaN without values),
// its entropy there, and the histogram its entropy uses (equal bins from minimum to maximum).
struct DescriptorInDataset {
    std::string dataset;
    std::uint64_t values = 0;
    double minimum = 0.0, maximum = 0.0, entropy = 0.0;
    std::vector<std::uint32_t> histogram;
};

// The sampled molecules' values of two descriptors (NaN where missing), with each one's dataset.
struct PairSample {
    std::vector<std::uint32_t> dataset;
    std::vector<float> x, y;
};

class EvidenceFile {
public:
    // Opens folder's evidence file (folder ends with "/") and checks its header and directory.
    // Throws TessalyError naming the file when it is missing, of an unknown kind or version, or
    // not whole.
    explicit EvidenceFile(const std::string& folder);

    std::size_t Descriptors() const { return descriptors_; }
    const std::vector<std::string>& Datasets() const { return datasets_; }
    const std::vector<std::uint64_t>& Molecules() const { return molecules_; }
    std::size_t Bins() const { return bins_; }
    std::size_t MinShared() const { return minShared_; }

    // Descriptors are numbered as in properties.txt; i != j, both below Descriptors().
    std::vector<PairInDataset> Pair(std::size_t i, std::size_t j) const;
    std::vector<DescriptorInDataset> Descriptor(std::size_t i) const;
    PairSample Sample(std::size_t i, std::size_t j) const;

private:
    struct Section {
        std::uint64_t offset = 0, count = 0;
    };
    void readDirectory(std::uint32_t sections, std::uint64_t directory);
    void checkSections();
    const Section& section(const char* name) const;
    void checkDescriptor(std::size_t i) const;
    void read(const Section& s, std::uint64_t first, std::size_t elementBytes, void* out,
              std::size_t count) const;

    std::string path_;
    std::unique_ptr<FileReader> file_;
    std::size_t descriptors_ = 0, bins_ = 0, minShared_ = 0, sampled_ = 0;
    std::vector<std::string> datasets_;
    std::vector<std::uint64_t> molecules_;
    std::vector<std::uint32_t> sampleRows_;
    std::map<std::string, Section> sections_;
};

} // namespace tessaly
