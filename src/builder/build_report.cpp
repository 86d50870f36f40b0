// about.txt and build-report.tsv: what a data folder tells about itself.
#include "builder/build_report.h"

#include "builder/data_folder_writer.h"
#include "data/text_fields.h"

#include <cstdlib>
#include <ctime>

namespace tessaly {

// Turns what a build found out into the text of its two self-describing files, and supplies the
// date for them. The text builders only return strings, so writing them out is the caller's part.
// Free text goes through CleanField before it joins a line, while status, counts and keys go in as
// they are.
std::string BuildReportText(const std::vector<ColumnReport>& columns,
                            const std::vector<std::string>& datasets) {
    std::string text = "symbol\tstatus\treason\tmissing\tinfinite\terrors\tunsupported with";
    for (const std::string& name : datasets)
        text += "\tvalues in " + CleanField(name);
    text += '\n';
    for (const ColumnReport& c : columns) {
        std::string never;
        // Symbols are parted by spaces within one field, so the list takes a single column however
        // long it is.
        for (const std::string& other : c.neverWith)
            never += (never.empty() ? "" : " ") + other;
        text += CleanField(c.symbol) + '\t' + c.status + '\t' + CleanField(c.reason) + '\t' +
                std::to_string(c.missing) + '\t' + std::to_string(c.infinite) + '\t' +
                std::to_string(c.errors) + '\t' + never;
        // Datasets past the end of c.values still get their tab, so each row has as many fields as
        // the header: with two datasets and no values, the row ends in two empty fields.
        for (std::size_t d = 0; d < datasets.size(); ++d)
            text += '\t' + (d < c.values.size() ? std::to_string(c.values[d]) : std::string());
        text += '\n';
    }
    return text;
}

std::string AboutText(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string text = "# What this data folder holds; written by tessaly-build.\n";
    for (const auto& [key, value] : entries)
        text += key + " = " + CleanField(value) + '\n';
    return text;
}

std::string BuildDate() {
    std::time_t now = std::time(nullptr);
    // A variable that is set but empty counts as unset; a value of 86400 gives 1970-01-02.
    if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch != nullptr && *epoch != 0)
        now = static_cast<std::time_t>(std::strtoll(epoch, nullptr, 10));
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &parts);
    return text;
}

} // namespace tessaly
