// The steps of a build in shards (docs/partial-builds.md), each in a file of its own; a shard's
// job and a merge of partial results (partial_build.cpp) run them.
#pragma once

#include "builder/data_builder.h"
#include "builder/progress.h"

#include <string>
#include <vector>

namespace tessaly {

// A shard's job (shard_job.cpp): its ranges, the first pass over its tables, to the file
// options.outDir; or given the merged ranges (options.rangesFile), its sums, the second pass.
void WriteShardRanges(const BuildOptions& options, const Progress& progress, const Meter& meter);
void WriteShardSums(BuildOptions options, const Progress& progress, const Meter& meter);

// The shards' ranges merged into the file options.outDir (ranges_merge.cpp).
void MergeShardRanges(const std::vector<std::string>& parts, const BuildOptions& options,
                      const Progress& progress);

// The shards' sums merged, with the merged ranges given.rangesFile, into the data folder
// given.outDir (sums_merge.cpp).
void MergeShardSums(const std::vector<std::string>& parts, const BuildOptions& given,
                    const Progress& progress);

} // namespace tessaly
