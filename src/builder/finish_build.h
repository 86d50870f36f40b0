// The end of a build, whole or merged from shards' sums: the correlations over the datasets,
// the descriptors' entries and entropies, the pairs no dataset supports, and the data folder
// written all or nothing.
#pragma once

#include "builder/build_report.h"
#include "builder/data_builder.h"
#include "builder/first_pass.h"
#include "builder/progress.h"
#include "builder/row_source.h"
#include "builder/second_pass.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace tessaly {

// What a build's two passes learnt, which its end writes out.
struct PassesDone {
    const FirstPass& first;
    const std::vector<std::size_t>& kept; // the descriptors kept, in table order
    const SecondPass& second;
    const BuildResult& result;
    bool activity; // the sums hold the activity's column after the kept ones
};

// Writes the data folder options.outDir from the passes over source, its columns named by
// names; report gains the pairs no dataset supports. correlationsStep is the progress step
// said once the correlations are summarized.
void FinishBuild(const RowSource& source, const BuildOptions& options,
                 const std::map<std::string, std::string>& names, const PassesDone& passes,
                 std::vector<ColumnReport>& report, const std::string& correlationsStep,
                 const Progress& progress);

} // namespace tessaly
