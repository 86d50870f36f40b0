// The shaping options to and from the partial files, as tessaly-build's option table gives them.
#include "builder/shaping_options.h"

#include "builder/build_options.h"

#include <algorithm>

namespace tessaly {

namespace {

// The shaping options, by their place in partial results.
std::vector<const BuildOption*> shapingRows() {
    // The pointers lead into the option table itself, so nothing is copied and the table has to
    // outlive the list.
    std::vector<const BuildOption*> rows;
    for (const BuildOption& row : BuildOptionTable())
        if (row.inShards == InShards::Shaping)
            rows.push_back(&row);
    // The sort is not stable, so two shaping options with the same keptAt could change places; the
    // order counts, as WriteShardSums compares whole lists.
    std::sort(rows.begin(), rows.end(),
              [](const BuildOption* a, const BuildOption* b) { return a->keptAt < b->keptAt; });
    return rows;
}

} // namespace

std::vector<std::pair<std::string, std::string>> ShapingOptions(const BuildOptions& o) {
    std::vector<std::pair<std::string, std::string>> options;
    // An option gives one pair per value it keeps, so its name can repeat or not appear at all.
    for (const BuildOption* row : shapingRows())
        for (const std::string& value : row->field.kept(o))
            options.emplace_back(row->spec.name, value);
    return options;
}

std::string OptionsText(const std::vector<std::pair<std::string, std::string>>& options) {
    std::string text;
    for (const auto& [name, value] : options)
        text += (text.empty() ? "" : " ") + name + " \"" + value + "\"";
    return text;
}

void TakeOptions(const RangesPart& ranges, BuildOptions& o) {
    const std::vector<const BuildOption*> rows = shapingRows();
    for (const auto& option : ranges.options) {
        const std::string& name = option.first;
        const auto row = std::find_if(rows.begin(), rows.end(),
                                      [&](const BuildOption* r) { return r->spec.name == name; });
        // A name that is no shaping option is passed over without an error, as is one not marked
        // merged, which leaves o's own value standing.
        if (row != rows.end() && (*row)->field.merged)
            (*row)->field.read(o, name, option.second);
    }
}

} // namespace tessaly
