// The shaping options to and from the partial files.
#include "builder/shaping_options.h"

#include "data/about_file.h"

#include <charconv>
#include <cstddef>

namespace tessaly {

namespace {

std::string delimiterName(char delimiter) {
    const std::string name = DelimiterName(delimiter);
    return name.empty() ? "detected" : name;
}

} // namespace

std::vector<std::pair<std::string, std::string>> ShapingOptions(const BuildOptions& o) {
    std::vector<std::pair<std::string, std::string>> options = {
        {"--method", o.method == CorrelationMethod::Spearman ? "spearman" : "pearson"},
        {"--bins", std::to_string(o.bins)},
        {"--min-shared", std::to_string(o.minShared)},
        {"--seed", std::to_string(o.seed)},
        {"--dataset-column", o.datasetColumn},
        {"--delimiter", delimiterName(o.delimiter)},
        {"--strict", o.strict ? "yes" : "no"},
    };
    for (const std::string& column : o.idColumns)
        options.emplace_back("--id-columns", column);
    for (const std::string& missing : o.missing)
        options.emplace_back("--missing", missing);
    return options;
}

std::string OptionsText(const std::vector<std::pair<std::string, std::string>>& options) {
    std::string text;
    for (const auto& [name, value] : options)
        text += (text.empty() ? "" : " ") + name + " \"" + value + "\"";
    return text;
}

void TakeOptions(const RangesPart& ranges, BuildOptions& o) {
    for (const auto& [name, value] : ranges.options) {
        std::size_t number = 0;
        std::from_chars(value.data(), value.data() + value.size(), number);
        if (name == "--method")
            o.method =
                value == "spearman" ? CorrelationMethod::Spearman : CorrelationMethod::Pearson;
        else if (name == "--bins")
            o.bins = number;
        else if (name == "--min-shared")
            o.minShared = number;
        else if (name == "--seed")
            o.seed = number;
        else if (name == "--dataset-column")
            o.datasetColumn = value;
        else if (name == "--strict")
            o.strict = value == "yes";
        else if (name == "--id-columns")
            o.idColumns.push_back(value);
        else if (name == "--missing")
            o.missing.push_back(value);
    }
}

} // namespace tessaly
