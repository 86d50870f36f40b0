#pragma once

// An INI text as the settings file holds it.

#include <string>
#include <string_view>
#include <vector>

namespace tessaly {

// An INI text as read: sections with their entries and comments, in file order.
// Names compare without regard to the case of a..z; the first match wins.
class IniFile {
public:
    static IniFile Parse(std::string_view text);

    // The value of key in section, or fallback when either is missing.
    std::string Read(std::string_view section, std::string_view key,
                     const std::string& fallback) const;
    // Sets the key in the first matching section (appending key or section when missing);
    // an empty value removes the key instead.
    void Write(std::string_view section, std::string_view key, const std::string& value);

    // Every line ends in CR LF, one empty line between sections, values without quotes unless
    // they need them to read back the same.
    std::string Serialize() const;

private:
    struct Line {
        enum class Kind { Entry, Comment, Nameless } kind;
        std::string name;  // key name as written, or the whole line for comments and nameless
        std::string value; // entries only
    };
    struct Section {
        std::string name;
        std::vector<Line> lines;
    };

    Section* findSection(std::string_view name);
    const Section* findSection(std::string_view name) const;

    std::vector<std::string> leadingComments_;
    std::vector<Section> sections_;
};

bool SameName(std::string_view a, std::string_view b);

} // namespace tessaly
