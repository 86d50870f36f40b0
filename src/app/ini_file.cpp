// The INI rules of the settings file: reading, changing one key, writing.
#include "app/ini_file.h"

#include <algorithm>
#include <utility>

namespace tessaly {

namespace {

// Strips every byte up to 32, control characters included. Without the cast, bytes above 127 would
// be negative where char is signed and would be stripped too.
std::string_view strip(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= 32)
        s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= 32)
        s.remove_suffix(1);
    return s;
}

// Folds A to Z only, whatever the locale; other bytes compare as they are.
char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// An entry's value as written: without quotes, unless reading the line back would give a
// different value (outer blanks, outer quotes) or a section header ("[a=b]").
std::string writtenValue(const std::string& name, const std::string& value) {
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    const bool changed =
        !value.empty() && (blank(value.front()) || blank(value.back()) ||
                           (value.size() >= 2 && value.front() == '"' && value.back() == '"'));
    // Name "[a" with value "b]" would give the line "[a=b]", which Parse takes for a section
    // header; the added quotes make the line end in a quote instead.
    const bool header =
        !name.empty() && name.front() == '[' && !value.empty() && value.back() == ']';
    return changed || header ? '"' + value + '"' : value;
}

} // namespace

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return lower(x) == lower(y); });
}

IniFile IniFile::Parse(std::string_view text) {
    IniFile ini;
    Section* current = nullptr;
    while (!text.empty()) {
        // Lines end in LF, CR LF or CR alone.
        std::size_t end = text.find_first_of("\r\n");
        std::string_view raw = text.substr(0, end);
        if (end == std::string_view::npos) {
            text = {};
        } else {
            // CR LF is consumed as one line end: in "a\r\nb" end is 1 and next is 3. The size test
            // comes first, so a CR at the very end reads nothing beyond the text.
            const std::size_t next =
                (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? end + 2
                                                                                      : end + 1;
            text.remove_prefix(next);
        }
        // Blank lines are dropped here; Serialize puts its own between sections.
        const std::string_view line = strip(raw);
        if (line.empty())
            continue;
        if (line.front() == ';') {
            if (current)
                current->lines.push_back({Line::Kind::Comment, std::string(line), {}});
            else
                ini.leadingComments_.emplace_back(line);
            continue;
        }
        // Tested before the search for '=', so a bracketed line is a header even with '=' inside
        // it.
        if (line.front() == '[' && line.back() == ']' && line.size() >= 2) {
            ini.sections_.push_back({std::string(line.substr(1, line.size() - 2)), {}});
            // Taken anew after each push_back, which may move the sections and leave the old
            // pointer dangling.
            current = &ini.sections_.back();
            continue;
        }
        if (!current)
            continue;
        // The first '=' splits the line: "a=b=c" is the key "a" with the value "b=c".
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            current->lines.push_back({Line::Kind::Nameless, std::string(line), {}});
            continue;
        }
        std::string_view value = strip(line.substr(eq + 1));
        // Only one outer pair of quotes goes, and blanks inside it stay. The length test keeps a
        // lone quote from counting as both ends.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        current->lines.push_back(
            {Line::Kind::Entry, std::string(strip(line.substr(0, eq))), std::string(value)});
    }
    return ini;
}

const IniFile::Section* IniFile::findSection(std::string_view name) const {
    for (const Section& s : sections_)
        if (SameName(s.name, name))
            return &s;
    return nullptr;
}

IniFile::Section* IniFile::findSection(std::string_view name) {
    // The cast removes only the const added by as_const, as this overload runs on a non-const
    // object.
    return const_cast<Section*>(std::as_const(*this).findSection(name));
}

std::string IniFile::Read(std::string_view section, std::string_view key,
                          const std::string& fallback) const {
    // Only the first section of that name is searched; a key found in a later one of the same name
    // still gives fallback. An entry with an empty value returns that empty value, not fallback.
    if (const Section* s = findSection(section))
        for (const Line& l : s->lines)
            if (l.kind == Line::Kind::Entry && SameName(l.name, key))
                return l.value;
    return fallback;
}

void IniFile::Write(std::string_view section, std::string_view key, const std::string& value) {
    Section* s = findSection(section);
    if (!s) {
        // Removing a key from a section that does not exist must not create the section.
        if (value.empty())
            return;
        sections_.push_back({std::string(section), {}});
        s = &sections_.back();
    }
    auto& lines = s->lines;
    const auto found = std::find_if(lines.begin(), lines.end(), [&](const Line& l) {
        return l.kind == Line::Kind::Entry && SameName(l.name, key);
    });
    if (value.empty()) {
        if (found != lines.end())
            lines.erase(found);
    } else if (found != lines.end()) {
        // The entry keeps its place and the spelling of its key; only the value changes.
        found->value = value;
    } else {
        lines.push_back({Line::Kind::Entry, std::string(key), value});
    }
}

std::string IniFile::Serialize() const {
    std::string out;
    for (const std::string& c : leadingComments_)
        out += c + "\r\n";
    bool first = true;
    for (const Section& s : sections_) {
        if (!first)
            out += "\r\n";
        first = false;
        out += "[" + s.name + "]\r\n";
        // Comments and nameless lines hold their whole text in name, so they go out without '=' or
        // a value.
        for (const Line& l : s.lines)
            out += (l.kind == Line::Kind::Entry ? l.name + "=" + writtenValue(l.name, l.value)
                                                : l.name) +
                   "\r\n";
    }
    return out;
}

} // namespace tessaly
