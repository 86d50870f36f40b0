// The files of a build in shards (docs/partial-builds.md): a shard's ranges, the ranges merged
// over all shards, and a shard's sums. Text, one record a line, fields separated by tabs,
// numbers written so that they read back exactly.
#pragma once

#include "builder/pairwise_sums.h"
#include "builder/second_pass.h"
#include "data/table_format.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessaly {

// The format's version: a file of another version is refused.
inline constexpr int kPartialFormat = 1;

// One table a shard read: its file's name, the dataset it is when each file is one (empty
// when a column names them), and its decimal mark, which the sums pass must read it with.
struct ShardInput {
    std::string name;
    std::string dataset;
    bool comma = false;
};

struct ShardRecord {
    std::string name;       // its tables' file names, joined by " + "
    std::uint64_t rows = 0; // rows read, in a dataset or not
    std::vector<ShardInput> inputs;
};

// A column in a dataset after the first pass.
struct TallyRecord {
    std::uint64_t missing = 0, infinite = 0, text = 0, present = 0;
    double minimum = 0.0, maximum = 0.0;
    double typical = 0.0; // a median of the values, which the sums are shifted by
};

// The first cell of a kind (text, infinite) in a column.
struct OddRecord {
    std::string input;
    std::size_t line = 0, column = 0;
    CellKind kind = CellKind::Text;
    std::string quote;
};

struct RangesPart {
    bool merged = false; // over every shard: what the sums pass and the final merge read
    // The options that shape the build, as "--name" and value: every shard must share them.
    std::vector<std::pair<std::string, std::string>> options;
    std::vector<ShardRecord> shards;
    std::string moleculeColumn;
    std::vector<std::string> symbols;
    std::vector<std::string> datasets;
    std::vector<std::uint64_t> rows;               // per dataset
    std::uint64_t outside = 0;                     // rows in no dataset
    std::vector<std::vector<TallyRecord>> tallies; // per dataset and column
    std::vector<OddRecord> odd;
    // Builds from molecules: their files, more about.txt lines, the full names, the program
    // and the skipped molecules' lines (skipped-molecules.tsv without its header).
    std::vector<std::string> moleculeFiles;
    std::vector<std::pair<std::string, std::string>> about;
    std::map<std::string, std::string> names;
    std::string program;
    std::string skipped;
};

struct SumsPart {
    std::string ranges;                    // the identity of the merged ranges it was summed with
    ShardRecord shard;                     // name and rows
    std::vector<DatasetSums::Totals> sums; // per dataset of the merged ranges
    std::vector<std::vector<std::size_t>> counts; // per dataset: kept column x bin
    std::vector<DatasetSample> samples;           // per dataset
};

std::string RangesText(const RangesPart& part);
std::string SumsText(const SumsPart& part);

// What a partial file is, read through the file seam. Throws TessalyError, naming path, for
// a file that cannot be read, is no partial result, is of another format version, ends
// early or is of the other kind.
enum class PartialKind { Ranges, MergedRanges, Sums };
PartialKind PartialKindOf(const std::string& path);
// identity: the merged ranges' identity, which sums parts record.
RangesPart ReadRangesPart(const std::string& path, std::string* identity = nullptr);
SumsPart ReadSumsPart(const std::string& path);
// Writes a partial file through the file seam, replacing path. Throws TessalyError when it
// cannot be written.
void WritePartialFile(const std::string& path, const std::string& text);
// The same for a file's text, path naming it in messages.
RangesPart ParseRangesPart(std::string_view text, const std::string& path,
                           std::string* identity = nullptr);
SumsPart ParseSumsPart(std::string_view text, const std::string& path);

// The identity of a merged ranges file's text.
std::string RangesIdentity(std::string_view text);

} // namespace tessaly
