/*
 * Turns the tab-separated text of a descriptor list into records appended to the caller's vector.
 * The header line is skipped, and the first line that is too short ends the parse with an
 * exception, leaving the records before it in place.
 */
#include "data/descriptorlist.h"

#include "data/errors.h"
#include "data/numbers.h"
#include "data/textlines.h"

namespace {
constexpr std::size_t kFieldsPerDescriptor = 6;
} // namespace

std::string FieldCount(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " field" : " fields");
}

void ParseDescriptorList(std::string_view contents, const std::string& path, TVectorDesc& records) {
    LineCursor lines(StripByteOrderMark(contents));
    if (lines.AtEnd())
        return;
    lines.Next(); // the header says nothing the program uses
    for (std::size_t lineNumber = 2; !lines.AtEnd(); ++lineNumber) {
        const TVectorString fields = Split(lines.Next(), "\t");
        if (fields.size() < kFieldsPerDescriptor)
            throw TessalyError("Line " + std::to_string(lineNumber) +
                               " of the descriptor list holds " + FieldCount(fields.size()) + ", " +
                               std::to_string(kFieldsPerDescriptor) + " expected (" + path + ")");
        TDesc record;
        record.SetSymbol(fields[1]);
        record.SetFullName(fields[2]);
        // Kinds 0, 1 and 2 take fields[3], fields[4] and fields[5], which the length check above
        // guarantees to exist.
        for (int kind = 0; kind < 3; ++kind)
            record.SetEntropy(kind, ReadSingle(fields[3 + static_cast<std::size_t>(kind)]));
        records.push_back(std::move(record));
    }
}
