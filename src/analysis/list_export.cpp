// A result list as copied or saved: text lines, TSV rows, its count line and file name.
#include "analysis/list_export.h"

#include "data/numbers.h"
#include "data/text_fields.h"

#include <algorithm>
#include <cstddef>

namespace tessaly {

namespace {

// Rows are positions in the list, not descriptor numbers. Given ones are kept in their order,
// repeats included; an empty choice becomes 0, 1, 2 and so on up to the last line.
std::vector<std::int32_t> rowsOrAll(const ResultList& list, const std::vector<std::int32_t>& rows) {
    if (!rows.empty())
        return rows;
    std::vector<std::int32_t> all(list.lines.size());
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = static_cast<std::int32_t>(i);
    return all;
}

// A row must exist both among the descriptors and among the lines. Both exports use this one test,
// so they skip the same rows.
bool validRow(const ResultList& list, std::int32_t row) {
    return row >= 0 && static_cast<std::size_t>(row) < list.descriptors.size() &&
           static_cast<std::size_t>(row) < list.lines.size();
}

const char* testText(ResultKind kind) {
    switch (kind) {
    case ResultKind::Positive:
        return "correlation >= ";
    case ResultKind::Uncorrelated:
        return "|correlation| <= ";
    case ResultKind::Negative:
        break;
    }
    return "correlation <= ";
}

} // namespace

std::string ListLinesText(const ResultList& list, const std::vector<std::int32_t>& rows) {
    std::string out;
    for (std::int32_t row : rowsOrAll(list, rows))
        if (validRow(list, row))
            out += list.lines[static_cast<std::size_t>(row)] + "\n";
    return out;
}

std::string ListTsv(const DataFolder& data, const ResultList& list,
                    const std::vector<std::int32_t>& rows) {
    std::string out = "symbol\tcorrelation\tentropy\tname\n";
    for (std::int32_t row : rowsOrAll(list, rows)) {
        if (!validRow(list, row))
            continue;
        // From here on d is a descriptor's number in the folder, which data is indexed by, no
        // longer a row of the list.
        const std::int32_t d = list.descriptors[static_cast<std::size_t>(row)];
        // The correlation is read with d first and the chosen descriptor second. Only the two
        // texts need cleaning, as FormatPlain's numbers hold no tabs.
        out += CleanField(data.At(d).symbol) + "\t" +
               FormatPlain(data.Correlation(d, list.chosen), 4) + "\t" +
               FormatPlain(data.Entropy(d), 4) + "\t" + CleanField(data.At(d).fullName) + "\n";
    }
    return out;
}

std::string ListFileName(const DataFolder& data, const ResultList& list) {
    // A chosen number outside the folder gives an empty symbol, and so a name like
    // "-negative.tsv", instead of a read past the descriptors.
    std::string symbol =
        list.chosen >= 0 && list.chosen < data.Count() ? data.At(list.chosen).symbol : "";
    std::replace_if(
        symbol.begin(), symbol.end(),
        [](char c) { return c == '/' || c == '\\' || c == ' ' || c == '\t'; }, '_');
    return symbol + "-" + ResultKindName(list.kind) + ".tsv";
}

std::string ListCountCaption(ResultKind kind, std::size_t shown, std::size_t candidates,
                             const std::string& corrThreshold,
                             const std::string& entropyThreshold) {
    std::string caption = std::to_string(shown) + " of " + std::to_string(candidates) + " pass " +
                          testText(kind) + corrThreshold;
    // Zero is recognised from the text, whichever decimal sign it has: "0", "0.00" and "0,0" hold
    // nothing but zeros and separators and are not named, while the 3 in "0.3" is found. An empty
    // text counts as zero too.
    const bool entropyTested = entropyThreshold.find_first_not_of("0.,") != std::string::npos;
    if (entropyTested)
        caption += ", std. entropy >= " + entropyThreshold;
    return caption;
}

} // namespace tessaly
