// What a data folder tells about itself (its about.txt), and the main window's texts made
// from it: the introduction and the credit line under the links.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tessaly {

// The "key = value" lines of about.txt. Lines starting with # and lines without " = " are
// skipped; unknown keys are kept; blanks around keys and values are trimmed.
struct AboutFile {
    bool present = false; // false: the folder has no readable about.txt
    std::map<std::string, std::string> entries;

    std::string Value(const std::string& key) const {
        const auto found = entries.find(key);
        return found != entries.end() ? found->second : std::string();
    }
};

// The keys about.txt names the build's descriptor tables by, that an export of their columns
// finds them by: "table N path" (from 1) is where table N was, as an absolute path, and
// "delimiter" the separator forced at the build, by name ("tab", "comma", "semicolon",
// "space"; 0 for any other name).
std::string TablePathKey(std::size_t n);
std::string AbsoluteTablePath(const std::string& path); // the value of "table N path"
inline constexpr const char* kDelimiterKey = "delimiter";
std::string DelimiterName(char delimiter);
char DelimiterNamed(const std::string& name);

// At most this many bytes of about.txt are read: it is a short description, never data.
inline constexpr std::size_t kAboutFileLimit = 64 * 1024;

AboutFile ParseAboutText(std::string_view text);

// Reads folder/about.txt (its first kAboutFileLimit bytes); not present when it cannot be read.
AboutFile ReadAboutFile(const std::string& folder);

// The introduction of the main window for the data in the folder named folderName: what
// about.txt says (molecules, datasets, descriptors, program), or without it the folder's name
// and that no description came with it. UTF-8.
std::string IntroductionText(const AboutFile& about, const std::string& folderName);

// The credit line under the links: the descriptor program of the data, as about.txt names it.
std::string CreditLine(const AboutFile& about);

// The web page about.txt links to ("link = https://..."), with the caption the main window
// shows for it ("link text = ...", by default kDefaultLinkCaption).
struct DataFolderLink {
    std::string caption;
    std::string address;
};
inline constexpr const char* kDefaultLinkCaption = "Link to the source of the molecules";

// The link of about.txt when it is a web address: "http://" or "https://" (any case), a host,
// and no blanks, control characters or backslashes. Anything else (a file, a program, another
// scheme) gives none: a data folder from elsewhere must not make a click open a local file or
// start a program.
std::optional<DataFolderLink> LinkOf(const AboutFile& about);

// What the main window says about the data folder it will load: the introduction, the credit
// line and the link, if any. A folder without a descriptor list is named as such, since
// "Continue" will ask for another one.
struct DataFolderDescription {
    std::string introduction;
    std::string credit;
    std::optional<DataFolderLink> link;
};
DataFolderDescription DescribeDataFolder(const std::string& folder);

} // namespace tessaly
