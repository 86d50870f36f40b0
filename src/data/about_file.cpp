// A data folder's about.txt, and what the main window says about the folder.
#include "data/about_file.h"

#include "data/data_folder_loader.h"
#include "data/file_access.h"

#include <filesystem>
#include <memory>

namespace tessaly {

namespace {

// The carriage return is stripped at the end alone, where lines ended by CR LF leave it. The
// result is a view into the caller's text and must not outlive it.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// A whole number with thousands separators ("4,993"); other text as it is.
std::string grouped(const std::string& number) {
    // Words such as the fallback "Some" come through here too and must stay unchanged.
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos)
        return number;
    std::string text;
    for (std::size_t i = 0; i < number.size(); ++i) {
        // A comma goes in where the digits left are a multiple of three. In "4993" that is at i =
        // 1 with 3 left, which gives "4,993"; i > 0 prevents a leading comma.
        if (i > 0 && (number.size() - i) % 3 == 0)
            text += ',';
        text += number[i];
    }
    return text;
}

std::string orUnknown(const std::string& value, const char* unknown) {
    return value.empty() ? unknown : value;
}

// "in 3 datasets (nci: 4,993; egfr: 184; bzr: 163)" for datasets that come from the data (files
// or a column's values); empty for slices of one table, or when about.txt does not name them.
std::string namedDatasets(const AboutFile& about) {
    const std::string rule = about.Value("split");
    // The space after "column" is part of the test, since the column's name follows it.
    if (rule != "files" && rule.rfind("column ", 0) != 0)
        return {};
    std::string list;
    std::size_t count = 0;
    // Datasets are numbered from 1 and the first number without a name ends the list, so entries
    // after a gap are not shown.
    for (;; ++count) {
        const std::string key = "dataset " + std::to_string(count + 1);
        const std::string name = about.Value(key);
        if (name.empty())
            break;
        list += (count > 0 ? "; " : "") + name;
        // The count is optional; a dataset without one is listed by its name alone.
        if (const std::string molecules = about.Value(key + " molecules"); !molecules.empty())
            list += ": " + grouped(molecules);
    }
    if (count == 0)
        return {};
    return "in " + std::to_string(count) + (count == 1 ? " dataset (" : " datasets (") + list + ")";
}

} // namespace

std::string TablePathKey(std::size_t n) {
    return "table " + std::to_string(n) + " path";
}

// Dots are resolved in the text alone, without following links: "/data/a/../t.csv" becomes
// "/data/t.csv". If the working folder cannot be found, the path comes back as given.
std::string AbsoluteTablePath(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

std::string DelimiterName(char delimiter) {
    switch (delimiter) {
    case '\t':
        return "tab";
    case ',':
        return "comma";
    case ';':
        return "semicolon";
    case ' ':
        return "space";
    default:
        return {};
    }
}

// Tries the delimiters that DelimiterName knows, so the two stay in step; a delimiter added there
// must be added to this list too. An unknown or empty name gives 0.
char DelimiterNamed(const std::string& name) {
    for (const char delimiter : {'\t', ',', ';', ' '})
        if (DelimiterName(delimiter) == name)
            return delimiter;
    return 0;
}

// Text without a single entry still counts as a description that is present. Lines that are not
// entries are skipped without an error.
AboutFile ParseAboutText(std::string_view text) {
    AboutFile about;
    about.present = true;
    // A UTF-8 byte order mark would otherwise become part of the first key.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, end));
        // The line is taken off before any continue below, so the loop moves forward on skipped
        // lines too. The last line may lack its newline.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // The first " = " divides the line, so "a = b = c" gives key a with the value "b = c". A
        // line "a = " has lost its last space by trimming and is skipped, which leaves the key
        // without a value.
        const std::size_t equals = line.find(" = ");
        if (line.empty() || line.front() == '#' || equals == std::string_view::npos)
            continue;
        const std::string_view key = trimmed(line.substr(0, equals));
        if (!key.empty())
            about.entries[std::string(key)] = std::string(trimmed(line.substr(equals + 3)));
    }
    return about;
}

AboutFile ReadAboutFile(const std::string& folder) {
    const std::string path = folder + "/" + kAboutFile;
    // Opened as a regular file only: a FIFO or device of that name would block the main
    // window at its first showing.
    const std::unique_ptr<FileReader> in = Files().OpenRegular(path);
    if (!in)
        return {};
    // The buffer's size is the limit: text beyond kAboutFileLimit bytes is not read, however large
    // the file.
    std::string text(kAboutFileLimit, '\0');
    std::size_t got = 0;
    // One read may bring fewer bytes than asked for, so reading goes on until the end or a full
    // buffer. On a failure the part already read is dropped rather than shown as a whole
    // description.
    while (got < text.size()) {
        const long read = in->Read(text.data() + got, text.size() - got);
        if (read < 0)
            return {};
        if (read == 0)
            break;
        got += static_cast<std::size_t>(read);
    }
    text.resize(got);
    return ParseAboutText(text);
}

// Builds one running text in which missing entries are replaced by words or left out, so a sparse
// about.txt still gives an introduction.
std::string IntroductionText(const AboutFile& about, const std::string& folderName) {
    if (!about.present)
        return "The data folder \"" + folderName +
               "\" holds a descriptor list and its correlation matrices; no description came "
               "with it, so where its molecules and descriptors come from is not known here.";
    const std::string molecules = grouped(orUnknown(about.Value("molecules"), "Some"));
    const std::string datasets = orUnknown(about.Value("datasets"), "several");
    const std::string descriptors = grouped(orUnknown(about.Value("descriptors"), "The"));
    const std::string program = about.Value("program");
    const std::string method = about.Value("method");
    std::string text = molecules + " molecules";
    // Datasets named after their files name the files too.
    const std::string named = namedDatasets(about);
    // The molecule file comes first when both are named, and the table is then not mentioned.
    if (!about.Value("molecule file").empty())
        text += " (from the molecule file " + about.Value("molecule file") + ")";
    else if (!about.Value("table").empty())
        text += " (from the table " + about.Value("table") + ")";
    // Datasets that come from the data are listed by name; for the others the text says that the
    // molecules were split, and gives the number.
    if (!named.empty())
        text += " " + named + " have been analyzed in order to propose a global overview. ";
    else
        text += " have been split into " + datasets +
                " datasets, and these datasets have been "
                "analyzed in order to propose a global overview. ";
    text += descriptors + " molecular descriptors";
    text += program.empty() ? " have been calculated on these molecules"
                            : " have been calculated on these molecules by means of " + program;
    text += " and the corresponding " + (method.empty() ? std::string("Pearson") : method) +
            " correlation matrices have been carried out. Then, for each correlation between "
            "the " +
            descriptors +
            " descriptors, the minimum, maximum and mean values over "
            "the datasets have been calculated.";
    return text;
}

std::string CreditLine(const AboutFile& about) {
    if (!about.present)
        return "No description came with this data folder.";
    const std::string program = about.Value("program");
    if (program.empty())
        return "The descriptor program of this data is not named.";
    return "Descriptors calculated with " + program + ".";
}

// Gives a link for http and https addresses with a host, and nothing for other text, so the caller
// has no link to show.
std::optional<DataFolderLink> LinkOf(const AboutFile& about) {
    const std::string address = about.Value("link");
    const std::size_t schemeEnd = address.find("://");
    if (schemeEnd == std::string::npos)
        return std::nullopt;
    std::string scheme = address.substr(0, schemeEnd);
    for (char& c : scheme)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (scheme != "http" && scheme != "https")
        return std::nullopt;
    const std::string_view rest = std::string_view(address).substr(scheme.size() + 3);
    const std::size_t hostEnd = rest.find_first_of("/?#");
    if (rest.substr(0, hostEnd).empty())
        return std::nullopt;
    for (const char c : rest)
        if (static_cast<unsigned char>(c) <= ' ' || c == '\x7f' || c == '\\')
            return std::nullopt;
    const std::string caption = about.Value("link text");
    return DataFolderLink{caption.empty() ? kDefaultLinkCaption : caption, address};
}

// Chooses between three answers: a folder without a descriptor list, no folder at all, and a data
// folder described by its about.txt. The first two carry no link.
DataFolderDescription DescribeDataFolder(const std::string& folder) {
    std::string name = folder;
    // "/data/set/" is shown as "set". The size tests keep the root "/" from becoming an empty
    // name.
    while (name.size() > 1 && name.back() == '/')
        name.pop_back();
    if (const std::size_t cut = name.find_last_of('/'); cut != std::string::npos && name.size() > 1)
        name = name.substr(cut + 1);
    // With an error code the check does not throw; a folder that cannot be examined counts as not
    // there.
    std::error_code ignored;
    const bool folderThere = std::filesystem::is_directory(folder, ignored);
    if (folderThere && !Files().IsFile(folder + kDescriptorListFile))
        return {"The folder \"" + name + "\" holds no descriptor list (" +
                    std::string(kDescriptorListFile) +
                    " is missing): press \"Continue\" to choose the data folder.",
                "This folder is not a data folder.", std::nullopt};
    // Reached without a list only when the folder is not there, as the test above has answered for
    // an existing one.
    if (!Files().IsFile(folder + kDescriptorListFile))
        return {"No data was found in the folder \"" + name +
                    "\": press \"Continue\" to choose the data folder.",
                "No data folder has been chosen yet.", std::nullopt};
    const AboutFile about = ReadAboutFile(folder);
    return {IntroductionText(about, name), CreditLine(about), LinkOf(about)};
}

} // namespace tessaly
