// The merge of the shards' sums into the data folder one build over all the shards would write.
#include "builder/build_steps.h"
#include "builder/finish_build.h"
#include "builder/merged_ranges.h"
#include "builder/molecule_build.h"
#include "builder/partial_file.h"
#include "builder/partial_steps.h"
#include "builder/shaping_options.h"
#include "data/errors.h"
#include "data/folder_layout.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace tessaly {

using namespace build_steps;

namespace {

// Merges samples of a dataset's shards into one as random as each: draws without putting
// back from the shards' molecules, a shard chosen by its molecules not yet drawn, a molecule
// of it by taking its sample in a random order (a random subset of a random sample is one of
// the shard).
DatasetSample mergeSamples(const std::vector<const DatasetSample*>& samples, std::size_t q,
                           std::uint64_t seed) {
    std::mt19937_64 random(seed);
    DatasetSample merged;
    std::vector<std::vector<std::size_t>> order(samples.size());
    std::vector<std::uint64_t> left(samples.size());
    std::uint64_t total = 0;
    for (std::size_t s = 0; s < samples.size(); ++s) {
        order[s].resize(samples[s]->rows.size());
        for (std::size_t m = 0; m < order[s].size(); ++m)
            order[s][m] = m;
        std::shuffle(order[s].begin(), order[s].end(), random);
        left[s] = samples[s]->seen;
        total += left[s];
        merged.seen += samples[s]->seen;
    }
    std::vector<std::size_t> taken(samples.size(), 0);
    while (merged.rows.size() < kSampledMolecules && total > 0) {
        std::uint64_t pick = random() % total;
        std::size_t s = 0;
        while (pick >= left[s])
            pick -= left[s++];
        const std::size_t m = order[s][taken[s]++];
        --left[s];
        --total;
        merged.rows.push_back(samples[s]->rows[m]);
        merged.values.insert(merged.values.end(),
                             samples[s]->values.begin() + static_cast<std::ptrdiff_t>(m * q),
                             samples[s]->values.begin() + static_cast<std::ptrdiff_t>(m * q + q));
    }
    return merged;
}

// The options of the merge of sums: the shards', with the merge's own --out, --names and
// --source-program.
BuildOptions mergeOptions(const RangesPart& ranges, const BuildOptions& given) {
    BuildOptions options;
    TakeOptions(ranges, options);
    options.outDir = given.outDir;
    options.namesFile = given.namesFile;
    options.sourceProgram = given.sourceProgram.empty() ? ranges.program : given.sourceProgram;
    for (const ShardRecord& shard : ranges.shards)
        for (const ShardInput& input : shard.inputs)
            options.tables.push_back(input.name);
    options.tablePaths = false;
    options.moleculeFiles = ranges.moleculeFiles;
    options.fullNames = ranges.names;
    // A shard's kept table is where its job ran; the merged folder names none.
    for (const auto& line : ranges.about)
        if (!(line.first.starts_with("table ") && line.first.ends_with(" path")))
            options.about.push_back(line);
    if (!ranges.moleculeFiles.empty())
        options.extraFiles.emplace_back(kSkippedMoleculesFile,
                                        SkippedMoleculesText({}) + ranges.skipped);
    return options;
}

// The parts in the ranges' order of shards, so that the sums add up in one order whatever
// order the parts are given in; from: the file each came from. Every shard's sums exactly once.
std::vector<SumsPart> readSumsInShardOrder(const std::vector<std::string>& parts,
                                           const RangesPart& ranges, const std::string& identity,
                                           const std::string& rangesFile,
                                           std::vector<std::string>& from) {
    std::vector<SumsPart> sums(ranges.shards.size());
    from.assign(ranges.shards.size(), std::string());
    for (const std::string& path : parts) {
        SumsPart part = ReadSumsPart(path);
        if (part.ranges != identity)
            throw TessalyError(path + ": was summed with other ranges than " + rangesFile +
                               "; run its shard's sums job again with these");
        const auto at =
            std::find_if(ranges.shards.begin(), ranges.shards.end(),
                         [&](const ShardRecord& s) { return s.name == part.shard.name; });
        const auto s = static_cast<std::size_t>(at - ranges.shards.begin());
        if (at == ranges.shards.end())
            throw TessalyError(path + ": shard " + part.shard.name + " is no shard of " +
                               rangesFile);
        if (!from[s].empty())
            throw TessalyError(path + ": shard " + part.shard.name + " is also in " + from[s] +
                               "; give each shard once");
        from[s] = path;
        sums[s] = std::move(part);
    }
    for (std::size_t s = 0; s < from.size(); ++s)
        if (from[s].empty())
            throw TessalyError("shard " + ranges.shards[s].name + " of " + rangesFile +
                               " has no sums among the parts given; run its sums job and give "
                               "its file");
    return sums;
}

// The shards' sums, histograms and samples added to second, each checked to fit the ranges.
void addSums(SecondPass& second, const std::vector<SumsPart>& sums,
             const std::vector<std::string>& from, std::size_t q, const BuildOptions& options,
             const std::string& rangesFile) {
    const std::size_t K = second.sums.size();
    for (std::size_t s = 0; s < sums.size(); ++s) {
        const SumsPart& part = sums[s];
        bool fits = part.sums.size() == K && part.counts.size() == K && part.samples.size() == K;
        for (std::size_t d = 0; fits && d < K; ++d) {
            fits = second.sums[d].Add(part.sums[d]) && part.counts[d].size() == q * options.bins &&
                   part.samples[d].values.size() == part.samples[d].rows.size() * q &&
                   part.samples[d].rows.size() ==
                       std::min<std::uint64_t>(part.samples[d].seen, kSampledMolecules);
            for (std::size_t k = 0; fits && k < part.counts[d].size(); ++k)
                second.counts[d][k] += part.counts[d][k];
        }
        if (!fits)
            throw TessalyError(from[s] + ": its sums do not fit the ranges " + rangesFile);
    }
    second.samples.resize(K);
    for (std::size_t d = 0; d < K; ++d) {
        std::vector<const DatasetSample*> samples;
        for (const SumsPart& part : sums)
            samples.push_back(&part.samples[d]);
        second.samples[d] = mergeSamples(samples, q, options.seed + d);
    }
}

} // namespace

void MergeShardSums(const std::vector<std::string>& parts, const BuildOptions& given,
                    const Progress& progress) {
    if (given.rangesFile.empty())
        throw TessalyError("merging the shards' sums needs their merged ranges (--ranges FILE)");
    std::string identity;
    const RangesPart ranges = ReadMergedRanges(given.rangesFile, identity);
    const BuildOptions options = mergeOptions(ranges, given);
    // The checks of a build, its inputs being the parts and the ranges.
    BuildOptions checked = options;
    checked.tables = parts;
    checked.tables.push_back(given.rangesFile);
    checked.datasetColumn.clear();
    std::vector<std::string> named;
    const std::map<std::string, std::string> names = CheckOptionsAndReadNames(checked, named);
    WarnUnknownNames(options.namesFile, named, ranges.symbols, progress);

    std::vector<std::string> from;
    const std::vector<SumsPart> sums =
        readSumsInShardOrder(parts, ranges, identity, given.rangesFile, from);

    FirstPass pass = FirstPassOf(ranges);
    std::vector<ColumnReport> report;
    BuildResult result;
    const std::vector<std::size_t> kept = ScreenRanges(ranges, pass, options, report, result);
    TellScreening(result, progress);
    SecondPass second = StartSecondPass(pass, kept, options.bins);
    const std::size_t K = ranges.datasets.size();
    addSums(second, sums, from, kept.size(), options, given.rangesFile);

    FinishBuild(RangesSource(ranges, options), options, names, {pass, kept, second, result, false},
                report,
                "correlations of " + Plural(ranges.shards.size(), "shard", "shards") +
                    " merged in " + Plural(K, "dataset", "datasets"),
                progress);
}

} // namespace tessaly
