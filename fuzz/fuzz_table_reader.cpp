// Any bytes as a descriptor table, read in chunks twice: read or refused with a short message
// naming the file; what is read has a value per row and symbol, the same both times.
#include "builder/table_reader.h"
#include "data/errors.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

using namespace tessaly;

namespace {

// The longest message: a file name, a line and column, a quote of at most 40 characters and
// the text around them.
constexpr std::size_t kLongestMessage = 400;

std::uint64_t pass(tessaly::TableReader& reader, tessaly::NumberMarks* marks = nullptr) {
    std::uint64_t digest = 0;
    std::size_t rows = 0;
    tessaly::TableChunk chunk;
    while (reader.Next(chunk)) {
        if (marks)
            marks->Add(chunk.marks);
        const std::size_t columns = reader.Symbols().size();
        if (chunk.firstRow != rows || chunk.values.size() < chunk.rows * columns)
            std::abort();
        for (const tessaly::OddCell& cell : chunk.odd)
            if (cell.column >= columns || cell.quote.size() > 43)
                std::abort();
        for (std::size_t k = 0; k < chunk.rows * columns; ++k) {
            std::uint64_t bits = 0;
            std::memcpy(&bits, chunk.values.data() + k, sizeof bits);
            digest = digest * 1099511628211u + bits;
        }
        rows += chunk.rows;
        if (reader.Fraction() < 0.0 || reader.Fraction() > 1.0)
            std::abort();
    }
    return digest + rows;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    // The first byte picks the options: a forced delimiter, one more missing-value spelling.
    static const char kDelimiters[] = {0, '\t', ',', ';', ' '};
    tessaly::TableReadOptions options;
    options.delimiter = kDelimiters[data[0] % 5];
    if (data[0] & 0x80)
        options.missing.push_back("-999");
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    try {
        tessaly::TableReader reader(text, "table.csv", options);
        tessaly::NumberMarks marks;
        const std::uint64_t first = pass(reader, &marks);
        reader.Rewind();
        if (pass(reader) != first)
            std::abort();
        // Read again with the decimal mark the whole table calls for: the same both times.
        reader.RewindWithDecimalComma(
            tessaly::DecideDecimalMark(marks, reader.Format().delimiter).comma);
        const std::uint64_t decided = pass(reader);
        reader.Rewind();
        if (pass(reader) != decided)
            std::abort();
    } catch (const TessalyError& e) {
        const std::string_view message = e.what();
        if (message.find("table.csv") == std::string_view::npos || message.size() > kLongestMessage)
            std::abort();
    }
    return 0;
}
