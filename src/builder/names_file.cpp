// Reading full names by symbol from a names file.
#include "builder/names_file.h"

#include "data/errors.h"
#include "data/file_access.h"

#include <filesystem>

namespace tessaly {

namespace {

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

} // namespace

std::map<std::string, std::string> ParseNames(std::string_view text, const std::string& fileName) {
    std::map<std::string, std::string> names;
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
        // A tab separates, or else the first comma (full names may hold commas).
        std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos)
            tab = line.find(',');
        if (tab == std::string_view::npos)
            throw TessalyError(fileName + ", line " + std::to_string(number) +
                               ": no tab or comma between the symbol and the full name");
        const std::string_view symbol = trimmed(line.substr(0, tab));
        if (symbol.empty())
            throw TessalyError(fileName + ", line " + std::to_string(number) +
                               ": the symbol is empty");
        std::string fullName(trimmed(line.substr(tab + 1)));
        for (char& c : fullName)
            if (c == '\t')
                c = ' ';
        names[std::string(symbol)] = std::move(fullName);
    }
    return names;
}

std::map<std::string, std::string> ReadNames(const std::string& path) {
    std::string text;
    if (!Files().ReadAll(path, text))
        throw TessalyError(path + ": the names file cannot be read");
    return ParseNames(text, path);
}

std::string NamesFileBeside(const std::string& table) {
    std::filesystem::path path(table);
    path.replace_extension(".names.tsv");
    return path.string();
}

std::string NamesText(const std::map<std::string, std::string>& names) {
    std::string text;
    for (const auto& [symbol, name] : names) {
        std::string line = symbol + '\t' + name;
        for (std::size_t c = symbol.size() + 1; c < line.size(); ++c)
            if (line[c] == '\t' || line[c] == '\r' || line[c] == '\n')
                line[c] = ' ';
        text += line + '\n';
    }
    return text;
}

} // namespace tessaly
