// The ranges merged over every shard, read as a build's first pass: what a shard's sums job and
// the merges start from.
#pragma once

#include "builder/build_report.h"
#include "builder/data_builder.h"
#include "builder/first_pass.h"
#include "builder/partial_file.h"
#include "builder/row_source.h"

#include <cstddef>
#include <string>
#include <vector>

namespace tessaly {

// The merged ranges as the rows a build would have read: no rows left, only what the first
// pass learnt of them.
class RangesSource : public RowSource {
public:
    RangesSource(const RangesPart& ranges, const BuildOptions& options);
    const std::vector<std::string>& Symbols() const override { return ranges_.symbols; }
    const std::string& MoleculeColumn() const override { return ranges_.moleculeColumn; }
    std::string HeaderPlace(std::size_t input) const override {
        return InputName(input) + ", line 1";
    }
    std::string EndPlace(std::size_t input) const override { return InputName(input); }
    std::size_t InputCount() const override { return 0; }
    std::string InputName(std::size_t) const override {
        return ranges_.shards.empty() || ranges_.shards.front().inputs.empty()
                   ? std::string()
                   : ranges_.shards.front().inputs.front().name;
    }
    const std::vector<std::string>& Datasets() const override { return ranges_.datasets; }
    std::string RuleName() const override { return rule_; }
    bool Next(RowChunk&) override { return false; }
    void Rewind() override {}
    char Delimiter(std::size_t) const override { return '\t'; }
    bool DecimalComma(std::size_t) const override { return false; }
    void SetDecimalComma(std::size_t, bool) override {}
    double Fraction() const override { return 1.0; }
    void CheckFilled(const std::vector<std::size_t>&) const override {}

private:
    const RangesPart& ranges_;
    std::string rule_;
};

// The merged ranges of path, and in identity their identity. Throws TessalyError for the
// ranges of one shard.
RangesPart ReadMergedRanges(const std::string& path, std::string& identity);

// The first pass over every shard, as the merged ranges tell it.
FirstPass FirstPassOf(const RangesPart& ranges);

// Identifiers and screening over the merged ranges: the kept columns, in table order.
std::vector<std::size_t> ScreenRanges(const RangesPart& ranges, const FirstPass& pass,
                                      const BuildOptions& options,
                                      std::vector<ColumnReport>& report, BuildResult& result);

} // namespace tessaly
