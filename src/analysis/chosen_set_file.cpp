// Set files: one symbol per line, or the table with the proposal's reasons.
#include "analysis/chosen_set_file.h"

#include "analysis/pair_statistics.h"
#include "analysis/proposal_output.h"
#include "analysis/symbol_suggestions.h"
#include "data/errors.h"
#include "data/numbers.h"
#include "data/text_fields.h"
#include "data/text_lines.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tessaly {

namespace {

// Writes a chosen set as text and reads it back, translating between descriptor numbers, which
// hold for one folder only, and symbols. On reading, SymbolIndex maps symbols to numbers, and
// ReadChosenSet decides between table and list once, then hands table rows to readTableRow and
// list lines to Add. Pins of a list travel in a comment line and are applied last. ReadChosenSet
// stops at the first fault with an exception, while ReadSymbolList collects a message for an
// unknown symbol and goes on.
constexpr std::string_view kTableHeader = "status\tsymbol\tentropy\tpartner\tredundancy";

class SymbolIndex {
public:
    // Keeps a reference to the folder and a view of the source name, so both must outlive the
    // index. If a symbol occurs twice, emplace keeps the lower number.
    SymbolIndex(const DataFolder& data, std::string_view source) : data_(data), source_(source) {
        for (std::int32_t d = 0; d < data.Count(); ++d)
            index_.emplace(data.At(d).symbol, d);
    }
    std::optional<std::int32_t> Lookup(const std::string& symbol) const {
        const auto it = index_.find(symbol);
        return it == index_.end() ? std::nullopt : std::optional(it->second);
    }
    std::int32_t Find(const std::string& symbol, std::size_t line) const {
        if (const std::optional<std::int32_t> d = Lookup(symbol))
            return *d;
        throw TessalyError(UnknownSymbolText(data_, symbol, line, source_));
    }

private:
    const DataFolder& data_;
    std::string_view source_;
    std::unordered_map<std::string, std::int32_t> index_;
};

// " (path)" after a text about a file, as every message naming a file ends; nothing for text
// that came from no file.
std::string fileNamed(std::string_view source) {
    return source.empty() ? std::string() : " (" + std::string(source) + ")";
}

// Strips blanks and tabs at both ends but not inside; text of nothing else gives an empty string,
// which callers skip.
std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

// Turns one row into a member or a reason. The symbol is looked up before the status is examined,
// so a row with both unknown reports the symbol.
void readTableRow(std::vector<std::string> fields, std::size_t line, const SymbolIndex& symbols,
                  std::string_view source, ChosenSet& set) {
    const auto bad = [line, source] {
        return TessalyError("Line " + std::to_string(line) + " is not a row of the set table" +
                            fileNamed(source));
    };
    // Split drops the empty last field of a row without a redundancy.
    if (fields.size() == 4)
        fields.emplace_back();
    if (fields.size() != 5)
        throw bad();
    const std::int32_t d = symbols.Find(fields[1], line);
    const std::string& status = fields[0];
    if (status == StatusName(ProposalStatus::Pinned) ||
        status == StatusName(ProposalStatus::Kept)) {
        // A repeated member row changes nothing, so the pin state of the first one stands. Member
        // rows return before their numbers are parsed, since ChosenSetTable works the entropy out
        // again from the folder.
        if (set.Add(d))
            set.SetPinned(d, status == StatusName(ProposalStatus::Pinned));
        return;
    }
    // A number too large for a float names its line, as every other fault of the file does.
    const auto number = [&](const std::string& field) {
        // Parsed wide and narrowed afterwards, so that text that is no number and a number beyond
        // float range get different messages.
        long double value = 0;
        float stored = 0.0f;
        if (!TryReadNumber(field, value))
            throw bad();
        if (!FitsSingle(value, stored))
            throw TessalyError("Line " + std::to_string(line) + ": " + kFloatOverflow);
        return stored;
    };
    ProposalRow row;
    row.descriptor = d;
    row.entropy = number(fields[2]);
    if (status == StatusName(ProposalStatus::Dropped)) {
        row.redundancy = number(fields[4]);
        row.status = ProposalStatus::Dropped;
        row.partner = symbols.Find(fields[3], line);
    } else if (status == StatusName(ProposalStatus::LowEntropy)) {
        row.status = ProposalStatus::LowEntropy;
    } else {
        throw bad();
    }
    // A member wins over a reason in either row order: here a later reason is skipped, and Add
    // erases an earlier one.
    if (!set.Contains(d))
        set.reasons.push_back(row);
}

// The comment line that names a list's pins.
constexpr std::string_view kPinnedPrefix = "# pinned: ";

} // namespace

std::string ChosenSetFileName(const DataFolder& data) {
    // Trailing slashes go first, or the last path component would be empty: "/data/nci/" becomes
    // "/data/nci" and then "nci". A path without a slash is used whole, because npos + 1 wraps to
    // 0. A path of slashes alone leaves no name and gives just "chosen-set.txt".
    std::string_view folder(data.folder);
    while (!folder.empty() && folder.back() == '/')
        folder.remove_suffix(1);
    std::string name(folder.substr(folder.find_last_of('/') + 1));
    std::replace_if(
        name.begin(), name.end(), [](char c) { return c == '\\' || c == ' ' || c == '\t'; }, '_');
    return (name.empty() ? std::string() : name + "-") + "chosen-set.txt";
}

std::string ChosenSetLines(const DataFolder& data, const ChosenSet& set) {
    std::string out;
    for (const ChosenMember& member : set.members)
        out += data.At(member.descriptor).symbol + "\n";
    return out;
}

std::string PinnedLine(const DataFolder& data, const ChosenSet& set) {
    std::string symbols;
    for (const ChosenMember& member : set.members)
        if (member.pinned)
            symbols += (symbols.empty() ? "" : ", ") + data.At(member.descriptor).symbol;
    return symbols.empty() ? std::string() : std::string(kPinnedPrefix) + symbols + "\n";
}

std::string ChosenSetTable(const DataFolder& data, const ChosenSet& set) {
    // Members are dressed as proposal rows so that ProposalText formats both kinds. Their partner
    // and redundancy keep the defaults of ProposalRow.
    Proposal asProposal;
    for (const ChosenMember& member : set.members)
        asProposal.rows.push_back(
            {member.pinned ? ProposalStatus::Pinned : ProposalStatus::Kept, member.descriptor,
             RedundancyEntropy(data.At(member.descriptor), RedundancyMatrix::Worst)});
    asProposal.rows.insert(asProposal.rows.end(), set.reasons.begin(), set.reasons.end());
    return ProposalText(data, asProposal, ProposalFormat::Tsv);
}

ChosenSet ReadChosenSet(const DataFolder& data, std::string_view text, std::string_view source) {
    const SymbolIndex symbols(data, source);
    ChosenSet set;
    // The mark has to go before the first line is compared, or it would hide the table header or
    // become part of a symbol.
    LineCursor lines(StripByteOrderMark(text));
    // Comment lines ("#", the header naming where a file came from) are skipped anywhere; the
    // first other line tells a table from a list of symbols.
    std::optional<bool> table;
    // Pins wait here because their line may stand above the symbols it names, and SetPinned does
    // nothing for a descriptor that is not yet a member.
    std::vector<std::pair<std::size_t, std::string>> pins; // line, symbol
    for (std::size_t line = 1; !lines.AtEnd(); ++line) {
        const std::string_view content = lines.Next();
        // Must be tested before the general "#" test below, which would skip this line too.
        if (content.starts_with(kPinnedPrefix)) {
            for (const std::string& field : Split(content.substr(kPinnedPrefix.size()), ","))
                if (std::string symbol = trimmed(field); !symbol.empty())
                    pins.emplace_back(line, std::move(symbol));
            continue;
        }
        if (!content.empty() && content.front() == '#')
            continue;
        if (!table) {
            // The header has to match exactly, tabs included. It is consumed here, whereas the
            // first line of a list falls through and is read as a symbol.
            table = content == kTableHeader;
            if (*table)
                continue;
        }
        if (*table)
            readTableRow(Split(content, "\t"), line, symbols, source, set);
        else if (const std::string symbol = trimmed(content); !symbol.empty())
            set.Add(symbols.Find(symbol, line));
    }
    // A pinned symbol the folder lacks throws with the line stored for it; one that is known but
    // not a member is passed over.
    for (const auto& [line, symbol] : pins)
        set.SetPinned(symbols.Find(symbol, line), true);
    return set;
}

std::string UnknownSymbolText(const DataFolder& data, const std::string& symbol, std::size_t line,
                              std::string_view source) {
    return "Unknown descriptor " + QuoteField(symbol) + " in line " + std::to_string(line) +
           fileNamed(source) + DidYouMean(data, symbol);
}

SymbolList ReadSymbolList(const DataFolder& data, std::string_view text) {
    const SymbolIndex symbols(data, {});
    SymbolList out;
    LineCursor lines(StripByteOrderMark(text));
    for (std::size_t line = 1; !lines.AtEnd(); ++line) {
        const std::string_view content = lines.Next();
        if (!content.empty() && content.front() == '#')
            continue;
        // Empty fields vanish and repeats keep their first place: "B, A,,B" gives B, A.
        for (const std::string& field : Split(content, ",")) {
            const std::string symbol = trimmed(field);
            if (symbol.empty())
                continue;
            if (const std::optional<std::int32_t> d = symbols.Lookup(symbol)) {
                // Searching the result itself keeps the order given without a second container.
                if (std::find(out.descriptors.begin(), out.descriptors.end(), *d) ==
                    out.descriptors.end())
                    out.descriptors.push_back(*d);
            } else {
                out.unknown.push_back(UnknownSymbolText(data, symbol, line));
            }
        }
    }
    return out;
}

} // namespace tessaly
