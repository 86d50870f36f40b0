// Set files: one symbol per line, or the table with the proposal's reasons.
#include "analysis/chosen_set_file.h"

#include "analysis/pair_statistics.h"
#include "analysis/proposal_output.h"
#include "data/errors.h"
#include "data/numbers.h"
#include "data/text_fields.h"
#include "data/text_lines.h"

#include <unordered_map>

namespace tessaly {

namespace {

constexpr std::string_view kTableHeader = "status\tsymbol\tentropy\tpartner\tredundancy";

class SymbolIndex {
public:
    explicit SymbolIndex(const DataFolder& data) {
        for (std::int32_t d = 0; d < data.Count(); ++d)
            index_.emplace(data.At(d).symbol, d);
    }
    std::int32_t Find(const std::string& symbol, std::size_t line) const {
        const auto it = index_.find(symbol);
        if (it == index_.end())
            throw TessalyError("Unknown descriptor " + QuoteField(symbol) + " in line " +
                               std::to_string(line));
        return it->second;
    }

private:
    std::unordered_map<std::string, std::int32_t> index_;
};

std::string Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

void ReadTableRow(std::vector<std::string> fields, std::size_t line, const SymbolIndex& symbols,
                  ChosenSet& set) {
    const auto bad = [line] {
        return TessalyError("Line " + std::to_string(line) + " is not a row of the set table");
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
        if (set.Add(d))
            set.SetPinned(d, status == StatusName(ProposalStatus::Pinned));
        return;
    }
    // A number too large for a float names its line, as every other fault of the file does.
    const auto number = [&](const std::string& field) {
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
    if (!set.Contains(d))
        set.reasons.push_back(row);
}

} // namespace

std::string ChosenSetLines(const DataFolder& data, const ChosenSet& set) {
    std::string out;
    for (const ChosenMember& member : set.members)
        out += data.At(member.descriptor).symbol + "\n";
    return out;
}

std::string ChosenSetTable(const DataFolder& data, const ChosenSet& set) {
    Proposal asProposal;
    for (const ChosenMember& member : set.members)
        asProposal.rows.push_back(
            {member.pinned ? ProposalStatus::Pinned : ProposalStatus::Kept, member.descriptor,
             RedundancyEntropy(data.At(member.descriptor), RedundancyMatrix::Worst)});
    asProposal.rows.insert(asProposal.rows.end(), set.reasons.begin(), set.reasons.end());
    return ProposalText(data, asProposal, ProposalFormat::Tsv);
}

ChosenSet ReadChosenSet(const DataFolder& data, std::string_view text) {
    const SymbolIndex symbols(data);
    ChosenSet set;
    LineCursor lines(StripByteOrderMark(text));
    const bool table = !lines.AtEnd() && LineCursor(lines).Next() == kTableHeader;
    if (table)
        lines.Next();
    for (std::size_t line = table ? 2 : 1; !lines.AtEnd(); ++line) {
        const std::string_view content = lines.Next();
        if (table)
            ReadTableRow(Split(content, "\t"), line, symbols, set);
        else if (const std::string symbol = Trimmed(content); !symbol.empty())
            set.Add(symbols.Find(symbol, line));
    }
    return set;
}

} // namespace tessaly
