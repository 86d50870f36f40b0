// The command lines of the three programs: a table of options read by one parser, whose
// mistakes are told in one set of words, and the option lists of the help made from the table.
#include "data/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tessaly;

namespace {

const std::vector<OptionSpec> kTable = {
    {"--out", OptionKind::Value, {{"--out DIR", "where it goes"}}},
    {"--missing", OptionKind::Repeated, {{"--missing TEXT", "one more spelling\n(repeatable)"}}},
    {"--columns", OptionKind::List, {{"--columns A,...", "columns"}}},
    {"--pair", OptionKind::Pair, {{"--pair A B", "two symbols", 1}}, "two symbols"},
    {"--files", OptionKind::Many, {{"--files FILE...", "files"}}},
    {"--strict", OptionKind::Flag, {{"--strict", "refuse"}}},
    {"--help", OptionKind::Flag, {{"-h, --help", "this text"}}},
    {"--version", OptionKind::Flag, {}},
};

std::string mistake(const std::vector<std::string>& arguments, bool takesArguments = true) {
    try {
        ReadCommandLine(kTable, arguments, takesArguments);
    } catch (const CommandLineError& e) {
        return e.what();
    }
    return "no mistake";
}

} // namespace

TEST(CommandLine, ValuesInEveryForm) {
    const GivenOptions given = ReadCommandLine(
        kTable,
        {"a.csv", "--out=d", "--missing", "-999", "--columns", "x,y", "--missing=", "--columns=z",
         "--pair", "P", "-2", "--files", "f1", "f2", "--strict", "b.csv"},
        true);
    EXPECT_EQ(given.Value("--out"), "d");
    EXPECT_EQ(given.Values("--missing"), (std::vector<std::string>{"-999", ""}));
    EXPECT_EQ(given.Values("--columns"), (std::vector<std::string>{"x", "y", "z"}));
    EXPECT_EQ(given.Values("--pair"), (std::vector<std::string>{"P", "-2"}));
    // A list of files runs to the next option; the other arguments are the program's.
    EXPECT_EQ(given.Values("--files"), (std::vector<std::string>{"f1", "f2"}));
    EXPECT_EQ(given.Arguments(), (std::vector<std::string>{"a.csv", "b.csv"}));
    EXPECT_TRUE(given.Has("--strict"));
    EXPECT_TRUE(given.Values("--strict").empty());
    EXPECT_FALSE(given.Has("--help"));
    EXPECT_EQ(given.Value("--help"), "");
    // A value is taken whatever it looks like: a negative number, another option's name.
    EXPECT_EQ(ReadCommandLine(kTable, {"--out", "--strict"}, false).Value("--out"), "--strict");
}

TEST(CommandLine, MistakesAreToldInOneSetOfWords) {
    const struct {
        std::vector<std::string> arguments;
        const char* told;
    } cases[] = {
        {{"--colour", "red"}, "unknown option --colour"},
        {{"--colour=red"}, "unknown option --colour"},
        {{"-x"}, "unknown option -x"},
        {{"--out", "d", "--out", "e"}, "--out is given twice"},
        {{"--out=d", "--out", "e"}, "--out is given twice"},
        {{"--strict", "--strict"}, "--strict is given twice"},
        {{"--pair", "A", "B", "--pair", "C", "D"}, "--pair is given twice"},
        {{"--out"}, "--out needs a value"},
        {{"--pair", "A"}, "--pair needs two symbols"},
        {{"--pair", "A", "--strict"}, "--pair needs two symbols"},
        {{"--strict=yes"}, "--strict takes no \"=\""},
        {{"--pair=A", "B"}, "--pair takes no \"=\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mistake(c.arguments), c.told) << c.arguments.front();
    EXPECT_EQ(mistake({"--out", "d", "stray"}, false), "unexpected argument \"stray\"");
    // Repeatable options may come again.
    EXPECT_EQ(mistake({"--missing", "a", "--missing", "b", "--files", "f", "--files", "g"}),
              "no mistake");
}

TEST(CommandLine, HelpAndVersionAnswerBeforeAnythingIsChecked) {
    for (const char* help : {"--help", "-h"}) {
        const GivenOptions given = ReadCommandLine(kTable, {"--colour", help, "--out", "d"}, false);
        EXPECT_TRUE(given.Has("--help")) << help;
    }
    EXPECT_TRUE(
        ReadCommandLine(kTable, {"--version", "--out", "a", "--out", "b"}, false).Has("--version"));
}

TEST(CommandLine, OptionListsAndTheFormOfAMistake) {
    // Labels are padded to the width; a label as wide or wider is followed by one blank.
    EXPECT_EQ(OptionList(kTable, 0, 16), "  --out DIR       where it goes\n"
                                         "  --missing TEXT  one more spelling\n"
                                         "                  (repeatable)\n"
                                         "  --columns A,... columns\n"
                                         "  --files FILE... files\n"
                                         "  --strict        refuse\n"
                                         "  -h, --help      this text\n");
    EXPECT_EQ(OptionList(kTable, 1, 8), "  --pair A B two symbols\n");
    EXPECT_EQ(CommandLineErrorText("tessaly-x", "--out is given twice"),
              "tessaly-x: --out is given twice\nsee --help\n");
    EXPECT_EQ(ChooseOneText({"--a", "--b", "--c"}), "choose one of --a, --b and --c");
}
