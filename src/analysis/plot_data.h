#pragma once

// What the pictures of a data folder show, as plain values: a pair's sampled molecules per
// dataset, a descriptor's histograms per dataset, and a heatmap's cells with its caption. The
// drawings (src/plots) take these; the windows and tessaly-plot build them alike.

#include "analysis/correlation_map.h"
#include "analysis/pair_statistics.h"
#include "data/data_folder.h"
#include "data/evidence_file.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tessaly {

// One dataset's part of a pair's picture: its figures for the pair and its sampled molecules
// that have finite values of both (x the first descriptor, y the second).
struct PairSeries {
    std::string dataset;
    double r = 0.0; // NaN where undefined in that dataset
    std::uint32_t molecules = 0;
    bool supported = false;
    std::vector<float> x, y;
};

struct PairPlotData {
    std::string xSymbol, ySymbol;
    std::string xName, yName;  // full names; the symbol where a descriptor has none
    std::size_t minShared = 0; // the molecules a dataset needs to support the pair
    std::vector<PairSeries> datasets;

    // Whether some dataset does not support the pair (too few molecules, or one not varying).
    bool AnyUnsupported() const;
    std::size_t Points() const;
};

// Descriptors a and b (a != b) of data from its evidence file. Throws TessalyError as the
// evidence file does.
PairPlotData PairPlotOf(const DataFolder& data, const EvidenceFile& evidence, std::int32_t a,
                        std::int32_t b);

struct DescriptorPlotData {
    std::string symbol, name;
    std::size_t minShared = 0; // the values a dataset needs to count for the entropies
    std::vector<DescriptorInDataset> datasets;
};

DescriptorPlotData DescriptorPlotOf(const DataFolder& data, const EvidenceFile& evidence,
                                    std::int32_t d);

struct HeatmapPlotData {
    CorrelationMap map;
    std::vector<std::string> symbols; // of map's descriptors, in map order
    std::string caption;              // HeatmapCaption
};

// members names the descriptors ("Chosen set, 5 descriptors"); the folder's matrices the
// matrix needs are loaded.
HeatmapPlotData HeatmapPlotOf(const DataFolder& data, std::vector<std::int32_t> descriptors,
                              const std::string& members,
                              RedundancyMatrix matrix = RedundancyMatrix::Worst);

// "MEMBERS - folder NAME - worst-case correlation (minimum and maximum matrices), -1 blue to 1
// red"; for one matrix "... - correlation in the mean matrix, ...".
std::string HeatmapCaption(const DataFolder& data, const std::string& members,
                           RedundancyMatrix matrix);

// The folder's own name: "nci" for "/data/nci/".
std::string FolderName(const std::string& folder);

} // namespace tessaly
