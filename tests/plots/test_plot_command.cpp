// tessaly-plot's command on the bundled folder (four datasets): each mode writes its picture,
// and each mistake gets its message and exit status.
#include "plots/plot_command.h"
#include "plots/plot_options.h"
#include "support/temp_dir.h"

#include <QImage>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

using namespace tessaly;

namespace {

const std::string kSample = TESSALY_SAMPLE_DATA;

struct PlotRun {
    int status;
    std::string out, err;
};

PlotRun plot(const std::vector<std::string>& arguments) {
    std::ostringstream out, err;
    const int status = RunPlotCommand(arguments, out, err);
    return {status, out.str(), err.str()};
}

QImage png(const std::string& file) {
    QImage image;
    image.load(QString::fromStdString(file), "PNG");
    return image;
}

} // namespace

TEST(PlotCommand, EachModeWritesItsPicture) {
    TempDir dir;
    PlotRun run =
        plot({"--data", kSample, "--pair", "MolWt", "TPSA", "--plot", dir.file("pair.svg")});
    ASSERT_EQ(run.status, 0) << run.err;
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

    run = plot({"--data", kSample, "--descriptor-info", "TPSA", "--plot", dir.file("h.png"),
                "--size", "640x480"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(png(dir.file("h.png")).size(), QSize(640, 480));

    // The plain set file of the chosen-set window: "#" lines and blank lines skipped.
    dir.write("set.txt", "# chosen set of nci\nMolWt\n\nTPSA\nExactMolWt\n");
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
        const PlotRun run = plot(c.arguments);
        EXPECT_EQ(run.status, 2) << c.told;
        if (c.commandLine)
            EXPECT_EQ(run.err, "tessaly-plot: " + c.told + "\nsee --help\n");
        else
            EXPECT_NE(run.err.find(c.told), std::string::npos) << run.err;
        EXPECT_EQ(run.err.rfind("tessaly-plot: ", 0), 0u) << run.err;
        EXPECT_EQ(run.err.find("see --help"),
                  c.commandLine ? run.err.size() - 11 : std::string::npos)
            << run.err;
        EXPECT_FALSE(std::filesystem::exists(out)) << c.told;
    }
}

TEST(PlotCommand, AFolderWithoutEvidenceSaysWhatIsMissingAndHowToRebuild) {
    TempDir dir;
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
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "tessaly-plot: Cannot write the picture to " + dir.file("no/folder/h.svg") + "\n");
}

TEST(PlotCommand, HelpAndVersion) {
    PlotRun run = plot({"--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, PlotUsage());
    for (const char* option : {"--pair", "--descriptor-info", "--heatmap", "--size", "--matrix"})
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
    run = plot({"--version"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.rfind("tessaly-plot ", 0), 0u);
}
