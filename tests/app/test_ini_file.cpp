/*
 * Checks how IniFile parses text, looks up and replaces values, and serializes the result. Lookups
 * ignore case, while output has a fixed form: CRLF line ends, no spaces around "=" and a blank
 * line between sections. The tests work on strings alone, so no file is involved.
 */
#include "app/ini_file.h"

#include <gtest/gtest.h>

using namespace tessaly;

TEST(IniFile, ReadingRules) {
    struct Case {
        const char* text;
        const char* expected; // nullptr: the default
    };
    // CRLF, LF and a lone CR all end a line. The first of two equal entries wins, and only the
    // first of two equal sections is searched, so /second/ is not found. An entry with nothing
    // after "=" gives an empty value, not the default.
    const Case cases[] = {
        {"[WIN]\r\nDataFolder=/d/\r\n", "/d/"},
        {"[win]\r\n  datafolder  =  /d/  \t\r\n", "/d/"},
        {"[WIN]\nDataFolder=\n", ""},
        {"[WIN]\rDataFolder=\"/q d/\"\r", "/q d/"},
        {"[OTHER]\nDataFolder=/d/\n", nullptr},
        {"DataFolder=/d/\n[WIN]\n", nullptr},
        {"[WIN]\n;DataFolder=/c/\nDataFolder\nDataFolder=/d/\nDataFolder=/e/\n", "/d/"},
        {"[WIN]\nx=1\n[WIN]\nDataFolder=/second/\n", nullptr},
        {"[WIN]\nDataFolder=a=b\n", "a=b"},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        const std::string value = IniFile::Parse(c.text).Read("WIN", "DataFolder", "<default>");
        EXPECT_EQ(value, c.expected ? c.expected : "<default>") << c.text;
    }
}

TEST(IniFile, WritingKeepsEverythingElse) {
    IniFile ini = IniFile::Parse(";top\r\nstray\r\n[First]\r\na = \"1\"\r\n; note\r\n\r\n"
                                 "nameless\r\n[win]\r\nx=2\r\nDATAFOLDER=/old/\r\ny=3\r\n"
                                 "[Last]\r\nz=4");
    ini.Write("WIN", "DataFolder", "/new/");
    // The written entry keeps its place and its spelling, DATAFOLDER. A line without "=" survives
    // inside a section but is dropped before the first one, and needless quotes go.
    EXPECT_EQ(ini.Serialize(), ";top\r\n[First]\r\na=1\r\n; note\r\nnameless\r\n\r\n"
                               "[win]\r\nx=2\r\nDATAFOLDER=/new/\r\ny=3\r\n\r\n[Last]\r\nz=4\r\n");
}

TEST(IniFile, WritingAddsAndRemoves) {
    IniFile ini;
    ini.Write("WIN", "DataFolder", "/d/");
    EXPECT_EQ(ini.Serialize(), "[WIN]\r\nDataFolder=/d/\r\n");

    IniFile other = IniFile::Parse("[A]\r\nk=v\r\n[WIN]\r\nq=1\r\n");
    other.Write("WIN", "DataFolder", "/d/");
    EXPECT_EQ(other.Serialize(), "[A]\r\nk=v\r\n\r\n[WIN]\r\nq=1\r\nDataFolder=/d/\r\n");
    // Writing an empty value removes the entry instead of leaving "DataFolder=".
    other.Write("WIN", "DataFolder", "");
    EXPECT_EQ(other.Serialize(), "[A]\r\nk=v\r\n\r\n[WIN]\r\nq=1\r\n");
}

// A value that would read back differently without quotes is written in quotes, so saving what
// was read never moves or changes an entry.
TEST(IniFile, WrittenValuesReadBackTheSame) {
    // Reading strips one pair of quotes, so a value with quotes of its own needs a second pair.
    // Without its quotes the last case would be the line [name=value], which reads as a section
    // header.
    const char* cases[][3] = {
        // line as read, its serialization, the value read back from that
        {"k=plain", "k=plain", "plain"},
        {"k=\" padded \"", "k=\" padded \"", " padded "},
        {"k=\"\"quoted\"\"", "k=\"\"quoted\"\"", "\"quoted\""},
        {"k=\"tab\f\"", "k=\"tab\f\"", "tab\f"},
        {"[name=\"value]\"", "[name=\"value]\"", "value]"},
    };
    for (const auto& c : cases) {
        // DataFolder comes after the tested line, so it would land in another section if that line
        // were taken for a header.
        const IniFile ini = IniFile::Parse(std::string("[WIN]\r\n") + c[0] + "\r\nDataFolder=/d/");
        const std::string text = ini.Serialize();
        EXPECT_EQ(text, std::string("[WIN]\r\n") + c[1] + "\r\nDataFolder=/d/\r\n") << c[0];
        const IniFile again = IniFile::Parse(text);
        EXPECT_EQ(again.Read("WIN", "DataFolder", "<default>"), "/d/") << c[0];
        const std::string name = std::string(c[0]).substr(0, std::string(c[0]).find('='));
        EXPECT_EQ(again.Read("WIN", name, "<default>"), c[2]) << c[0];
        EXPECT_EQ(again.Serialize(), text) << c[0];
    }
}
