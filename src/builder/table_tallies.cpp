// The blocks' findings of a chunk merged in block order.
#include "builder/table_tallies.h"

#include "data/errors.h"

namespace tessaly {

void MergeRowTallies(const std::vector<RowTally>& tallies, std::size_t columns, TableChunk& chunk) {
    // Errors are looked for in all blocks before chunk is touched, so a throw leaves it unchanged.
    for (const RowTally& tally : tallies)
        if (tally.error.line != 0)
            throw TessalyError(tally.error.message);
    std::vector<char> noted(columns * 2, 0);
    for (const RowTally& tally : tallies) {
        chunk.marks.Add(tally.marks);
        for (const OddCell& cell : tally.odd) {
            // Two flags per column: column 3 uses 6 for text and 7 for infinite. Going in block
            // order makes the first cell seen the earliest.
            char& seen = noted[cell.column * 2 + (cell.kind == CellKind::Text ? 0 : 1)];
            if (!seen)
                chunk.odd.push_back(cell);
            seen = 1;
        }
    }
}

} // namespace tessaly
