// What a build reads: rows of descriptor values, each in a dataset, from whatever holds them
// (tables today; molecule files through the tables computed from them; tables in memory;
// later shards). A build makes two passes, so a source can start over.
#pragma once

#include "builder/table_reader.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tessaly {

// A row in no dataset (its grouping cell is empty): the build leaves it out.
inline constexpr std::uint32_t kNoDataset = ~std::uint32_t{0};

struct RowChunk {
    std::size_t input = 0;               // which of the source's inputs the rows come from
    TableChunk table;                    // the values (firstRow counts within the input)
    std::vector<std::uint32_t> datasets; // per row: its dataset, or kNoDataset
};

class RowSource {
public:
    virtual ~RowSource() = default;

    // Every column's symbol, identifier columns among them; a row holds a value for each.
    virtual const std::vector<std::string>& Symbols() const = 0;
    // The first column's name, which holds the molecules' names.
    virtual const std::string& MoleculeColumn() const = 0;
    // Where input i starts ("t.tsv, line 1") and where its last row read is, for messages.
    virtual std::string HeaderPlace(std::size_t input) const = 0;
    virtual std::string EndPlace(std::size_t input) const = 0;
    // Where a cell is, for messages: by default line (from 1) and column (the molecule column
    // is 1, the first symbol 2) of the input's text.
    virtual std::string CellPlace(std::size_t input, std::size_t line, std::size_t column) const {
        return InputName(input) + ", line " + std::to_string(line) + ", column " +
               std::to_string(column + 2);
    }
    virtual std::size_t InputCount() const = 0;
    virtual std::string InputName(std::size_t input) const = 0;
    // The datasets' names in order of their numbers: those met so far, all after a whole pass.
    virtual const std::vector<std::string>& Datasets() const = 0;
    // How the rows are put in datasets, for about.txt: "round-robin", "random", "files",
    // "column NAME".
    virtual std::string RuleName() const = 0;

    // The next rows; false when no more are left.
    virtual bool Next(RowChunk& chunk) = 0;
    virtual void Rewind() = 0;
    // Input i's field separator, and its decimal mark: detected from its first lines until
    // SetDecimalComma gives the one its whole text calls for (taken from the next Rewind on).
    virtual char Delimiter(std::size_t input) const = 0;
    virtual bool DecimalComma(std::size_t input) const = 0;
    virtual void SetDecimalComma(std::size_t input, bool comma) = 0;
    // The share of the input read so far, from 0 to 1.
    virtual double Fraction() const = 0;
    // After a whole pass, given the rows each dataset got: throws TessalyError when a dataset
    // the rule promised is empty.
    virtual void CheckFilled(const std::vector<std::size_t>& rows) const = 0;
};

} // namespace tessaly
