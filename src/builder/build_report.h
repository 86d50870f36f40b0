// The two files in which a data folder tells about itself: about.txt (key = value lines) and
// build-report.tsv (one row per column of the table).
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace tessaly {

// What became of one column of the table.
struct ColumnReport {
    std::string symbol;
    std::string status; // "kept", "dropped" or "identifier"
    std::string reason; // why it was dropped or taken as identifiers
    std::size_t missing = 0, infinite = 0, errors = 0;
    // Kept descriptors that no dataset supports together with this one (too few molecules
    // with values of both, or no spread): their correlation is written as 0.
    std::vector<std::string> neverWith;
    std::vector<std::size_t> values; // per dataset: present values of a descriptor
};

// "symbol TAB status TAB reason TAB missing TAB infinite TAB errors TAB unsupported with",
// then "values in NAME" per dataset (empty for identifiers); LF line ends.
std::string BuildReportText(const std::vector<ColumnReport>& columns,
                            const std::vector<std::string>& datasets = {});

// "key = value" lines after a comment line, in the order given; LF line ends.
std::string AboutText(const std::vector<std::pair<std::string, std::string>>& entries);

// Today's date as YYYY-MM-DD (UTC); SOURCE_DATE_EPOCH, when set, stands for now, so that a
// rebuild can give the same files.
std::string BuildDate();

} // namespace tessaly
