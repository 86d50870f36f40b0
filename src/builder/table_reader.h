// Reads a descriptor table in chunks of rows, so that a table of any length passes through a
// bounded buffer; the reader can start over for a second pass.
#pragma once

#include "builder/big_buffer.h"
#include "data/table_format.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessaly {

struct TableReadOptions {
    char delimiter = 0;               // 0: detected
    std::vector<std::string> missing; // more spellings of a missing value
    // A column (among the symbols) whose cells are also kept as text, as --dataset-column's
    // names; npos: none.
    std::size_t textColumn = static_cast<std::size_t>(-1);
    std::optional<bool> decimalComma; // the decimal mark, when the whole table was seen
    bool moleculeNames = false;       // keep each row's molecule field as text
};

// A cell that is text or infinite, where it is: the first of its kind in its column.
struct OddCell {
    std::size_t column = 0; // among the symbols, from 0
    std::size_t line = 0;
    CellKind kind = CellKind::Text;
    std::string quote;
};

struct TableChunk {
    std::size_t firstRow = 0; // the table row of the chunk's first row, from 0
    std::size_t rows = 0;
    BigVector values;               // rows x columns, row by row; KindOf tells what each cell held
    std::vector<OddCell> odd;       // the first text and infinite cell per column, earliest first
    std::vector<std::string> texts; // per row: the text of the options' textColumn, if any
    std::vector<std::string> names; // per row: the molecule field, with options.moleculeNames
    NumberMarks marks;              // what the chunk's cells tell of the decimal mark
};

class TableReader {
public:
    // Reads the file at path (throws TessalyError when it cannot be read) or text in memory;
    // fileName names it in messages "<file>, line L, column C: ...". Reads the header at once:
    // throws for a table without one, an empty or duplicate symbol, or UTF-16 text.
    TableReader(const std::string& path, const TableReadOptions& options);
    TableReader(std::string_view text, const std::string& fileName,
                const TableReadOptions& options);
    ~TableReader();
    TableReader(const TableReader&) = delete;
    TableReader& operator=(const TableReader&) = delete;

    const std::string& FileName() const { return fileName_; }
    const TableFormat& Format() const { return rules_.format; }
    const std::string& MoleculeColumn() const { return moleculeColumn_; }
    const std::vector<std::string>& Symbols() const { return symbols_; }
    std::size_t HeaderLine() const { return headerLine_; }
    // The first data rows' molecule fields, for a look at the table's shape.
    const std::vector<std::string>& FirstMolecules() const { return firstMolecules_; }

    // Parses the next rows into chunk (on several threads); false when the table has no more.
    // Throws TessalyError naming line and column for a row whose fields do not match the
    // header.
    bool Next(TableChunk& chunk);
    // Starts over at the first data row.
    void Rewind();
    // Starts over, reading numbers with this decimal mark: the one the whole table calls for.
    void RewindWithDecimalComma(bool comma);
    // The share of the table's bytes read so far, from 0 to 1.
    double Fraction() const;
    // The number of the last line read, counted from 1.
    std::size_t LastLine() const { return lastLine_; }

private:
    struct Line {
        const char* begin;
        const char* end;
        std::size_t number;
    };
    // A piece of the file.
    struct Buffer {
        std::unique_ptr<char[]> bytes;
        std::size_t capacity = 0, used = 0;
        void Reserve(std::size_t size);
    };
    // The lines of a piece, and where its unconsumed end (an incomplete line) starts.
    struct Piece {
        std::vector<Line> lines;
        std::uint64_t consumed = 0; // bytes of the text used up
        const char* tail = nullptr;
        std::size_t tailSize = 0;
        bool more = false; // text may follow
    };
    void open();
    Piece load(Buffer& buffer, const char* tail, std::size_t tailSize);
    std::vector<Line> fill();
    void readAhead(const Piece& last);
    void waitForReadAhead();
    void readHeader();

    std::string fileName_;
    std::string path_; // empty: text in memory
    std::string_view text_;
    TableReadOptions options_;
    CellRules rules_;
    std::FILE* file_ = nullptr;
    std::uint64_t total_ = 0, consumed_ = 0;
    // Two pieces: one parsed while the next is read (by ahead_).
    Buffer buffers_[2];
    int current_ = 0;
    std::future<Piece> ahead_;
    bool first_ = true;
    char endChar_ = '\n';
    std::size_t nextLine_ = 1, lastLine_ = 0, rowsRead_ = 0, headerLine_ = 1;
    std::string moleculeColumn_;
    std::vector<std::string> symbols_;
    std::vector<std::string> firstMolecules_;
    std::vector<Line> pending_; // lines read along with the header
};

} // namespace tessaly
