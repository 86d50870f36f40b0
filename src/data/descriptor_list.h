#pragma once

// The descriptor list file.

#include "data/descriptor.h"

#include <string>
#include <string_view>
#include <vector>

namespace tessaly {

// The descriptor list "properties.txt": a header line, then one descriptor per line with
// field 2 the symbol, field 3 the full name and fields 4 to 6 the entropies of the minimum,
// mean and maximum matrix.

// Appends one record per descriptor line of contents to records. A failure leaves the records
// of the lines before the failing one and throws TessalyError: the conversion error naming the
// field; "Floating point overflow" with a second line naming the line, field and text of an
// entropy too large for a 32-bit float; or, for a line with fewer than six fields, a message
// naming the line, the number of fields and the file (path). Empty lines at the very end are
// ignored.
void ParseDescriptorList(std::string_view contents, const std::string& path,
                         std::vector<Descriptor>& records);

// "1 field", "2 fields".
std::string FieldCount(std::size_t count);

} // namespace tessaly
