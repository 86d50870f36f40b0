// The merge of the shards' ranges: their tallies added up, the merged ranges screened as a
// build would screen them.
#include "builder/build_steps.h"
#include "builder/merged_ranges.h"
#include "builder/partial_file.h"
#include "builder/partial_steps.h"
#include "builder/shaping_options.h"
#include "data/errors.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tessaly {

namespace {

// A weighted median of the shards' typical values: the sums need a value in the bulk of a
// descriptor's values, not an exact median.
double typicalOf(std::vector<std::pair<double, std::uint64_t>> typicals) {
    std::sort(typicals.begin(), typicals.end());
    std::uint64_t total = 0;
    for (const auto& typical : typicals)
        total += typical.second;
    std::uint64_t seen = 0;
    for (const auto& [value, weight] : typicals) {
        seen += weight;
        if (2 * seen >= total && weight > 0)
            return value;
    }
    return typicals.empty() ? 0.0 : typicals.front().first;
}

// Counts of about.txt (skipped molecules, values not computed) add up; other lines are the
// first shard's.
void mergeAbout(std::vector<std::pair<std::string, std::string>>& to,
                const std::vector<std::pair<std::string, std::string>>& from) {
    for (const auto& entry : from) {
        const std::string &key = entry.first, &value = entry.second;
        const auto at =
            std::find_if(to.begin(), to.end(), [&](const auto& e) { return e.first == key; });
        if (at == to.end()) {
            to.emplace_back(key, value);
            continue;
        }
        std::uint64_t a = 0, b = 0;
        const auto ra =
            std::from_chars(at->second.data(), at->second.data() + at->second.size(), a);
        const auto rb = std::from_chars(value.data(), value.data() + value.size(), b);
        if (ra.ec == std::errc() && rb.ec == std::errc() &&
            ra.ptr == at->second.data() + at->second.size() &&
            rb.ptr == value.data() + value.size())
            at->second = std::to_string(a + b);
    }
}

// Per dataset and column of merged ranges: each shard's typical value and how many values it
// stands for.
using ShardTypicals = std::vector<std::vector<std::vector<std::pair<double, std::uint64_t>>>>;

// A later part must come from the same build as the first: the same options and columns.
void checkSameBuild(const RangesPart& merged, const RangesPart& part, const std::string& path,
                    const std::string& first) {
    if (part.options != merged.options)
        throw TessalyError(path + ": was made with other options (" + OptionsText(part.options) +
                           ") than " + first + " (" + OptionsText(merged.options) +
                           "); every shard needs the same");
    if (part.symbols != merged.symbols || part.moleculeColumn != merged.moleculeColumn)
        throw TessalyError(path + ": its shard has other columns than that of " + first +
                           "; the shards of one build share their header");
}

// The part's tallies added to its datasets' (datasets met first here are appended).
void addTallies(RangesPart& merged, ShardTypicals& typicals, const RangesPart& part) {
    const std::size_t C = merged.symbols.size();
    for (std::size_t d = 0; d < part.datasets.size(); ++d) {
        auto found = std::find(merged.datasets.begin(), merged.datasets.end(), part.datasets[d]);
        const auto m = static_cast<std::size_t>(found - merged.datasets.begin());
        if (found == merged.datasets.end()) {
            merged.datasets.push_back(part.datasets[d]);
            merged.rows.push_back(0);
            merged.tallies.emplace_back(C);
            typicals.emplace_back(C);
        }
        merged.rows[m] += part.rows[d];
        for (std::size_t c = 0; c < C; ++c) {
            const TallyRecord& t = part.tallies[d][c];
            TallyRecord& to = merged.tallies[m][c];
            to.missing += t.missing;
            to.infinite += t.infinite;
            to.text += t.text;
            if (t.present > 0) {
                to.minimum = to.present == 0 ? t.minimum : std::min(to.minimum, t.minimum);
                to.maximum = to.present == 0 ? t.maximum : std::max(to.maximum, t.maximum);
                typicals[m][c].emplace_back(t.typical, t.present);
            }
            to.present += t.present;
        }
    }
}

} // namespace

void MergeShardRanges(const std::vector<std::string>& parts, const BuildOptions& options,
                      const Progress& progress) {
    RangesPart merged;
    merged.merged = true;
    std::map<std::string, std::string> shardFrom; // shard name: the part holding it
    ShardTypicals typicals;
    for (std::size_t p = 0; p < parts.size(); ++p) {
        const RangesPart part = ReadRangesPart(parts[p]);
        if (p == 0) {
            merged.options = part.options;
            merged.moleculeColumn = part.moleculeColumn;
            merged.symbols = part.symbols;
        } else {
            checkSameBuild(merged, part, parts[p], parts[0]);
        }
        for (const ShardRecord& shard : part.shards) {
            const auto [at, fresh] = shardFrom.emplace(shard.name, parts[p]);
            if (!fresh)
                throw TessalyError(parts[p] + ": shard " + shard.name + " is also in " +
                                   at->second + "; give each shard once");
            merged.shards.push_back(shard);
        }
        addTallies(merged, typicals, part);
        merged.outside += part.outside;
        // The first odd cell of each column and kind, shard by shard.
        for (const OddRecord& odd : part.odd)
            if (std::none_of(merged.odd.begin(), merged.odd.end(), [&](const OddRecord& o) {
                    return o.column == odd.column && o.kind == odd.kind;
                }))
                merged.odd.push_back(odd);
        merged.moleculeFiles.insert(merged.moleculeFiles.end(), part.moleculeFiles.begin(),
                                    part.moleculeFiles.end());
        mergeAbout(merged.about, part.about);
        merged.names.insert(part.names.begin(), part.names.end());
        if (merged.program.empty())
            merged.program = part.program;
        merged.skipped += part.skipped;
    }
    for (std::size_t d = 0; d < merged.tallies.size(); ++d)
        for (std::size_t c = 0; c < merged.tallies[d].size(); ++c)
            merged.tallies[d][c].typical = typicalOf(typicals[d][c]);
    // Refused now rather than after every shard's sums.
    BuildOptions shaped;
    TakeOptions(merged, shaped);
    if (shaped.method == CorrelationMethod::Spearman)
        throw TessalyError(parts[0] + ": holds the ranges of a Spearman build, which cannot be "
                                      "built in shards");
    FirstPass pass = FirstPassOf(merged);
    std::vector<ColumnReport> report;
    BuildResult result;
    ScreenRanges(merged, pass, shaped, report, result);
    WritePartialFile(options.outDir, RangesText(merged));
    if (progress)
        progress(ProgressKind::Step, "merged the ranges of " +
                                         Plural(merged.shards.size(), "shard", "shards") +
                                         " into " + options.outDir);
}

} // namespace tessaly
