// Reading the descriptor list, properties.txt.
#include "data/descriptor_list.h"

#include "data/errors.h"
#include "data/numbers.h"
#include "data/text_fields.h"
#include "data/text_lines.h"

namespace tessaly {

namespace {
// A line may hold more fields than this; the extra ones are ignored, and so is the first,
// fields[0].
constexpr std::size_t kFieldsPerDescriptor = 6;
} // namespace

std::string FieldCount(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " field" : " fields");
}

void ParseDescriptorList(std::string_view contents, const std::string& path,
                         std::vector<Descriptor>& records) {
    // The line ends at the very end go first, because a blank line there would otherwise be parsed
    // as a descriptor with too few fields and fail the whole list.
    LineCursor lines(StripTrailingLineEnds(StripByteOrderMark(contents)));
    if (lines.AtEnd())
        return;
    lines.Next(); // the header says nothing the program uses
    for (std::size_t lineNumber = 2; !lines.AtEnd(); ++lineNumber) {
        // Views: a huge field is not copied, only the two names are.
        const std::vector<std::string_view> fields = SplitViews(lines.Next(), "\t");
        if (fields.size() < kFieldsPerDescriptor)
            throw TessalyError("Line " + std::to_string(lineNumber) +
                               " of the descriptor list holds " + FieldCount(fields.size()) + ", " +
                               std::to_string(kFieldsPerDescriptor) + " expected (" + path + ")");
        Descriptor record;
        record.symbol = fields[1];
        record.fullName = fields[2];
        for (std::size_t k = 0; k < record.entropies.size(); ++k) {
            const std::string_view field = fields[3 + k];
            // For k = 1 this reads fields[4], which the message calls field 5, since messages
            // count fields from 1.
            if (!FitsSingle(ReadNumber(field), record.entropies[k]))
                throw TessalyError(std::string(kFloatOverflow) + "\nLine " +
                                   std::to_string(lineNumber) + " of the descriptor list, field " +
                                   std::to_string(4 + k) + ": " + QuoteField(field) +
                                   " is too large (" + path + ")");
        }
        // Appending comes last, so a line that throws leaves no half-filled record behind.
        records.push_back(std::move(record));
    }
}

} // namespace tessaly
