#pragma once

// The command lines of tessaly-build, tessaly-query and tessaly-plot. Each program declares its
// options once, in a table of OptionSpecs: its parser and the option lists of its help are made
// from that table, and the errors of a wrong command line are worded here, once for the three.

#include "data/errors.h"

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tessaly {

// The exit status of a wrong command line, in every program; help and version exit with 0.
constexpr int kCommandLineStatus = 2;

// How an option takes its values. Values may follow the option or come as "--name=value";
// an option of no value or of two takes no "=".
enum class OptionKind {
    Flag,     // no value
    Value,    // one value, given once
    Repeated, // one value, given as often as wished (--missing TEXT)
    List,     // a comma-separated list, given as often as wished (--id-columns A,B)
    Pair,     // two values, given once (--pair A B)
    Many,     // one value or more, given as often as wished (--molecules FILE...)
};

// One entry of a help text's lists of options: the label, then the text from a fixed column.
struct OptionHelp {
    OptionHelp(std::string shown, std::string lines, int inList = 0)
        : label(std::move(shown)), text(std::move(lines)), list(inList) {}
    std::string label; // "--bins B"
    std::string text;  // its lines, separated by '\n'
    int list;          // which of the help text's lists it goes in
};

struct OptionSpec {
    OptionSpec(std::string option, OptionKind takes, std::vector<OptionHelp> entries = {},
               std::string missing = {})
        : name(std::move(option)), kind(takes), help(std::move(entries)),
          needs(std::move(missing)) {}
    std::string name; // "--bins"; "--help" also answers to "-h"
    OptionKind kind;
    std::vector<OptionHelp> help;
    // What "--name needs ..." asks for when its values are missing; empty: "a value" (for a
    // pair "two values").
    std::string needs;
};

// A wrong command line: the program tells it with CommandLineErrorText and exits with
// kCommandLineStatus.
class CommandLineError : public TessalyError {
public:
    using TessalyError::TessalyError;
};

// The options of a command line as given: each one's values in order (none for a flag), and
// the arguments that belong to no option.
class GivenOptions {
public:
    bool Has(const std::string& name) const { return values_.count(name) > 0; }
    // The option's first value; empty when it was not given.
    std::string Value(const std::string& name) const;
    const std::vector<std::string>& Values(const std::string& name) const;
    const std::vector<std::string>& Arguments() const { return arguments_; }

private:
    friend GivenOptions ReadCommandLine(const std::vector<OptionSpec>&,
                                        const std::vector<std::string>&, bool);
    std::map<std::string, std::vector<std::string>> values_;
    std::vector<std::string> arguments_;
};

// Reads arguments (without the program's name) by the table; options may come in any order.
// With --help or --version nothing else is checked. Throws CommandLineError for an unknown
// option, one given twice that is given once, a value missing or given with "=" where none or
// two are taken, and, unless the program takes them, an argument that belongs to no option.
GivenOptions ReadCommandLine(const std::vector<OptionSpec>& table,
                             const std::vector<std::string>& arguments, bool takesArguments);

// The help entries of one list: "  " and each label, padded to width, then its text, whose
// later lines start in the same column.
std::string OptionList(const std::vector<OptionSpec>& table, int list, std::size_t width);

// How every program tells a wrong command line: "PROGRAM: message", then "see --help".
std::string CommandLineErrorText(const std::string& program, const std::string& message);

// The messages of a wrong command line that more than one program gives.
std::string RequiredText(const std::string& option);                        // "--data is required"
std::string NeedsText(const std::string& option, const std::string& other); // "--a needs --b"
std::string ChooseOneText(const std::vector<std::string>& options); // "choose one of A, B and C"
std::string UnknownOptionText(const std::string& option);
std::string GivenTwiceText(const std::string& option);

} // namespace tessaly
