// The programs' command lines read by CLI11 from their option tables, and the family's texts.
#include "data/command_line.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdint>

namespace tessaly {

namespace {

// Looks for an exact match and returns the first one, or nullptr when the table has no such name.
// The pointer goes into the caller's table, so it holds only as long as that table is neither
// changed nor destroyed.
const OptionSpec* findSpec(const std::vector<OptionSpec>& table, const std::string& name) {
    const auto found = std::find_if(table.begin(), table.end(),
                                    [&](const OptionSpec& spec) { return spec.name == name; });
    return found == table.end() ? nullptr : &*found;
}

// Repeated, List and Many may come again, and their values then add up. For the three kinds here
// ReadCommandLine refuses a second occurrence.
bool givenOnce(OptionKind kind) {
    return kind == OptionKind::Flag || kind == OptionKind::Value || kind == OptionKind::Pair;
}

// The option's own wording wins; the general one depends on the kind only when needs is empty.
std::string needsText(const OptionSpec& spec) {
    const std::string needs = !spec.needs.empty()             ? spec.needs
                              : spec.kind == OptionKind::Pair ? "two values"
                                                              : "a value";
    return spec.name + " needs " + needs;
}

// "--name=value" as "--name value", so that an empty value is one too. CLI11 would take
// "--strict=no" as a flag set to false, and "--pair=A B" as the pair.
std::vector<std::string> splitEquals(const std::vector<OptionSpec>& table,
                                     const std::vector<std::string>& arguments) {
    std::vector<std::string> split;
    for (auto argument = arguments.begin(); argument != arguments.end(); ++argument) {
        // From "--" on everything is copied as it stands, so a later "--name=value" is not split.
        if (*argument == "--") {
            split.insert(split.end(), argument, arguments.end());
            break;
        }
        const std::size_t equals = argument->find('=');
        // Only a "--" argument whose part before the first "=" is in the table gets split. An
        // unknown "--bogus=3" stays whole and is named later among the leftovers.
        const OptionSpec* spec = argument->rfind("--", 0) == 0 && equals != std::string::npos
                                     ? findSpec(table, argument->substr(0, equals))
                                     : nullptr;
        if (spec == nullptr) {
            split.push_back(*argument);
            continue;
        }
        if (spec->kind == OptionKind::Flag || spec->kind == OptionKind::Pair)
            throw CommandLineError(spec->name + " takes no \"=\"");
        split.push_back(spec->name);
        // The cut is at the first "=", so "--name=a=b" gives the value "a=b", and "--name=" gives
        // an empty string as a value of its own.
        split.push_back(argument->substr(equals + 1));
    }
    return split;
}

// CLI11's "--out: 1 required TEXT missing" says which option lacks its value.
std::string missingValueText(const std::vector<OptionSpec>& table, const std::string& message) {
    // The text before ": " counts as an option only when the table knows it; any other message of
    // CLI11 is passed on unchanged.
    const std::size_t colon = message.find(": ");
    const OptionSpec* spec =
        colon == std::string::npos ? nullptr : findSpec(table, message.substr(0, colon));
    return spec == nullptr || message.find(" required ") == std::string::npos ? message
                                                                              : needsText(*spec);
}

// Each occurrence's values, as given.
using Occurrences = std::vector<std::vector<std::string>>;

// Each occurrence is told apart, so that an option given twice, or a pair given one value, is
// told as such.
void addOption(CLI::App& app, const OptionSpec& spec, Occurrences& occurrences) {
    // Both spellings feed the occurrences kept under "--help", so a caller asks for that name even
    // when "-h" was typed.
    const std::string names = spec.name == "--help" ? "-h,--help" : spec.name;
    if (spec.kind == OptionKind::Flag) {
        // A flag's occurrence is an empty list: it holds no value but still counts, which is how
        // GivenOptions::Has and the check for repeats see it.
        app.add_flag_function(names, [&occurrences](std::int64_t) { occurrences.emplace_back(); })
            ->trigger_on_parse();
        return;
    }
    CLI::Option* option = app.add_option(names, [&occurrences](const CLI::results_t& values) {
        occurrences.push_back(values);
        return true;
    });
    // Without trigger_on_parse the callback would run once, after the parsing, with the values of
    // all occurrences merged, and a repeat could not be told from a longer list. TakeAll hands
    // over every value of an occurrence.
    option->trigger_on_parse()->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    if (spec.kind == OptionKind::Many) {
        // Takes all values up to the next option: "--molecules a b c" is one occurrence of three
        // values.
        option->expected(1, CLI::detail::expected_max_vector_size)->allow_extra_args(true);
        return;
    }
    // A pair's second value is not taken from the next option: "--pair A --plot x" lacks one.
    option->expected(spec.kind == OptionKind::Pair ? 2 : 1)->allow_extra_args(false);
    // The comma splits within one argument, so "A,B" arrives as two values of a single occurrence.
    if (spec.kind == OptionKind::List)
        option->delimiter(',');
}

} // namespace

// A flag that was given has an entry with no values, so front() needs the check for empty. The
// result is empty for such a flag as well as for an option not given; Has tells the two apart.
std::string GivenOptions::Value(const std::string& name) const {
    const auto found = values_.find(name);
    return found == values_.end() || found->second.empty() ? std::string() : found->second.front();
}

// The reference is to this object's own list or, for an option not given, to one shared empty list
// that lives until the program ends.
const std::vector<std::string>& GivenOptions::Values(const std::string& name) const {
    static const std::vector<std::string> none;
    const auto found = values_.find(name);
    return found == values_.end() ? none : found->second;
}

GivenOptions ReadCommandLine(const std::vector<OptionSpec>& table,
                             const std::vector<std::string>& arguments, bool takesArguments) {
    std::vector<std::string> split = splitEquals(table, arguments);
    CLI::App app;
    app.set_help_flag(); // the help text is the program's own
    app.allow_extras(true);
    // The callbacks keep references to this map's elements. A std::map does not move its elements
    // when others are added, so they stay valid while the table is walked.
    std::map<std::string, Occurrences> occurrences;
    for (const OptionSpec& spec : table)
        addOption(app, spec, occurrences[spec.name]);
    GivenOptions given;
    if (takesArguments)
        app.add_option("arguments", given.arguments_);
    std::reverse(split.begin(), split.end()); // as CLI11 reads them
    try {
        app.parse(split);
    } catch (const CLI::ParseError& e) {
        throw CommandLineError(missingValueText(table, e.what()));
    }
    // Joins the occurrences in the order given: "--id-columns A,B --id-columns C" becomes A, B, C.
    // Using given.values_[...] inside the inner loop makes an entry only for options that
    // occurred, which Has relies on.
    for (const OptionSpec& spec : table)
        for (const std::vector<std::string>& values : occurrences[spec.name]) {
            std::vector<std::string>& all = given.values_[spec.name];
            all.insert(all.end(), values.begin(), values.end());
        }
    // Must come before the checks below, so that "--help" beside an unknown option or a repeated
    // one still shows the help.
    if (given.Has("--help") || given.Has("--version"))
        return given;
    for (const std::string& extra : app.remaining()) {
        // A lone "-" is an argument, not an option. The value is cut off for the message:
        // "--bogus=3" is told as "--bogus".
        if (extra.size() > 1 && extra[0] == '-')
            throw CommandLineError(UnknownOptionText(extra.substr(0, extra.find('='))));
        throw CommandLineError("unexpected argument \"" + extra + "\"");
    }
    for (const OptionSpec& spec : table) {
        const Occurrences& each = occurrences[spec.name];
        // Counts occurrences, not values: "--pair A B" is one occurrence with two values. Errors
        // here come in the table's order, not the command line's.
        if (givenOnce(spec.kind) && each.size() > 1)
            throw CommandLineError(GivenTwiceText(spec.name));
        if (spec.kind == OptionKind::Pair && !each.empty() && each.front().size() != 2)
            throw CommandLineError(needsText(spec));
    }
    return given;
}

std::string OptionList(const std::vector<OptionSpec>& table, int list, std::size_t width) {
    const std::string indent(width + 2, ' ');
    std::string text;
    for (const OptionSpec& spec : table)
        for (const OptionHelp& help : spec.help) {
            if (help.list != list)
                continue;
            // With width 12, "--bins B" (8 characters) gets 4 blanks, and its text starts after 14
            // characters, the same as indent. A label of width or more gets one blank, which
            // pushes its first line to the right.
            text += "  " + help.label +
                    std::string(help.label.size() < width ? width - help.label.size() : 1, ' ');
            for (std::size_t start = 0; start < help.text.size();) {
                // At the last line find gives npos, which min turns into the text's size; start
                // then passes the end and the loop stops. For "a\nb" the ends are 1 and 3.
                const std::size_t end = std::min(help.text.find('\n', start), help.text.size());
                text += (start == 0 ? "" : indent) + help.text.substr(start, end - start) + "\n";
                start = end + 1;
            }
        }
    return text;
}

std::string CommandLineErrorText(const std::string& program, const std::string& message) {
    return program + ": " + message + "\nsee --help\n";
}

std::string RequiredText(const std::string& option) {
    return option + " is required";
}

std::string NeedsText(const std::string& option, const std::string& other) {
    return option + " needs " + other;
}

std::string ChooseOneText(const std::vector<std::string>& options) {
    std::string text = "choose one of ";
    // The first option is tested before the last, so a single one gets no " and "; two give "A and
    // B".
    for (std::size_t i = 0; i < options.size(); ++i)
        text += (i == 0 ? "" : i + 1 == options.size() ? " and " : ", ") + options[i];
    return text;
}

std::string UnknownOptionText(const std::string& option) {
    return "unknown option " + option;
}

std::string GivenTwiceText(const std::string& option) {
    return option + " is given twice";
}

} // namespace tessaly
