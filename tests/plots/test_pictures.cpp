// The drawings as files: a PNG of the size asked for, an SVG that is XML and names what its
// legend shows; the heatmap's layout in any area; the axes' round ticks.
#include "data/errors.h"
#include "plots/descriptor_plot.h"
#include "plots/heatmap_picture.h"
#include "plots/pair_plot.h"
#include "plots/picture_file.h"
#include "plots/plot_axes.h"
#include "plots/plot_style.h"
#include "support/temp_dir.h"

#include <QImage>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

using namespace tessaly;

namespace {

// Three datasets: "north" supports the pair, "south" has too few molecules, in "east" one
// descriptor does not vary.
PairPlotData twoDatasets() {
    // North is the only supported dataset. South's 2 molecules fall below minShared, while east's
    // 50 are above it, so east can only be unsupported because its x values are both 1. The two
    // unsupported datasets thus reach two different legend texts, and their NAN correlations must
    // be drawn as "NA".
    PairPlotData plot;
    plot.xSymbol = "MW";
    plot.ySymbol = "TPSA";
    plot.xName = "Molecular weight";
    plot.yName = "Polar surface area";
    plot.minShared = 30;
    plot.datasets = {{"north", 0.912, 120, true, {1, 2, 3, 4}, {2, 4, 5, 8}},
                     {"south", NAN, 2, false, {2.5, 3.5}, {1, 0.5}},
                     {"east", NAN, 50, false, {1, 1}, {3, 6}}};
    return plot;
}

// The texts of an SVG document, joined; fails the test when it is no well-formed XML.
QString svgTexts(const QByteArray& svg) {
    QXmlStreamReader xml(svg);
    QString texts;
    bool root = false;
    // atEnd() also turns true on a parse error, so malformed input ends the loop, and only
    // hasError() after it tells the two endings apart. The text collected up to the error is still
    // returned.
    while (!xml.atEnd()) {
        // readNext() must stay the left operand: it moves the reader on in each round, also once
        // the root element has been seen.
        if (xml.readNext() == QXmlStreamReader::StartElement && !root) {
            root = true;
            EXPECT_EQ(xml.name(), QStringLiteral("svg"));
        }
        // The newline after each piece keeps neighbouring texts apart, so a search cannot match
        // across two of them. An expected text must therefore arrive in one piece.
        if (xml.isCharacters() && !xml.isWhitespace())
            texts += xml.text().toString() + QStringLiteral("\n");
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return texts;
}

} // namespace

// The last cases fix what counts as an extension: letter case is ignored, a bare "png" has none,
// and the dot in "dir.svg/map" belongs to the folder, not the file.
TEST(PictureFile, TheExtensionChoosesTheFormat) {
    const struct {
        const char* file;
        std::optional<PictureFormat> format;
    } cases[] = {{"map.png", PictureFormat::Png}, {"a/b.PNG", PictureFormat::Png},
                 {"map.svg", PictureFormat::Svg}, {"x.Svg", PictureFormat::Svg},
                 {"map.jpg", std::nullopt},       {"png", std::nullopt},
                 {"dir.svg/map", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(PictureFormatOf(c.file), c.format) << c.file;
}

TEST(PictureFile, APngHasTheSizeAskedForAndAnSvgNamesTheLegend) {
    TempDir dir;
    const PairPlotData plot = twoDatasets();
    // One drawing serves both formats, so the PNG and the SVG are checked on the same content. It
    // holds plot by reference, and plot must outlive both WritePicture calls.
    const Drawing pair = [&plot](QPainter& painter, const QRectF& area) {
        DrawPairPlot(painter, area, plot);
    };
    WritePicture(dir.file("pair.png"), QSize(640, 410), pair, QStringLiteral("MW and TPSA"));
    QImage png;
    // A failed load would leave a null image and make the size and colour checks below
    // meaningless, so the test stops here.
    ASSERT_TRUE(png.load(QString::fromStdString(dir.file("pair.png")), "PNG"));
    EXPECT_EQ(png.size(), QSize(640, 410));
    // Drawn, not left blank: north's colour shows somewhere.
    bool coloured = false;
    // Every second pixel in both directions is enough to meet a filled mark, and both loops stop
    // at the first hit. White, black and greys have saturation 0, so background, axes or text in
    // those colours cannot pass the limit of 100.
    for (int y = 0; y < png.height() && !coloured; y += 2)
        for (int x = 0; x < png.width() && !coloured; x += 2)
            coloured = QColor(png.pixel(x, y)).saturation() > 100;
    EXPECT_TRUE(coloured);

    WritePicture(dir.file("pair.svg"), QSize(640, 410), pair, QStringLiteral("MW and TPSA"));
    const QString texts = svgTexts(QByteArray::fromStdString(dir.read("pair.svg")));
    // The notes below the plot group the unsupported datasets by reason: south with the limit of
    // 30, east with the descriptor that does not vary. Each reason also stands behind the
    // dataset's own figures in the legend.
    for (const char* shown :
         {"north", "south", "r = 0.912, 120 molecules", "r = NA, 2 molecules - too few",
          "Molecular weight", "Polar surface area",
          "Too few molecules support this pair in south (fewer than 30); A descriptor does not "
          "vary in east",
          "r = NA, 50 molecules - does not vary"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(shown))) << shown << "\n"
                                                              << texts.toStdString();
}

TEST(PictureFile, TheDescriptorsPanelsNameEachDatasetsFigures) {
    DescriptorPlotData plot{"TPSA", "Polar surface area", 30, {}};
    // The last four numbers add up to the dataset's count, 10 + 50 + 40 + 20 = 120 and 2 + 0 + 0 +
    // 0 = 2. Entropy is shown with three decimals, so 0.8123 reads 0.812, and only south, with 2
    // values against a minimum of 30, gets the "not counted" ending.
    plot.datasets = {{"north", 120, 0.0, 140.5, 0.8123, {10, 50, 40, 20}},
                     {"south", 2, 3.0, 3.0, 0.0, {2, 0, 0, 0}}};
    const QByteArray svg = RenderPicture(
        PictureFormat::Svg, QSize(700, 400),
        [&plot](QPainter& painter, const QRectF& area) { DrawDescriptorPlot(painter, area, plot); },
        QStringLiteral("TPSA"));
    const QString texts = svgTexts(svg);
    for (const char* shown : {"north", "120 values, range 0 to 140.5, entropy 0.812",
                              "2 values, range 3 to 3, entropy 0.000 - not counted: fewer than 30"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(shown))) << shown << "\n"
                                                              << texts.toStdString();
}

TEST(PictureFile, AFileThatCannotBeWrittenSaysWhy) {
    TempDir dir;
    dir.write("file.txt", "");
    std::filesystem::create_directory(dir.file("folder.svg"));
    // On Linux /dev/full can be opened but refuses each write for lack of space. The link gives it
    // a .png name, so this case fails while the data is written, where the other three fail on the
    // path itself.
    std::filesystem::create_symlink("/dev/full", dir.file("full.png"));
    const Drawing nothing = [](QPainter&, const QRectF&) {};
    const struct {
        std::string file;
        const char* reason;
    } cases[] = {{dir.file("no/such/folder/map.png"), "No such file or directory"},
                 {dir.file("file.txt/map.svg"), "Not a directory"},
                 {dir.file("folder.svg"), "Is a directory"},
                 {dir.file("full.png"), "No space left on device"}};
    for (const auto& c : cases) {
        // Reaching ADD_FAILURE means nothing was thrown. It records the failure without leaving
        // the loop, so the remaining cases still run. The whole message is compared, with the path
        // exactly as the caller gave it.
        try {
            WritePicture(c.file, QSize(20, 20), nothing, {});
            ADD_FAILURE() << "written: " << c.file;
        } catch (const TessalyError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Cannot write the picture to " + c.file + " (" + c.reason + ")");
        }
    }
    // The extension .gif names no format. The file could otherwise be created, so the exception
    // comes from the name alone.
    EXPECT_THROW(WritePicture(dir.file("map.gif"), QSize(20, 20), nothing, {}), TessalyError);
}

// Four descriptors, the first two close: A B C D with A/B at 0.9, C/D at -0.5.
HeatmapPicture fourDescriptors() {
    HeatmapPlotData data;
    data.map.descriptors = {0, 1, 2, 3};
    // Four rows of four, symmetric with ones on the diagonal. Row 2, column 3 is element 2 * 4 + 3
    // = 11, the -0.5 that the cell text and pixel checks below look for.
    data.map.values = {1, 0.9f, 0.1f, 0, 0.9f, 1, 0, 0.2f, 0.1f, 0, 1, -0.5f, 0, 0.2f, -0.5f, 1};
    data.symbols = {"A", "B", "LongSymbolC", "D"};
    data.caption = "4 descriptors - folder test - worst-case correlation";
    return HeatmapPicture(data);
}

TEST(HeatmapPicture, FillsAnyAreaAndFindsEachCellAgain) {
    const HeatmapPicture picture = fourDescriptors();
    // A square, a wide area away from the origin, a narrow tall one and a large one. The offset of
    // (10, 20) would expose a layout that forgets to add the area's own corner.
    for (const QRectF area : {QRectF(0, 0, 400, 400), QRectF(10, 20, 900, 300),
                              QRectF(0, 0, 120, 800), QRectF(0, 0, 2000, 2000)}) {
        const HeatmapPicture::Layout layout = picture.LayOut(area, true);
        EXPECT_TRUE(area.contains(layout.cells)) << area.width() << "x" << area.height();
        EXPECT_FALSE(layout.cells.intersects(layout.caption));
        // The cells take the whole of the shorter side the labels and caption leave, but for
        // the margins.
        const double slack = std::min(area.right() - layout.cells.right(),
                                      layout.caption.top() - layout.cells.bottom());
        // Only the tighter of the two gaps is bounded. In the 900 x 300 area the height limits the
        // square cells, so a wide gap on the right is expected there and the minimum picks the one
        // below.
        EXPECT_LE(slack, 10.0) << area.width() << "x" << area.height();
        // Going from a cell to its centre and back must give the same cell, which ties together
        // the two directions used for drawing and for finding the cell under a point.
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                EXPECT_EQ(picture.CellAt(layout, picture.CellCentre(layout, row, column)),
                          std::pair(row, column));
        // The area's corner lies outside the cells, so it must yield no cell rather than the
        // nearest one.
        EXPECT_EQ(picture.CellAt(layout, area.topLeft()), std::nullopt);
    }
    EXPECT_EQ(picture.CellText(2, 3), QStringLiteral("LongSymbolC / D: -0.500"));
}

TEST(HeatmapPicture, SymbolsShrinkWithTheCellsAndGoWhenTooSmallToRead) {
    const HeatmapPicture picture = fourDescriptors();
    const int large = picture.LayOut(QRectF(0, 0, 800, 800), false).fontPixels;
    const int small = picture.LayOut(QRectF(0, 0, 150, 150), false).fontPixels;
    const int tiny = picture.LayOut(QRectF(0, 0, 60, 60), false).fontPixels;
    EXPECT_GT(large, small);
    EXPECT_GT(small, 0);
    // A fontPixels of 0 is the layout's sign that the symbols are left out, so it must not be
    // taken for a usable font size.
    EXPECT_EQ(tiny, 0);
    // A file's size for cells of a side, and the same side found back.
    const QSize size = picture.SizeFor(HeatmapPicture::kFileCell, true);
    // SizeFor returns whole pixels, so the cell side found back may differ slightly from the one
    // asked for; half a pixel is allowed.
    EXPECT_NEAR(picture.LayOut(QRectF(QPointF(0, 0), QSizeF(size)), true).cell,
                HeatmapPicture::kFileCell, 0.5);
    // One drawing for all: the PNG has the cells' colours where the layout puts them.
    const QByteArray png =
        RenderPicture(PictureFormat::Png, size,
                      [&picture](QPainter& p, const QRectF& a) { picture.Draw(p, a, true); }, {});
    const QImage image = QImage::fromData(png, "PNG");
    // The pixel positions below come from a layout for this exact size. With another image size
    // they would point at other cells or outside the image.
    ASSERT_EQ(image.size(), size);
    const auto layout = picture.LayOut(QRectF(QPointF(0, 0), QSizeF(size)), true);
    // PNG is lossless and the point is a cell's centre, away from its edges, so the colour can be
    // compared exactly. The value there is -0.5; the diagonal's value of 1 must be pure red.
    EXPECT_EQ(QColor(image.pixel(picture.CellCentre(layout, 2, 3).toPoint())),
              CorrelationColour(-0.5f));
    EXPECT_EQ(QColor(image.pixel(picture.CellCentre(layout, 0, 0).toPoint())), QColor(255, 0, 0));
}

// A file of many descriptors without an asked size stays within reach of memory.
TEST(HeatmapPicture, AFilesDefaultSizeShrinksTheCellsOfALargeMap) {
    HeatmapPlotData data;
    const int n = 600;
    for (int i = 0; i < n; ++i) {
        data.map.descriptors.push_back(i);
        data.symbols.push_back("D" + std::to_string(i));
    }
    data.map.values.assign(std::size_t(n) * n, 0.5f);
    const HeatmapPicture picture(data);
    const QSize size = picture.FileSize();
    // Three bounds work together: the longer side stays under the limit, the width still uses at
    // least 80% of it, so the cells shrink no more than needed, and a cell keeps at least 5
    // pixels. The four-descriptor map shows that a small one keeps the normal cell size.
    EXPECT_LE(std::max(size.width(), size.height()), HeatmapPicture::kLargestFileSide);
    EXPECT_GE(size.width(), HeatmapPicture::kLargestFileSide * 8 / 10);
    EXPECT_GE(picture.LayOut(QRectF(QPointF(0, 0), QSizeF(size)), true).cell, 5.0);
    EXPECT_EQ(fourDescriptors().FileSize(),
              fourDescriptors().SizeFor(HeatmapPicture::kFileCell, true));
}

// A window repaints a part at a time: each part as the whole picture shows it.
TEST(HeatmapPicture, APartDrawnAloneLooksAsInTheWhole) {
    HeatmapPlotData data;
    const int n = 30;
    for (int i = 0; i < n; ++i) {
        data.map.descriptors.push_back(i);
        data.symbols.push_back("S" + std::to_string(i));
    }
    // The values run through seven steps from -1 to about 0.71. As 30 % 7 = 2, each row starts two
    // steps after the one above, so neighbouring cells differ both across and down, and a cell
    // drawn one place off changes the pixels.
    for (int i = 0; i < n * n; ++i)
        data.map.values.push_back(float(i % 7) / 3.5f - 1.0f);
    const HeatmapPicture picture(data);
    const QSize size(500, 460);
    // Each call starts from a fresh grey image and passes the same full area, so the layout never
    // depends on the exposed part. The empty rectangle given for the whole picture means no
    // restriction.
    const auto draw = [&picture, size](const QRectF& exposed) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::gray);
        QPainter painter(&image);
        picture.Draw(painter, QRectF(QPointF(0, 0), QSizeF(size)), false, exposed);
        return image;
    };
    const QImage whole = draw({});
    // The parts touch the left edge, the top edge, the inside of the cells and the top-left
    // corner. Only the part itself is compared, since the rest of the image may stay grey.
    for (const QRect part : {QRect(0, 200, 120, 60), QRect(250, 0, 90, 100),
                             QRect(300, 300, 150, 150), QRect(0, 0, 60, 40)}) {
        const QImage drawn = draw(part);
        EXPECT_EQ(drawn.copy(part), whole.copy(part))
            << part.x() << "," << part.y() << " " << part.width() << "x" << part.height();
    }
}

// Besides ordinary ranges the cases hold two of zero width, where low equals high, and one of NAN
// ends. All must still give an axis with low below high and at least two ticks.
TEST(PlotAxes, TicksAreRoundAndCoverTheValues) {
    const struct {
        double low, high;
    } cases[] = {{0.3, 9.7}, {-1, 1}, {12.5, 980}, {5, 5}, {0, 0}, {-0.004, 0.0013}, {NAN, NAN}};
    for (const auto& c : cases) {
        const Axis axis = RoundAxis(c.low, c.high);
        // This must stop the test on failure, because front() and back() of an empty list are
        // undefined.
        ASSERT_GE(axis.ticks.size(), 2u) << c.low << " " << c.high;
        EXPECT_LT(axis.low, axis.high);
        if (!std::isnan(c.low)) {
            EXPECT_TRUE(axis.low <= c.low && axis.high >= c.high) << c.low << " " << c.high;
        }
        EXPECT_LE(axis.ticks.size(), 12u);
        EXPECT_DOUBLE_EQ(axis.ticks.front(), axis.low);
        // The last tick may carry rounding error. The relative part scales with the axis end, and
        // the absolute part still leaves some room when that end is 0.
        EXPECT_NEAR(axis.ticks.back(), axis.high, 1e-9 * std::fabs(axis.high) + 1e-12);
        // Ends kept as given: the ticks fall inside them.
        const Axis kept = RoundAxis(c.low, c.high, 5, false);
        // Ends can be kept only when they span a range. For equal or NAN ends only the ticks are
        // checked against whatever ends the axis chose.
        if (!std::isnan(c.low) && c.low < c.high) {
            EXPECT_EQ(kept.low, c.low);
            EXPECT_EQ(kept.high, c.high);
        }
        ASSERT_FALSE(kept.ticks.empty());
        EXPECT_GE(kept.ticks.front(), kept.low);
        EXPECT_LE(kept.ticks.back(), kept.high + 1e-12);
    }
}
