// Partial builds: a shard's job or a merge of partial results, after the checks they share with
// a build (the steps themselves: partial_steps.h).
#include "builder/partial_build.h"

#include "builder/build_steps.h"
#include "builder/data_folder_writer.h"
#include "builder/partial_file.h"
#include "builder/partial_steps.h"
#include "data/errors.h"

#include <string>
#include <utility>
#include <vector>

namespace tessaly {

BuildResult BuildPartial(const BuildOptions& options, const Progress& progress,
                         const Meter& meter) {
    if (options.method == CorrelationMethod::Spearman)
        throw TessalyError("--partial builds Pearson correlations only: a Spearman build ranks "
                           "all of a dataset's values at once and cannot be split into shards");
    if (options.tables.empty())
        throw TessalyError("no table given");
    std::vector<std::pair<std::string, std::string>> inputs;
    for (const std::string& table : options.tables)
        inputs.emplace_back(table, "table");
    if (!options.rangesFile.empty())
        inputs.emplace_back(options.rangesFile, "ranges file");
    CheckOutputFile(options.outDir, "--out", inputs);
    if (options.partial == PartialStep::Ranges)
        WriteShardRanges(options, progress, meter);
    else
        WriteShardSums(options, progress, meter);
    return {};
}

BuildResult MergePartials(const std::vector<std::string>& parts, const BuildOptions& options,
                          const Progress& progress) {
    if (parts.empty())
        throw TessalyError("no partial result to merge");
    const PartialKind kind = PartialKindOf(parts.front());
    if (kind == PartialKind::Sums) {
        MergeShardSums(parts, options, progress);
    } else {
        if (!options.rangesFile.empty())
            throw TessalyError("merging the shards' ranges takes no --ranges");
        std::vector<std::pair<std::string, std::string>> inputs;
        for (const std::string& part : parts)
            inputs.emplace_back(part, "partial result");
        CheckOutputFile(options.outDir, "--out", inputs);
        MergeShardRanges(parts, options, progress);
    }
    return {};
}

} // namespace tessaly
