// Reading a whole descriptor table into memory (the in-memory path and its tests).
#include "builder/descriptor_table.h"

#include "builder/table_reader.h"
#include "data/errors.h"

#include <algorithm>

namespace tessaly {

namespace {

DescriptorTable readAll(TableReader& reader, const Progress& progress) {
    // The decimal mark is the whole table's, as in a build.
    NumberMarks marks;
    TableChunk chunk;
    while (reader.Next(chunk))
        marks.Add(chunk.marks);
    reader.RewindWithDecimalComma(DecideDecimalMark(marks, reader.Format().delimiter).comma);
    DescriptorTable table;
    table.moleculeColumn = reader.MoleculeColumn();
    table.symbols = reader.Symbols();
    const std::size_t columns = table.Columns();
    while (reader.Next(chunk)) {
        // Only numbers and missing values: the first other cell is refused.
        if (!chunk.odd.empty()) {
            const auto first = std::min_element(
                chunk.odd.begin(), chunk.odd.end(), [](const OddCell& a, const OddCell& b) {
                    return a.line != b.line ? a.line < b.line : a.column < b.column;
                });
            throw TessalyError(reader.FileName() + ", line " + std::to_string(first->line) +
                               ", column " + std::to_string(first->column + 2) + ": \"" +
                               first->quote + "\" is not a number");
        }
        // A chunk may hold no row (or a table no descriptor column): nothing to copy then.
        table.values.insert(table.values.end(), chunk.values.begin(),
                            chunk.values.begin() +
                                static_cast<std::ptrdiff_t>(chunk.rows * columns));
        table.rows += chunk.rows;
        if (progress)
            progress(ProgressKind::Step, "read " + std::to_string(table.rows) + " rows");
    }
    table.lastLine = reader.LastLine();
    return table;
}

} // namespace

DescriptorTable ParseDescriptorTable(std::string_view text, const std::string& fileName,
                                     const Progress& progress) {
    TableReader reader(text, fileName, {});
    return readAll(reader, progress);
}

DescriptorTable ReadDescriptorTable(const std::string& path, const Progress& progress) {
    TableReader reader(path, {});
    return readAll(reader, progress);
}

} // namespace tessaly
