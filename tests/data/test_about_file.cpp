/*
 * Checks how a data folder's about.txt becomes the sentences and the link shown for that folder.
 * Text in "key = value" lines is parsed into entries, and the introduction, the credit line and
 * the link are each derived from the parsed result. Most tests feed literal text to the parser,
 * while those that concern files write to a temporary folder of their own or read the bundled
 * sample data. The folder description is tested last as a whole, because its wording depends on
 * which files exist as well as on what they say.
 */
#include "data/about_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

using namespace tessaly;

namespace fs = std::filesystem;

TEST(AboutFile, ReadsKeysToleratingUnknownAndOddLines) {
    // The input mixes CR LF and LF endings and pads one line with spaces, so the exact values
    // below also prove that neither a carriage return nor the padding ends up in a value.
    const AboutFile about = ParseAboutText("\xEF\xBB\xBF# comment\r\n"
                                           "molecules = 4993\r\n"
                                           "no equals sign here\n"
                                           "  program =  RDKit 2022.09 (Ω)  \n"
                                           "colour = blue\n"
                                           "empty = \n");
    EXPECT_TRUE(about.present);
    EXPECT_EQ(about.Value("molecules"), "4993");
    EXPECT_EQ(about.Value("program"), "RDKit 2022.09 (Ω)");
    EXPECT_EQ(about.Value("colour"), "blue");
    // An absent key reads as an empty string, so Value alone can't tell a missing key from an
    // empty one; the entry count below settles that.
    EXPECT_EQ(about.Value("datasets"), "");
    // The three entries are molecules, program and colour: a key the program has no use for is
    // still kept.
    EXPECT_EQ(about.entries.size(), 3u) << "\"empty = \" has no \" = \" once trimmed";
}

TEST(AboutFile, IntroductionAndCreditTellTheFoldersTruth) {
    const AboutFile about = ParseAboutText("table = nci.tsv\nmolecules = 4993\ndatasets = 4\n"
                                           "descriptors = 427\nmethod = Pearson\n"
                                           "program = RDKit 2022.09\n");
    const std::string intro = IntroductionText(about, "data");
    // Counts are grouped by thousands, so 4993 must appear as "4,993", while 427 stays as it is.
    for (const char* part : {"4,993 molecules", "into 4 datasets", "427 molecular descriptors",
                             "by means of RDKit 2022.09", "Pearson correlation"})
        EXPECT_NE(intro.find(part), std::string::npos) << part << " in " << intro;
    EXPECT_EQ(intro.find("735"), std::string::npos);
    EXPECT_NE(intro.find("(from the table nci.tsv)"), std::string::npos) << intro;
    const std::string fromMolecules =
        IntroductionText(ParseAboutText("molecule file = mols.smi\nmolecules = 3\n"), "data");
    EXPECT_NE(fromMolecules.find("3 molecules (from the molecule file mols.smi) have"),
              std::string::npos)
        << fromMolecules;
    EXPECT_EQ(CreditLine(about), "Descriptors calculated with RDKit 2022.09.");
    // Datasets that come from the data are named with their molecules; slices are not.
    const std::string fromFiles = IntroductionText(
        ParseAboutText("molecule files = a.smi, b.sdf\nmolecules = 5177\nsplit = files\n"
                       "dataset 1 = a\ndataset 1 molecules = 4993\ndataset 2 = b\n"
                       "dataset 2 molecules = 184\n"),
        "data");
    // The file gives no "datasets" count, so the 2 has to come from the numbered dataset keys. The
    // figures agree: 4,993 + 184 = 5,177.
    EXPECT_NE(fromFiles.find("5,177 molecules in 2 datasets (a: 4,993; b: 184) have been "
                             "analyzed"),
              std::string::npos)
        << fromFiles;
    EXPECT_EQ(IntroductionText(ParseAboutText("split = round-robin\ndataset 1 = slice 1\n"), "x")
                  .find("slice"),
              std::string::npos);

    // A description that lacks only the program differs from no description at all: the
    // introduction drops its "by means of" phrase and the credit has its own wording.
    const AboutFile unnamed = ParseAboutText("molecules = 12\n");
    EXPECT_EQ(IntroductionText(unnamed, "x").find("by means of"), std::string::npos);
    EXPECT_EQ(CreditLine(unnamed), "The descriptor program of this data is not named.");

    const AboutFile none;
    EXPECT_NE(IntroductionText(none, "my data").find("\"my data\""), std::string::npos);
    EXPECT_NE(IntroductionText(none, "my data").find("no description came with it"),
              std::string::npos);
    EXPECT_EQ(CreditLine(none), "No description came with this data folder.");
}

TEST(AboutFile, ReadsAtMostTheLimitAndMissingFileIsAbsent) {
    const TempDir temp;
    const fs::path& dir = temp.path();
    // Has to run before the file is written below, while the folder is still empty.
    EXPECT_FALSE(ReadAboutFile(dir.string()).present);
    {
        // The inner scope closes the stream, which flushes the text to disk before it is read
        // back.
        std::ofstream out(dir / "about.txt", std::ios::binary);
        // The first line takes 14 bytes and the filler is as long as the limit, so the program
        // line starts at limit + 15 and can't be reached, whereas the molecules line lies well
        // inside.
        out << "molecules = 7\n" << std::string(kAboutFileLimit, '#') << "\nprogram = late\n";
    }
    const AboutFile about = ReadAboutFile(dir.string());
    EXPECT_TRUE(about.present);
    EXPECT_EQ(about.Value("molecules"), "7");
    EXPECT_EQ(about.Value("program"), "") << "beyond the limit";
}

TEST(AboutFile, TheBundledFolderDescribesItself) {
    // The expected values repeat what the sample folder's own about.txt says, so changing that
    // data means changing them too.
    const AboutFile about = ReadAboutFile(TESSALY_SAMPLE_DIR);
    ASSERT_TRUE(about.present);
    EXPECT_EQ(about.Value("molecules"), "6538");
    EXPECT_EQ(about.Value("datasets"), "4");
    EXPECT_EQ(about.Value("split"), "files");
    // Names are looked up among the entry values, so the test doesn't depend on which numbered key
    // holds which dataset.
    for (const char* dataset : {"first_5K", "CHEMBL2321810", "egfr", "bzr"})
        EXPECT_NE(about.entries.end(),
                  std::find_if(about.entries.begin(), about.entries.end(),
                               [&](const auto& entry) { return entry.second == dataset; }))
            << dataset;
    EXPECT_FALSE(about.Value("descriptors").empty());
    EXPECT_NE(about.Value("program").find("RDKit"), std::string::npos);
    const std::optional<DataFolderLink> link = LinkOf(about);
    ASSERT_TRUE(link);
    EXPECT_EQ(link->caption, "Link to Enhanced NCI database browser");
    EXPECT_EQ(link->address, "https://cactus.nci.nih.gov/ncidb2.2/");
}

TEST(AboutFile, OnlyAWebAddressIsALink) {
    const struct {
        const char* text;
        const char* address; // nullptr: no link
    } cases[] = {
        {"link = https://example.org/mols?id=3#top\n", "https://example.org/mols?id=3#top"},
        {"link = HTTP://example.org\n", "HTTP://example.org"},
        {"program = Calc\n", nullptr}, // none named
        {"link = \n", nullptr},
        {"link = file:///etc/passwd\n", nullptr},
        {"link = /usr/bin/xterm\n", nullptr},
        {"link = javascript:alert(1)\n", nullptr},
        {"link = ftp://example.org/\n", nullptr},
        {"link = https:///etc/passwd\n", nullptr}, // no host
        {"link = http\n", nullptr},
        {"link = https://example.org/a b\n", nullptr},
        {"link = https://example.org\\..\\x\n", nullptr},
        {"link = https://example.org/\x01\n", nullptr},
    };
    for (const auto& c : cases) {
        const std::optional<DataFolderLink> link = LinkOf(ParseAboutText(c.text));
        if (!c.address) {
            EXPECT_FALSE(link) << c.text;
            continue;
        }
        // Stops the whole test at the first address wrongly refused, since the lines after it
        // dereference the link.
        ASSERT_TRUE(link) << c.text;
        EXPECT_EQ(link->address, c.address);
        EXPECT_EQ(link->caption, kDefaultLinkCaption);
    }
    EXPECT_EQ(LinkOf(ParseAboutText("link = https://a.org/\nlink text = Browse them\n"))->caption,
              "Browse them");
}

TEST(DescribeDataFolder, FolderWithoutDataWithoutDescriptionAndWithOne) {
    TempDir dir;
    // The folder doesn't exist yet. The path ends in a slash, yet the texts must name it by its
    // last part only, "nci".
    const std::string folder = dir.folder() + "nci/";
    EXPECT_EQ(DescribeDataFolder(folder).introduction,
              "No data was found in the folder \"nci\": press \"Continue\" to choose the data "
              "folder.");
    // A folder that is there but holds no descriptor list is described as such.
    dir.write("nci/about.txt", "molecules = 12\n");
    EXPECT_EQ(DescribeDataFolder(folder).introduction,
              "The folder \"nci\" holds no descriptor list (properties.txt is missing): press "
              "\"Continue\" to choose the data folder.");
    EXPECT_EQ(DescribeDataFolder(folder).credit, "This folder is not a data folder.");
    // Each stage builds on the files left by the one before. The description has to go here so
    // that the next stage sees a descriptor list without one.
    std::filesystem::remove(dir.file("nci/about.txt"));
    // A lone header line is enough for the folder to count as a data folder here.
    dir.write("nci/properties.txt", "header\n");
    const DataFolderDescription bare = DescribeDataFolder(folder);
    // Searching backwards from position 0 can only match at the very start, so a result of 0 means
    // the text begins with this phrase.
    EXPECT_EQ(bare.introduction.rfind("The data folder \"nci\" holds", 0), 0u);
    EXPECT_EQ(bare.credit, "No description came with this data folder.");
    dir.write("nci/about.txt", "molecules = 12\nprogram = Calc 1.0\n");
    const DataFolderDescription described = DescribeDataFolder(folder);
    EXPECT_EQ(described.introduction.rfind("12 molecules", 0), 0u);
    EXPECT_EQ(described.credit, "Descriptors calculated with Calc 1.0.");
    EXPECT_FALSE(described.link);
    dir.write("nci/about.txt", "link = https://example.org/\n");
    EXPECT_EQ(DescribeDataFolder(folder).link->address, "https://example.org/");
}

TEST(AboutFile, FifoIsNoDescriptionAndDoesNotBlock) {
    TempDir dir;
    // If the pipe could not be made, the folder would simply be empty and the check below would
    // pass without testing anything. Nothing ever writes to the pipe, so a reader that opened it
    // in blocking mode would show up as a hung test, not as a failed expectation.
    ASSERT_EQ(::mkfifo(dir.file("about.txt").c_str(), 0644), 0); // opening it would wait
    EXPECT_FALSE(ReadAboutFile(dir.folder()).present);
}
