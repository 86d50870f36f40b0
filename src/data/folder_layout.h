#pragma once

// What a data folder holds, by name: the one place the files' names are spelled.

#include "data/descriptor.h"

#include <string>
#include <vector>

namespace tessaly {

inline constexpr const char* kDescriptorListFile = "properties.txt";
inline constexpr const char* kAboutFile = "about.txt";
inline constexpr const char* kBuildReportFile = "build-report.tsv";
// Written by a build from molecules: the molecules skipped, with the reason.
inline constexpr const char* kSkippedMoleculesFile = "skipped-molecules.tsv";
// What supports each number, per dataset (docs/evidence-format.md).
inline constexpr const char* kEvidenceFile = "evidence.bin";
// Written by a build with an activity: each descriptor's correlation with it, per dataset.
inline constexpr const char* kRelevanceFile = "relevance.tsv";

// "corrmat_min.txt", "corrmat_mean.txt" or "corrmat_max.txt".
const char* MatrixFileName(MatrixKind kind);

// What every built data folder holds, in the order written.
const std::vector<std::string>& DataFolderFiles();

// folder with the path delimiter "/" at its end (added when missing, also to an empty one).
std::string WithDelimiter(std::string folder);

} // namespace tessaly
