// Reading a descriptor table in bounded chunks, parsed on every thread: the header, the chunks,
// starting over.
#include "builder/table_reader.h"

#include "builder/parallel.h"
#include "builder/table_row_parser.h"
#include "builder/table_tallies.h"
#include "data/errors.h"
#include "data/text_fields.h"

#include <algorithm>
#include <unordered_map>

namespace tessaly {

namespace {

// Text parsed by one task: small enough that a piece of wide rows still makes many tasks, so that
// threads share it evenly.
constexpr std::size_t kBlockBytes = std::size_t{256} << 10;
// Only the first piece's rows are sampled; they also stay in pending_, so Next still delivers
// them.
constexpr std::size_t kSampleRows = 20;

} // namespace

// The file is opened first because readHeader reads from file_ at once.
TableReader::TableReader(const std::string& path, const TableReadOptions& options)
    : fileName_(path), path_(path), options_(options) {
    open();
    readHeader();
}

// path_ stays empty, which makes load take its lines from text_. Only a view is kept, so the
// characters must outlive the reader.
TableReader::TableReader(std::string_view text, const std::string& fileName,
                         const TableReadOptions& options)
    : fileName_(fileName), text_(text), options_(options) {
    total_ = text.size();
    readHeader();
}

TableReader::~TableReader() {
    // The task reads through file_ and writes into buffers_, so it must end before the file is
    // closed.
    waitForReadAhead();
    if (file_ != nullptr)
        std::fclose(file_);
}

void TableReader::readHeader() {
    current_ = 0;
    Piece piece = load(buffers_[0], nullptr, 0);
    consumed_ += piece.consumed;
    while (piece.lines.empty()) {
        if (!piece.more)
            throw TessalyError(fileName_ + ", line 1: the table has no header row");
        // Only empty lines so far: their bytes are consumed, so the buffer is reused.
        piece = load(buffers_[0], piece.tail, piece.tailSize);
        consumed_ += piece.consumed;
    }
    // Started before the header is parsed: the read fills buffers_[1] and only copies the tail out
    // of buffers_[0], so this piece's lines stay valid.
    if (piece.more)
        readAhead(piece);
    const std::vector<Line>& lines = piece.lines;
    const Line header = lines.front();
    headerLine_ = header.number;
    const char delimiter = rules_.format.delimiter;
    std::unordered_map<std::string, std::size_t> seen;
    const char* end = header.end;
    const char* p = header.begin;
    TrimSpaceRuns(p, end, delimiter);
    for (std::size_t column = 1;; ++column) {
        const char* e = FieldEnd(p, end, delimiter);
        std::string name = FieldText(p, e, delimiter);
        // Done before the duplicate check, so symbols differing only in a tab or a space count as
        // the same.
        for (char& c : name)
            if (c == '\t' || c == '\r' || c == '\n')
                c = ' ';
        if (column == 1) {
            // The molecule column's name may be empty and is not entered in seen, so a symbol may
            // repeat it.
            moleculeColumn_ = std::move(name);
        } else if (e == end && p == e && column > 2) {
            // With commas, "mol,a," ends here at column 3 with one symbol, while "mol," stops at
            // column 2 and is refused for its empty symbol.
            break; // one separator at the very end of the header gives no extra field
        } else {
            if (name.empty())
                throw TessalyError(TablePlace(fileName_, header.number, column) +
                                   "the descriptor symbol is empty");
            const auto [at, inserted] = seen.emplace(name, column);
            if (!inserted)
                throw TessalyError(TablePlace(fileName_, header.number, column) +
                                   "the descriptor symbol \"" + name +
                                   "\" is already used in column " + std::to_string(at->second));
            symbols_.push_back(std::move(name));
        }
        if (e == end)
            break;
        p = NextField(e, end, delimiter);
    }
    lastLine_ = header.number;
    for (std::size_t i = 1; i < lines.size() && i <= kSampleRows; ++i)
        firstMolecules_.push_back(FieldText(
            lines[i].begin, FieldEnd(lines[i].begin, lines[i].end, delimiter), delimiter));
    pending_.assign(lines.begin() + 1, lines.end());
}

void TableReader::Rewind() {
    // Waiting also empties ahead_; otherwise fill could hand out a piece from before the restart.
    waitForReadAhead();
    if (!path_.empty())
        open();
    // Makes load detect the format again and skip a byte order mark again.
    first_ = true;
    consumed_ = 0;
    nextLine_ = 1;
    rowsRead_ = 0;
    symbols_.clear();
    firstMolecules_.clear();
    pending_.clear();
    readHeader();
}

void TableReader::RewindWithDecimalComma(bool comma) {
    // Set before the restart, since load applies it only to the first piece; later rewinds keep
    // it.
    options_.decimalComma = comma;
    Rewind();
}

// Counts whole pieces handed over, not rows parsed, so it moves in steps and is above 0 once the
// header is read.
double TableReader::Fraction() const {
    return total_ == 0
               ? 1.0
               : std::min(1.0, static_cast<double>(consumed_) / static_cast<double>(total_));
}

bool TableReader::Next(TableChunk& chunk) {
    std::vector<Line> lines;
    if (!pending_.empty()) {
        lines.swap(pending_);
    } else {
        // These lines point into one buffer while the next read fills the other; the following
        // fill may overwrite them, so they must be parsed before this call returns.
        lines = fill();
        if (lines.empty())
            return false;
    }
    const std::size_t columns = symbols_.size();
    chunk.firstRow = rowsRead_;
    chunk.rows = lines.size();
    chunk.values.resize(std::max<std::size_t>(chunk.rows * columns, 1));
    chunk.odd.clear();
    // An unset textColumn is the largest size_t, never below columns, so texts stays empty and the
    // parser gets a null pointer.
    chunk.texts.assign(options_.textColumn < columns ? chunk.rows : 0, std::string());
    chunk.names.assign(options_.moleculeNames ? chunk.rows : 0, std::string());
    chunk.marks = {};
    rowsRead_ += lines.size();
    lastLine_ = lines.back().number;

    const auto textBytes = static_cast<std::size_t>(lines.back().end - lines.front().begin);
    // For 16384 rows of about 1 KiB this gives about 256 rows a block, so some 64 blocks; very
    // wide rows still go 16 to a block, very short ones at most 4096.
    const std::size_t blockRows = std::clamp<std::size_t>(
        kBlockBytes * lines.size() / std::max<std::size_t>(textBytes, 1), 16, 4096);
    const std::size_t blocks = (lines.size() + blockRows - 1) / blockRows;
    // Each block has its own tally and writes only its own rows' slots, so the tasks need no lock.
    std::vector<RowTally> tallies(blocks, RowTally(columns));
    const TableRowLayout layout{fileName_, rules_, columns, options_.textColumn};
    ParallelFor(blocks, [&](std::size_t block) {
        RowTally& tally = tallies[block];
        const std::size_t first = block * blockRows;
        const std::size_t last = std::min(lines.size(), first + blockRows);
        // Line numbers start at 1, so 0 means no fault yet; a fault ends its own block only.
        for (std::size_t r = first; r < last && tally.error.line == 0; ++r)
            ParseTableRow(layout, lines[r].begin, lines[r].end, lines[r].number,
                          chunk.values.data() + r * columns,
                          chunk.texts.empty() ? nullptr : &chunk.texts[r],
                          chunk.names.empty() ? nullptr : &chunk.names[r], tally);
    });
    MergeRowTallies(tallies, columns, chunk);
    return true;
}

} // namespace tessaly
