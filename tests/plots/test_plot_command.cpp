// tessaly-plot's command on the bundled folder (four datasets): each mode writes its picture,
// and each mistake gets its message and exit status.
#include "bench/synthetic_evidence.h"
#include "data/data_folder_loader.h"
#include "plots/folder_pictures.h"
#include "plots/plot_command.h"
#include "plots/plot_options.h"
#include "support/temp_dir.h"

#include <QImage>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace tessaly;

namespace {

// File names are appended directly, as in kSample + "properties.txt", so the path must end with a
// "/".
const std::string kSample = TESSALY_SAMPLE_DATA;

struct PlotRun {
    int status;
    std::string out, err;
};

// Runs the command inside the test process. The arguments come without a program name, and
// separate streams let a test tell normal output from messages.
PlotRun plot(const std::vector<std::string>& arguments) {
    std::ostringstream out, err;
    const int status = RunPlotCommand(arguments, out, err);
    return {status, out.str(), err.str()};
}

// A file that is missing or no PNG gives a null image of size 0 x 0, so a caller's size check
// fails instead of the helper.
QImage png(const std::string& file) {
    QImage image;
    image.load(QString::fromStdString(file), "PNG");
    return image;
}

// Binary mode matters for evidence.bin: its zero bytes and line-end bytes must come through
// unchanged, since the text is edited and written back.
std::string readFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::string& file, const std::string& text) {
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the caller goes on.
    std::ofstream(file, std::ios::binary) << text;
}

// Changes the first match only. ASSERT_NE needs a function returning void and leaves just this
// helper, so after a failed search the caller carries on with the text unchanged.
void replaceOnce(std::string& text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

// Written unescaped into a title, this would end the title, open a script element and leave a
// second title to match the closing tag that follows, so the result could still be well-formed.
// That is why a test must look for script elements as well as parse errors.
const std::string kScript = "x</title><script>alert(1)</script><title>";

// A copy of the bundled folder, in a folder named "R&D\x01", whose names carry markup and
// characters XML cannot hold: MolWt's symbol closes a title and opens a script, its full name
// holds a backspace, the dataset egfr is "e&\x01<".
std::string hostileFolder(const TempDir& dir) {
    // The folder's own name is part of the test data, as the heatmap shows it. The trailing "/"
    // lets the file names be appended.
    const std::string folder = dir.file("R&D\x01") + "/";
    std::filesystem::create_directory(folder);
    for (const char* name : {"about.txt", "corrmat_min.txt", "corrmat_mean.txt", "corrmat_max.txt"})
        std::filesystem::copy_file(kSample + name, folder + name);
    std::string list = readFile(kSample + "properties.txt");
    // The tabs tie the match to whole fields, so ExactMolWt, which contains "MolWt", is left
    // alone.
    replaceOnce(list, "\tMolWt\tAverage molecular weight\t",
                "\t" + kScript + "\tAverage\x08 molecular weight\t");
    writeFile(folder + "properties.txt", list);
    std::string evidence = readFile(kSample + "evidence.bin");
    // The lengths are given because a plain C string would end at the leading zero byte. Both
    // texts are 6 bytes, a zero, four characters and a zero, so no byte after the name moves
    // within the file.
    replaceOnce(evidence, std::string("\0egfr\0", 6), std::string("\0e&\x01<\0", 6));
    writeFile(folder + "evidence.bin", evidence);
    return folder;
}

} // namespace

TEST(PlotCommand, EachModeWritesItsPicture) {
    TempDir dir;
    PlotRun run =
        plot({"--data", kSample, "--pair", "MolWt", "TPSA", "--plot", dir.file("pair.svg")});
    ASSERT_EQ(run.status, 0) << run.err;
    // A successful run prints nothing on either stream; the picture is its only result.
    EXPECT_EQ(run.out + run.err, "");
    QXmlStreamReader svg(QByteArray::fromStdString(dir.read("pair.svg")));
    QString texts;
    while (!svg.atEnd())
        if (svg.readNext() == QXmlStreamReader::Characters)
            texts += svg.text();
    EXPECT_FALSE(svg.hasError());
    for (const char* dataset : {"first_5K", "CHEMBL2321810", "egfr", "bzr"})
        EXPECT_TRUE(texts.contains(QLatin1String(dataset))) << dataset;
    EXPECT_TRUE(texts.contains(QStringLiteral("Average molecular weight")));

    // The size is given here as a separate argument and further down as "--size=300x320", so both
    // ways of writing an option's value are covered.
    run = plot({"--data", kSample, "--descriptor-info", "TPSA", "--plot", dir.file("h.png"),
                "--size", "640x480"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(png(dir.file("h.png")).size(), QSize(640, 480));

    // The plain set file of the chosen-set window: "#" lines and blank lines skipped.
    dir.write("set.txt", "# chosen set of nci\nMolWt\n\nTPSA\nExactMolWt\n");
    // Both rounds write to the same map.png, so a run must also replace an existing picture.
    for (const char* matrix : {"worst", "mean"}) {
        run = plot({"--data", kSample, "--heatmap", dir.file("set.txt"), "--plot",
                    dir.file("map.png"), "--matrix", matrix, "--size=300x320"});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(png(dir.file("map.png")).size(), QSize(300, 320));
    }
    // Without --size, a heatmap's cells are large enough to read.
    ASSERT_EQ(
        plot({"--data", kSample, "--heatmap", dir.file("set.txt"), "--plot", dir.file("map.png")})
            .status,
        0);
    EXPECT_GT(png(dir.file("map.png")).height(), 100);
}

TEST(PlotCommand, MistakesAreToldWithStatusTwo) {
    TempDir dir;
    dir.write("set.txt", "MolWt\nMolWtt\n");
    // The cases share this one path, and the loop checks after each that nothing exists there. A
    // picture left by one case would also fail those after it.
    const std::string out = dir.file("p.png");
    // A wrong command line is one line and where to look; a wrong folder or symbol is its
    // reason alone.
    const struct {
        std::vector<std::string> arguments;
        std::string told;
        bool commandLine;
    } cases[] = {
        {{"--data", kSample, "--plot", out},
         "choose one of --pair, --descriptor-info and --heatmap",
         true},
        {{"--data", kSample, "--pair", "MolWt", "TPSA", "--descriptor-info", "TPSA", "--plot", out},
         "choose one of --pair, --descriptor-info and --heatmap",
         true},
        {{"--data", kSample, "--pair", "MolWt", "--plot", out}, "--pair needs two symbols", true},
        {{"--data", kSample, "--pair", "MolWt", "TPSA"}, "--plot is required", true},
        {{"--pair", "MolWt", "TPSA", "--plot", out}, "--data is required", true},
        {{"--data", kSample, "--pair", "MolWt", "TPSA", "--plot", dir.file("p.jpg")},
         "--plot: \"" + dir.file("p.jpg") + "\" must end in .png or .svg",
         true},
        {{"--data", kSample, "--pair", "MolWt", "TPSA", "--plot", out, "--matrix", "mean"},
         "--matrix is used with --heatmap only",
         true},
        {{"--data", kSample, "--heatmap", dir.file("set.txt"), "--plot", out, "--matrix", "avg"},
         "--matrix must be worst, min, mean or max, not \"avg\"",
         true},
        {{"--data", kSample, "--pair", "MolWt", "TPSA", "--plot", out, "--size", "800"},
         "--size must be WIDTHxHEIGHT in pixels, each 16 to 20000, not \"800\"",
         true},
        {{"--data", kSample, "--pair", "MolWt", "TPSA", "--plot", out, "--size", "10x600"},
         "--size must be WIDTHxHEIGHT in pixels, each 16 to 20000, not \"10x600\"",
         true},
        {{"--data", kSample, "--pair", "MolWt", "MolWt", "--plot", out},
         "--pair needs two different descriptors",
         true},
        {{"--data", kSample, "--bins", "3"}, "unknown option --bins", true},
        {{"--data", kSample, "stray"}, "unexpected argument \"stray\"", true},
        {{"--data", kSample, "--pair", "molwt", "TPSA", "--plot", out},
         "no descriptor with the symbol \"molwt\"",
         false},
        {{"--data", kSample, "--descriptor-info", "TPSAA", "--plot", out},
         "did you mean: TPSA",
         false},
        {{"--data", kSample, "--heatmap", dir.file("set.txt"), "--plot", out},
         "\"MolWtt\" in line 2",
         false},
        {{"--data", kSample, "--heatmap", dir.file("none.txt"), "--plot", out},
         "Cannot read the symbols file",
         false},
        {{"--data", dir.file("nowhere"), "--descriptor-info", "TPSA", "--plot", out},
         "properties.txt",
         false},
    };
    for (const auto& c : cases) {
        // Some cases hold more than one mistake. "--bins 3" and "stray" come without a mode or
        // --plot, yet the unknown argument is what must be told, ahead of what is missing.
        const PlotRun run = plot(c.arguments);
        EXPECT_EQ(run.status, 2) << c.told;
        // Command line mistakes are compared as a whole, so no further text can slip in. For the
        // others a part is enough, as their messages also hold paths or suggestions.
        if (c.commandLine)
            EXPECT_EQ(run.err, "tessaly-plot: " + c.told + "\nsee --help\n");
        else
            EXPECT_NE(run.err.find(c.told), std::string::npos) << run.err;
        EXPECT_EQ(run.err.rfind("tessaly-plot: ", 0), 0u) << run.err;
        // "see --help" and its newline are 11 characters, so the first place it is found must be
        // exactly 11 before the end, which makes it the last line. For a wrong folder or symbol it
        // must not appear at all.
        EXPECT_EQ(run.err.find("see --help"),
                  c.commandLine ? run.err.size() - 11 : std::string::npos)
            << run.err;
        EXPECT_FALSE(std::filesystem::exists(out)) << c.told;
    }
}

TEST(PlotCommand, AFolderWithoutEvidenceSaysWhatIsMissingAndHowToRebuild) {
    TempDir dir;
    // With only the descriptor list present, the symbols can be looked up, so the run gets as far
    // as needing the evidence file. The message must give that file's full path and the way to get
    // it back.
    std::filesystem::copy_file(kSample + "properties.txt", dir.file("properties.txt"));
    const PlotRun run =
        plot({"--data", dir.folder(), "--pair", "MolWt", "TPSA", "--plot", dir.file("p.png")});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(dir.folder() + "evidence.bin: the evidence file is missing"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("rebuild the data folder with tessaly-build"), std::string::npos);
}

TEST(PlotCommand, APictureThatCannotBeWrittenIsStatusOne) {
    TempDir dir;
    const PlotRun run = plot(
        {"--data", kSample, "--descriptor-info", "TPSA", "--plot", dir.file("no/folder/h.svg")});
    // Status 1 sets a failure to write apart from the status 2 given for mistakes in the arguments
    // or the folder. The arguments here are valid, and only the target folder does not exist.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "tessaly-plot: Cannot write the picture to " + dir.file("no/folder/h.svg") +
                           " (No such file or directory)\n");
}

// Whatever the symbols, full names, datasets and folder are called, every picture is XML that
// shows them as text: markup stays text, and characters XML cannot hold are replaced.
TEST(PlotCommand, EverySvgIsXmlWhateverTheNames) {
    TempDir dir;
    const std::string folder = hostileFolder(dir);
    dir.write("set.txt", kScript + "\nTPSA\nExactMolWt\n");
    const QString script = QString::fromStdString(kScript);
    // The XML reader turns escaped characters back, so "&" and "<" are expected as they were in
    // the name, while the \x01 between them must have become U+FFFD.
    const QString dataset = QStringLiteral("e&\uFFFD<");
    const struct {
        std::vector<std::string> mode;
        QStringList shown;
    } cases[] = {
        {{"--pair", kScript, "TPSA"}, {script + QStringLiteral(" and TPSA"), dataset}},
        {{"--descriptor-info", kScript},
         {script, QStringLiteral("Average\uFFFD molecular weight"), dataset}},
        {{"--heatmap", dir.file("set.txt")}, {script, QStringLiteral("folder R&D\uFFFD")}},
    };
    for (const auto& c : cases) {
        // The common arguments come first and the mode's are appended, so each round differs only
        // in the mode. All three write the same p.svg, which is read back before the next round.
        std::vector<std::string> arguments = {"--data", folder, "--plot", dir.file("p.svg")};
        arguments.insert(arguments.end(), c.mode.begin(), c.mode.end());
        const PlotRun run = plot(arguments);
        ASSERT_EQ(run.status, 0) << run.err;
        QXmlStreamReader svg(QByteArray::fromStdString(dir.read("p.svg")));
        QString texts;
        while (!svg.atEnd()) {
            svg.readNext();
            // Being well-formed is not enough: a symbol taken as markup could still give valid
            // XML. No element called script may therefore start anywhere, while the same
            // characters must turn up in the collected text.
            EXPECT_FALSE(svg.isStartElement() && svg.name() == QStringLiteral("script"))
                << c.mode[0];
            // A character replaced splits a text in pieces, drawn one after the other.
            if (svg.isCharacters() && !svg.isWhitespace())
                texts += svg.text();
        }
        EXPECT_FALSE(svg.hasError()) << c.mode[0] << ": " << svg.errorString().toStdString();
        for (const QString& shown : c.shown)
            EXPECT_TRUE(texts.contains(shown)) << c.mode[0] << ": " << shown.toStdString() << "\n"
                                               << texts.toStdString();
    }
}

// 3,000 datasets: the pictures' own sizes stay within what --size allows, the descriptor's
// picture telling how many datasets it leaves out.
TEST(PlotCommand, ManyDatasetsKeepThePicturesWithinTheirBounds) {
    TempDir dir;
    SyntheticEvidence many;
    many.descriptors = 2;
    many.datasets = 3000;
    many.sampled = 10;
    many.minShared = 5;
    many.drawn = {0, 1};
    WriteSyntheticEvidenceFolder(many, dir.folder());
    // No matrix is loaded, as both pictures are made without one here.
    const DataFolder data = ReadDataFolder(dir.folder(), MatrixKind::Minimum, MatrixSet::None);
    // The size is checked before any picture is drawn. With 3,000 datasets, a size growing with
    // each one could pass the limit that --size itself is held to.
    for (const FolderPicture& picture : {PairPicture(data, 0, 1), DescriptorPicture(data, 0)})
        ASSERT_TRUE(IsPictureSize(picture.size))
            << picture.size.width() << " x " << picture.size.height();

    PlotRun run =
        plot({"--data", dir.folder(), "--descriptor-info", "D0", "--plot", dir.file("d.png")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(png(dir.file("d.png")).size(), DescriptorPicture(data, 0).size);
    run = plot({"--data", dir.folder(), "--descriptor-info", "D0", "--plot", dir.file("d.svg")});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string svg = dir.read("d.svg");
    // The picture stops after 39 datasets, and 3000 - 39 = 2961 is the number it must report as
    // left out. The "<" in the second search is the start of the closing tag, so it looks for a
    // text ending in exactly "dataset 40".
    EXPECT_NE(svg.find("dataset 39"), std::string::npos);
    EXPECT_EQ(svg.find("dataset 40<"), std::string::npos);
    EXPECT_NE(svg.find("and 2,961 more datasets"), std::string::npos);
}

TEST(PlotCommand, HelpAndVersion) {
    PlotRun run = plot({"--help"});
    EXPECT_EQ(run.status, 0);
    // The help must be exactly the usage text, and on the normal output. The loop then makes sure
    // that text still names the main options.
    EXPECT_EQ(run.out, PlotUsage());
    for (const char* option : {"--pair", "--descriptor-info", "--heatmap", "--size", "--matrix"})
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
    run = plot({"--version"});
    EXPECT_EQ(run.status, 0);
    // Only the start of the line is fixed, so a new version number does not break the test.
    EXPECT_EQ(run.out.rfind("tessaly-plot ", 0), 0u);
}
