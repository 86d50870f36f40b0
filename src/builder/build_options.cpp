// The fields tessaly-build's options set, their texts, and the rules the option table gives.
#include "builder/build_options.h"

#include "data/about_file.h"

#include <charconv>

namespace tessaly {

// The field is captured by value because the functions outlive this call, in the option table. An
// unset text is kept as one empty string, not as an empty list.
OptionField TextField(std::string BuildOptions::*field) {
    OptionField text;
    text.read = [=](BuildOptions& o, const std::string&, const std::string& value) {
        o.*field = value;
    };
    text.kept = [=](const BuildOptions& o) { return std::vector{o.*field}; };
    return text;
}

// Adds the value whole: "a,b" passed to read becomes one entry, so a list must be split before it
// gets here. Reading appends to what the field already holds.
OptionField ListField(std::vector<std::string> BuildOptions::*field) {
    OptionField list;
    list.read = [=](BuildOptions& o, const std::string&, const std::string& value) {
        (o.*field).push_back(value);
    };
    list.kept = [=](const BuildOptions& o) { return o.*field; };
    return list;
}

// Anything but "no" switches the flag on, including the empty text a typed flag brings. This lets
// read take back both words that kept writes.
OptionField FlagField(bool BuildOptions::*field) {
    OptionField flag;
    flag.read = [=](BuildOptions& o, const std::string&, const std::string& value) {
        o.*field = value != "no";
    };
    flag.kept = [=](const BuildOptions& o) {
        return std::vector<std::string>{o.*field ? "yes" : "no"};
    };
    return flag;
}

OptionField DelimiterField() {
    OptionField delimiter;
    delimiter.read = [](BuildOptions& o, const std::string& option, const std::string& value) {
        // The character itself is taken too: --delimiter ";".
        const char named =
            value.size() == 1 && DelimiterName(value[0]) != "" ? value[0] : DelimiterNamed(value);
        // Neither a delimiter character nor a known name. Zero must not reach the field, where it
        // means that the delimiter is to be detected.
        if (named == 0)
            throw CommandLineError(
                ChoiceText(option, {"tab", "comma", "semicolon", "space"}, value));
        o.delimiter = named;
    };
    delimiter.kept = [](const BuildOptions& o) {
        const std::string name = DelimiterName(o.delimiter);
        return std::vector{name.empty() ? std::string("detected") : name};
    };
    delimiter.merged = false;
    return delimiter;
}

std::uint64_t ReadWholeNumber(const std::string& option, const std::string& text,
                              std::uint64_t least, std::uint64_t most) {
    std::uint64_t value = 0;
    // from_chars takes no leading space or sign here and stops at the first character that is no
    // digit. So "12x" fails because the end is not reached, "-1" because nothing is read, and a
    // number beyond 64 bits through the error code.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < least ||
        value > most)
        throw CommandLineError(WholeNumberText(option, least, most, text));
    return value;
}

std::string WholeNumberText(const std::string& option, std::uint64_t least, std::uint64_t most,
                            const std::string& given) {
    // The largest 64-bit number stands for no limit, and CountField passes it for a field without
    // a maximum, so the text then names the lower bound alone.
    return option + " needs a whole number " +
           (most == std::numeric_limits<std::uint64_t>::max()
                ? "of at least " + std::to_string(least)
                : "from " + std::to_string(least) + " to " + std::to_string(most)) +
           ", not \"" + given + "\"";
}

std::string ChoiceText(const std::string& option, const std::vector<std::string>& names,
                       const std::string& given) {
    std::string text = option + " is ";
    // Four names come out as "tab, comma, semicolon or space": the last takes " or ", those
    // between a comma.
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
    return text + ", not \"" + given + "\"";
}

std::vector<OptionSpec> BuildOptionSpecs() {
    std::vector<OptionSpec> specs;
    for (const BuildOption& row : BuildOptionTable())
        specs.push_back(row.spec);
    return specs;
}

void CheckBuildOptions(const BuildOptions& options) {
    for (const BuildOption& row : BuildOptionTable())
        if (row.field.check)
            row.field.check(options, row.spec.name);
}

} // namespace tessaly
