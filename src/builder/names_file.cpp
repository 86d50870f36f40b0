// Reading full names by symbol from a names file.
#include "builder/names_file.h"

#include "data/errors.h"
#include "data/file_access.h"
#include "data/text_lines.h"

#include <memory>
#include <optional>

namespace tessaly {

namespace {

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// The field in double quotes at the start of text ("" is one "), up to a tab or (when commas
// separate) a comma, which may both be inside it; text moves past the field. Nothing for a
// field without quotes, or text after the closing quote.
std::optional<std::string> quotedField(std::string_view& text, bool commas) {
    std::string_view rest = trimmed(text);
    if (rest.empty() || rest.front() != '"')
        return std::nullopt;
    std::string out;
    std::size_t i = 1;
    for (; i < rest.size(); ++i) {
        if (rest[i] != '"') {
            out += rest[i];
        } else if (i + 1 < rest.size() && rest[i + 1] == '"') {
            out += '"';
            ++i;
        } else {
            break;
        }
    }
    if (i >= rest.size())
        return std::nullopt;
    rest = trimmed(rest.substr(i + 1));
    if (!rest.empty() && rest.front() != '\t' && !(commas && rest.front() == ','))
        return std::nullopt;
    text = rest;
    return out;
}

} // namespace

std::map<std::string, std::string> ParseNames(std::string_view text, const std::string& fileName) {
    std::map<std::string, std::string> names;
    text = StripByteOrderMark(text);
    std::size_t number = 0;
    while (!text.empty()) {
        ++number;
        std::size_t end = text.find_first_of("\r\n");
        std::string_view line = text.substr(0, end);
        if (end == std::string_view::npos)
            text = {};
        else
            text.remove_prefix(end + (text.substr(end, 2) == "\r\n" ? 2 : 1));
        if (trimmed(line).empty())
            continue;
        // A tab separates, or else the first comma (full names may hold commas); a symbol or
        // full name in double quotes, as spreadsheets write them, loses its quotes.
        const bool commas = line.find('\t') == std::string_view::npos;
        std::string_view rest = line;
        std::optional<std::string> symbol = quotedField(rest, commas);
        if (!symbol) {
            const std::size_t tab = line.find(commas ? ',' : '\t');
            symbol = std::string(trimmed(line.substr(0, tab)));
            rest = tab == std::string_view::npos ? std::string_view() : line.substr(tab);
        }
        if (rest.empty())
            throw TessalyError(fileName + ", line " + std::to_string(number) +
                               ": no tab or comma between the symbol and the full name");
        rest.remove_prefix(1);
        if (symbol->empty())
            throw TessalyError(fileName + ", line " + std::to_string(number) +
                               ": the symbol is empty");
        std::string_view nameText = trimmed(rest);
        std::string_view afterName = nameText;
        const std::optional<std::string> quotedName = quotedField(afterName, false);
        std::string fullName =
            quotedName && afterName.empty() ? *quotedName : std::string(nameText);
        for (char& c : fullName)
            if (c == '\t')
                c = ' ';
        names[std::move(*symbol)] = std::move(fullName);
    }
    return names;
}

std::map<std::string, std::string> ReadNames(const std::string& path) {
    // A FIFO or a device (/dev/zero) would wait or never end.
    const std::unique_ptr<FileReader> reader = Files().OpenRegular(path);
    if (!reader)
        throw TessalyError(path + (Files().IsFile(path) ? ": the names file is not a regular file"
                                                        : ": the names file cannot be read"));
    if (reader->Size() > kLargestNamesFile)
        throw TessalyError(path + ": the names file is larger than 64 MiB");
    FileText text;
    if (!ReadWhole(*reader, text, kLargestNamesFile))
        throw TessalyError(path + ": the names file cannot be read");
    return ParseNames(text.View(), path);
}

} // namespace tessaly
