// The fast matrix reading gives, for any text, exactly what the plain rule gives: lines cut at
// CR LF, LF or CR (empty lines at the very end ignored), fields cut by Split, each value read by
// ReadSingle. Same values, bit for bit, and the same message for the first field that fails.
#include "data/errors.h"
#include "data/matrix_reader.h"
#include "data/numbers.h"
#include "data/text_fields.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using namespace tessaly;

namespace {

std::vector<std::string_view> plainLines(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? end + 2
                                                                                      : end + 1;
    }
    return lines;
}

// What the plain rule makes of the text: the rows, or the message of the first failing field
// (nothing for a shape fault, whose message only the reader composes).
struct Plain {
    std::vector<std::vector<float>> rows;
    std::optional<std::string> conversionFailure;
    bool shapeFault = false;
};

Plain plainRead(std::string_view text, std::int32_t count) {
    Plain plain;
    const std::vector<std::string_view> lines = plainLines(text);
    for (std::size_t r = 0; r < lines.size(); ++r) {
        if (r == static_cast<std::size_t>(count)) {
            plain.shapeFault = true;
            return plain;
        }
        const std::vector<std::string> fields = Split(lines[r], "\t");
        std::vector<float> row(static_cast<std::size_t>(count));
        for (std::int32_t j = 0; j < count; ++j) {
            if (static_cast<std::size_t>(j) >= fields.size()) {
                plain.shapeFault = true;
                return plain;
            }
            const std::string& field = fields[static_cast<std::size_t>(j)];
            const std::string place =
                "Line " + std::to_string(r + 1) + ", field " + std::to_string(j + 1) + ": ";
            try {
                row[static_cast<std::size_t>(j)] = ReadSingle(field);
            } catch (const ConversionError& e) {
                plain.conversionFailure = place + e.what();
                return plain;
            } catch (const TessalyError&) {
                plain.conversionFailure = place + QuoteField(field) + " is too large";
                return plain;
            }
        }
        plain.rows.push_back(std::move(row));
    }
    if (lines.size() < static_cast<std::size_t>(count))
        plain.shapeFault = true;
    return plain;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const std::int32_t count = 1 + (data[0] & 7);
    SetDecimalSeparator((data[0] & 8) ? ',' : '.');
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    // The high bits choose small pieces, so that lines and line ends are cut between pieces.
    const std::size_t piece = (data[0] >> 4) ? 12 + 4 * std::size_t(data[0] >> 4)
                                             : std::min(kMatrixPieceBytes, text.size() + 1);
    std::size_t at = 0;
    const MatrixTextSource source = [&](char* buffer, std::size_t capacity) {
        const std::size_t n = std::min({capacity, text.size() - at, std::size_t(7)});
        std::memcpy(buffer, text.data() + at, n);
        at += n;
        return n;
    };

    const Plain plain = plainRead(text, count);
    std::optional<CorrelationMatrix> matrix;
    try {
        matrix = ReadMatrix(source, count, nullptr, 1, piece);
    } catch (const MatrixShapeError&) {
        if (!plain.shapeFault)
            std::abort();
        return 0;
    } catch (const TessalyError& e) {
        if (plain.conversionFailure != std::string(e.what()))
            std::abort();
        return 0;
    }
    if (plain.shapeFault || plain.conversionFailure || !matrix ||
        matrix->Size() != plain.rows.size())
        std::abort();
    for (std::size_t r = 0; r < plain.rows.size(); ++r)
        for (std::size_t c = 0; c < matrix->Size(); ++c)
            if (std::bit_cast<std::uint32_t>(std::as_const(*matrix)(r, c)) !=
                std::bit_cast<std::uint32_t>(plain.rows[r][c]))
                std::abort();
    return 0;
}
