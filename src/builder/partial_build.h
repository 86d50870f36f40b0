// A build in shards: each shard's rows read by a job of its own, their partial results merged
// into the data folder one build over all the shards would write (docs/partial-builds.md).
#pragma once

#include "builder/data_builder.h"
#include "builder/progress.h"

#include <string>
#include <vector>

namespace tessaly {

// Merges partial results. Shards' ranges merge into the file options.outDir, the ranges the sums
// pass of every shard is given; shards' sums merge, with those ranges (options.rangesFile),
// into the data folder options.outDir. The build's options come from the ranges; options gives
// only the folder, the names file and the source program. Throws TessalyError for parts of
// other builds or options, a shard missing or given twice, and as BuildDataFolder does.
BuildResult MergePartials(const std::vector<std::string>& parts, const BuildOptions& options,
                          const Progress& progress = {});

} // namespace tessaly
