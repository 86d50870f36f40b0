// What a data folder tells about itself (its about.txt), and the main window's texts made
// from it: the introduction and the credit line under the links.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace tessaly {

// The public NCI/CADD Group's browser of the NCI database, which the main window links to.
inline constexpr const char* kNciBrowserUrl = "https://cactus.nci.nih.gov/ncidb2.2/";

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

// What the main window says about the data folder it will load: the introduction and the
// credit line. A folder without a descriptor list is named as such, since "Continue" will ask
// for another one.
struct DataFolderDescription {
    std::string introduction;
    std::string credit;
};
DataFolderDescription DescribeDataFolder(const std::string& folder);

} // namespace tessaly
