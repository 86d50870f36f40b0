// The evidence in the windows: the card's pair per dataset, the pair view and the descriptor
// view, opened from every place that offers them, on a folder with evidence and on one without.
#include "analysis/proposal_fixture.h"
#include "builder/build_command.h"
#include "data/data_folder_loader.h"
#include "ui/card_frame.h"
#include "ui/chosen_set_window.h"
#include "ui/click_label.h"
#include "ui/descriptor_view_window.h"
#include "ui/evidence_view_actions.h"
#include "ui/pair_view_window.h"
#include "ui/plot_canvas.h"
#include "ui/result_list.h"
#include "ui/result_list_actions.h"
#include "ui/search_combo.h"
#include "viewer_fixture.h"

#include <QAction>
#include <QCursor>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <memory>
#include <sstream>

using namespace tessaly;

namespace {

// Three datasets of known values, built as a user builds them; a dataset needs 5 molecules:
//   alpha (8): A = 1..8, B = 2A (r 1), C = m % 3
//   beta  (8): A = 1..8, B = 20 - A (r -1), C = m % 2
//   gamma (3): A = 1..3, B = A, too few to count
// so B is A's only line at "0.90" in the max matrix.
void buildEvidenceFolder(const TempDir& dir) {
    // The header's set column must keep the name passed to --dataset-column below, or the build
    // cannot tell the datasets apart.
    std::string table = "mol\tset\tA\tB\tC\n";
    // The counter runs on across the three loops, so the 19 rows get the names m0 to m18 and no
    // molecule belongs to two datasets.
    int m = 0;
    // Appends one line to the table through the captured references, so the rows stand in the
    // order of the calls.
    const auto row = [&](const char* set, int a, int b, int c) {
        table += "m" + std::to_string(m++) + "\t" + set + "\t" + std::to_string(a) + "\t" +
                 std::to_string(b) + "\t" + std::to_string(c) + "\n";
    };
    // C goes 1, 2, 0 and round again, so its values in alpha run from 0 to 2, the range that
    // theMenusOpenTheViews expects. B ends at 2 * 8 = 16.
    for (int a = 1; a <= 8; ++a)
        row("alpha", a, 2 * a, a % 3);
    // B falls from 19 to 12 as A rises, which gives r = -1 and the range "12 to 19" that
    // theCardOpensBothViews reads.
    for (int a = 1; a <= 8; ++a)
        row("beta", a, 20 - a, a % 2);
    // Three rows stay below the --min-shared 5 given to the build. The dataset still appears in
    // the windows with its r, but marked as too few and left out of the pair's figures.
    for (int a = 1; a <= 3; ++a)
        row("gamma", a, a, a % 2);
    dir.write("table.tsv", table);
    // The command writes to these streams instead of the console, so a failed build can be
    // reported with its own error text.
    std::ostringstream out, err;
    const int status = RunBuildCommand({dir.file("table.tsv"), "--out", dir.file("data"),
                                        "--dataset-column", "set", "--min-shared", "5"},
                                       out, err);
    // qFatal ends the whole test program, so no test runs against a folder that was not built.
    if (status != 0)
        qFatal("the fixture folder was not built: %s", err.str().c_str());
}

} // namespace

// One viewer and one built folder serve all tests. A test opens its folder, goes from the positive
// list to the card or a menu, and from there to the views. The cleanup hides the windows but does
// not close the folder, so a test that works on the lists calls open() itself and does not rely on
// the one before.
class TestEvidenceViews : public QObject {
    Q_OBJECT

    ViewerFixture run_;
    // Filled once by initTestCase with the table and the data folder made from it; the tests only
    // open it, so they can run in any order.
    TempDir built_;

    // These four helpers reach into the viewer, which run_.Create() makes, so none of them may be
    // called before initTestCase has done that.
    CorrelationWindow* correlation() { return &run_.viewer->Correlation(); }
    DetailCard* card() { return &run_.viewer->Card(); }
    PairViewWindow* pairView() { return &run_.viewer->PairView(); }
    DescriptorViewWindow* descriptorView() { return &run_.viewer->DescriptorView(); }

    // Loads the folder with the maximum matrix as the one in use, which is why the tests expect
    // "(max matrix)" in the windows. A QVERIFY that fails in here marks the test as failed but
    // returns only from this helper; the calling test runs on.
    void open(const std::string& folder) {
        correlation()->Open(std::make_shared<const DataFolder>(
            ReadDataFolder(folder, MatrixKind::Maximum, MatrixSet::All)));
        // The clicks that follow need a window that is on the screen, since item rectangles and
        // visibility mean little before that.
        QVERIFY(QTest::qWaitForWindowExposed(correlation()));
    }

    // The line of symbol in the positive list, selected by a right-click that opens its menu.
    int rightClickLine(const QString& symbol) {
        ResultListBox* list = correlation()->positiveList;
        // The list search matches the expression against the whole line, so the symbol must be the
        // last thing on it, after a space. A symbol that merely begins with the same letter is not
        // taken.
        const int row =
            static_cast<int>(LineTexts(list).indexOf(QRegularExpression(".* " + symbol)));
        // With no such line the index is -1. It goes back to the caller without a click, and the
        // callers check for row >= 0.
        if (row < 0)
            return row;
        // visualRect() answers in viewport coordinates, so the click is sent to the viewport and
        // not to the list itself.
        QTest::mouseClick(list->viewport(), Qt::RightButton, {},
                          list->visualRect(list->model()->index(row, 0)).center());
        // An open popup menu takes the mouse, so it is hidden before the test clicks anywhere
        // else. Its actions can still be triggered from code while it is hidden.
        correlation()->ListActions(ResultKind::Positive)->menu->hide();
        return row;
    }

    // Selects the line by a right-click first, then double-clicks it. The pointer is put at a
    // fixed point in between, so that nothing that depends on its position changes from run to
    // run.
    void openCardOn(const QString& symbol) {
        const int row = rightClickLine(symbol);
        QVERIFY(row >= 0);
        QCursor::setPos(300, 200);
        DoubleClickRow(correlation()->positiveList, row);
        // Polls while events are handled, so the card may come up some time after the
        // double-click.
        QTRY_VERIFY(card()->isVisible());
    }

    // The picture is painted: more than one colour on the canvas.
    static bool isDrawn(PlotCanvas* canvas) {
        // A canvas that holds no drawing is settled here, before the cost of grabbing it.
        if (!canvas->HasDrawing())
            return false;
        // Compares with the top left pixel and stops at the first that differs. Only every third
        // pixel in both directions is read, so a canvas of 300 by 300 needs at most 10,000 reads
        // instead of 90,000.
        const QImage picture = canvas->grab().toImage();
        const QRgb first = picture.pixel(0, 0);
        for (int y = 0; y < picture.height(); y += 3)
            for (int x = 0; x < picture.width(); x += 3)
                if (picture.pixel(x, y) != first)
                    return true;
        return false;
    }

    // Looks only at the actions added to the widget itself and compares the whole text, in which
    // an ampersand for a mnemonic would count. The result is null when nothing matches.
    static QAction* actionNamed(QWidget* widget, const QString& text) {
        for (QAction* action : widget->actions())
            if (action->text() == text)
                return action;
        return nullptr;
    }

private slots:
    // The viewer comes first because the window helpers, which cleanup() uses too, go through it.
    void initTestCase() {
        run_.Create();
        buildEvidenceFolder(built_);
    }

    // Runs after each test and after each data row, so the comma of one row does not carry over
    // into the next test.
    void cleanup() {
        QVERIFY2(run_.prompts.failures.isEmpty(), qPrintable(run_.prompts.failures.join('\n')));
        SetDecimalSeparator('.');
        pairView()->hide();
        descriptorView()->hide();
        run_.HideAll();
    }

    // The card adds the pair per dataset and names its entropy, in the locale's separator; the
    // specified lines keep their places.
    void theCardShowsThePairPerDataset_data() {
        QTest::addColumn<char>("separator");
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("pair");
        // Only alpha and beta count: the mean is (1 - 1) / 2 = 0 and the spread 1 - (-1) = 2. If
        // gamma's r of 1 were counted as well, the mean would be 0.333, so this line also proves
        // that it is left out.
        QTest::newRow("point") << '.'
                               << "alpha: r = 1.000, 8 molecules\nbeta: r = -1.000, 8 molecules\n"
                                  "gamma: r = 1.000, 3 molecules (too few)"
                               << "min -1.000  mean 0.000  max 1.000  spread 2.000";
        QTest::newRow("comma") << ','
                               << "alpha: r = 1,000, 8 molecules\nbeta: r = -1,000, 8 molecules\n"
                                  "gamma: r = 1,000, 3 molecules (too few)"
                               << "min -1,000  mean 0,000  max 1,000  spread 2,000";
    }

    void theCardShowsThePairPerDataset() {
        QFETCH(char, separator);
        QFETCH(QString, lines);
        QFETCH(QString, pair);
        // The separator is set before the folder is opened, so that every text made from here on
        // is written with it.
        SetDecimalSeparator(separator);
        open(built_.folder() + "data/");
        openCardOn("B");
        QCOMPARE(card()->windowTitle(), QString(" Descriptor : B"));
        QCOMPARE(card()->pairLine->text(), pair);
        QCOMPARE(card()->datasetLines->text(), lines);
        QVERIFY(card()->datasetLines->isVisible());
        QCOMPARE(card()->entropyNote->text(), QString("(max matrix)"));
        // The entropy line is 300 pixels wide whatever it says, so its right edge tells nothing.
        // The note must begin after the text as drawn, which is the label's left edge of 6 plus
        // the width of its text.
        QVERIFY(card()->entropyNote->x() > 6 + card()->entropyLine->fontMetrics().horizontalAdvance(
                                                   card()->entropyLine->text()));
        QCOMPARE(card()->entropyLine->geometry(), QRect(6, 64, 300, 24));
        // Three datasets at 16 pixels a line make the height of 48.
        QCOMPARE(card()->datasetLines->geometry(), QRect(6, 126, 301, 48));
        QVERIFY(card()->pairViewButton->isVisible());
        QVERIFY(card()->descriptorViewButton->isVisible());
        // The card has grown to hold the lines and buttons. The frame must have grown with it, and
        // the lower button must stay more than 4 pixels clear of the bottom edge.
        QCOMPARE(card()->frame->geometry(), card()->rect());
        QVERIFY(card()->descriptorViewButton->geometry().bottom() < card()->height() - 4);
    }

    // Many datasets: the card keeps to its most lines and sends the rest to the pair view.
    void manyDatasetsEndInAMoreLine() {
        // The report is made by hand and shown directly, so this test needs no folder. The values
        // are matched to the fields by position, so a change in the order of DetailReport's fields
        // must be followed here.
        DetailReport report{" Descriptor : B",
                            "Name : B",
                            "entropy =   0.500",
                            "correlation with A =   0.900",
                            {},
                            "(mean matrix)",
                            {},
                            0,
                            1};
        for (int k = 0; k < 11; ++k)
            report.datasetLines.push_back("set" + std::to_string(k) + ": r = 0.900, 9 molecules");
        card()->ShowBeside(report, {100, 100});
        const QStringList lines = card()->datasetLines->text().split('\n');
        QCOMPARE(lines.size(), DetailCard::kMostDatasetLines);
        QCOMPARE(lines.first(), QString("set0: r = 0.900, 9 molecules"));
        // Of the 11 datasets 7 are named and the last line stands for the other 4, which makes 8
        // lines. Another value of kMostDatasetLines would need another number in this text.
        QCOMPARE(lines.last(), QString("and 4 more datasets: see the pair view"));
        QCOMPARE(card()->datasetLines->height(), 16 * DetailCard::kMostDatasetLines);
        // The buttons must move down with the longer text, or they would cover its last lines.
        QVERIFY(card()->descriptorViewButton->geometry().top() >
                card()->datasetLines->geometry().bottom());
    }

    // Each window names the entropy it shows or filters on; the proposal's is the smallest.
    void theEntropiesAreNamed() {
        open(built_.folder() + "data/");
        QCOMPARE(correlation()->entropyLabel->toolTip(), QString("entropy (max matrix)"));
        QVERIFY(correlation()->entropyChoice->toolTip().contains("entropy (max matrix)"));
        // The field is found by its object name, so renaming the object makes this lookup return
        // null, which the next check catches before the pointer is used.
        auto* minEntropy = run_.viewer->ChosenSet().findChild<QWidget*>("minEntropy");
        QVERIFY(minEntropy);
        QVERIFY(minEntropy->toolTip().contains("smallest entropy over the three"));
    }

    // The card's buttons open both views on its pair; the views read the evidence.
    void theCardOpensBothViews() {
        open(built_.folder() + "data/");
        openCardOn("B");
        QTest::mouseClick(card()->pairViewButton, Qt::LeftButton);
        QTRY_VERIFY(pairView()->isVisible());
        QCOMPARE(pairView()->windowTitle(), QString("Pair view: A and B"));
        // The same three lines as on the card, so both windows must word a dataset alike.
        QCOMPARE(pairView()->datasetLines->text().split('\n'),
                 (QStringList{"alpha: r = 1.000, 8 molecules", "beta: r = -1.000, 8 molecules",
                              "gamma: r = 1.000, 3 molecules (too few)"}));
        QVERIFY(pairView()->heading->text().startsWith("A against B\n"));
        // The 5 is the --min-shared value of the build, which has to travel through the folder to
        // reach this heading.
        QVERIFY(pairView()->heading->text().contains("at least 5 molecules"));
        // Canvas and problem text take each other's place: with evidence the canvas shows, and
        // without it the problem does, as aFolderWithoutEvidenceSaysSo checks.
        QVERIFY(pairView()->canvas->isVisible());
        QVERIFY(!pairView()->problem->isVisible());
        QVERIFY(isDrawn(pairView()->canvas));

        QTest::mouseClick(card()->descriptorViewButton, Qt::LeftButton);
        QTRY_VERIFY(descriptorView()->isVisible());
        QCOMPARE(descriptorView()->windowTitle(), QString("Descriptor view: B"));
        const QStringList lines = descriptorView()->datasetLines->text().split('\n');
        QCOMPARE(lines.size(), 3);
        // B is 2A in alpha, so it runs from 2 to 16. The test checks the line up to the entropy
        // and leaves the figure itself open.
        QVERIFY2(lines[0].startsWith("alpha: 8 values, 2 to 16, entropy "), qPrintable(lines[0]));
        QVERIFY2(lines[1].startsWith("beta: 8 values, 12 to 19, entropy "), qPrintable(lines[1]));
        // Three values are fewer than the 5 needed, so the line gives gamma's entropy but says
        // that it does not count.
        QVERIFY2(lines[2].startsWith("gamma: 3 values, 1 to 3, entropy ") &&
                     lines[2].endsWith(" (not counted)"),
                 qPrintable(lines[2]));
        QVERIFY(descriptorView()->heading->text().contains("(max matrix)"));
        QVERIFY(descriptorView()->heading->text().contains(" - used now"));
        QVERIFY(isDrawn(descriptorView()->canvas));

        // Escape closes a view; closing the lists closes both.
        QApplication::setActiveWindow(descriptorView());
        QTest::keyClick(descriptorView(), Qt::Key_Escape);
        QVERIFY(!descriptorView()->isVisible());
        // Escape has already closed the descriptor view, so the pair view is the one left to show
        // that leaving the lists closes it.
        QTest::mouseClick(correlation()->backButton, Qt::LeftButton);
        QTRY_VERIFY(!pairView()->isVisible());
    }

    // A list line's menu opens the pair view on its line; the descriptor box's menu the
    // descriptor view on the chosen descriptor.
    void theMenusOpenTheViews() {
        open(built_.folder() + "data/");
        QVERIFY(rightClickLine("B") >= 0);
        // Entry 0 belongs to the positive list, which the next line confirms by finding the action
        // in that list's menu.
        QAction* pair = correlation()->findChild<EvidenceViewActions*>()->pairView[0];
        QVERIFY(correlation()->ListActions(ResultKind::Positive)->menu->actions().contains(pair));
        // The action works on the line that the right-click selected, although the menu has been
        // hidden since.
        pair->trigger();
        QTRY_VERIFY(pairView()->isVisible());
        QCOMPARE(pairView()->windowTitle(), QString("Pair view: A and B"));
        // Two line breaks mean three lines, one for each dataset.
        QCOMPARE(pairView()->datasetLines->text().count('\n'), 2);

        QAction* descriptor = actionNamed(correlation()->descriptorChoice, "Descriptor view...");
        QVERIFY(descriptor);
        // Counted from 0, item 2 is C. It is chosen before the action is triggered, so the view
        // must take the choice as it stands at that moment.
        QVERIFY(ChooseItem(correlation()->descriptorChoice, 2));
        descriptor->trigger();
        QTRY_VERIFY(descriptorView()->isVisible());
        QCOMPARE(descriptorView()->windowTitle(), QString("Descriptor view: C"));
        QVERIFY(descriptorView()->datasetLines->text().startsWith("alpha: 8 values, 0 to 2, "));
    }

    // "Export picture..." writes the view's picture: an SVG that parses and names the datasets,
    // a PNG of the size asked for; a cancelled size writes nothing.
    void theViewsExportTheirPicture() {
        open(built_.folder() + "data/");
        QVERIFY(rightClickLine("B") >= 0);
        correlation()->findChild<EvidenceViewActions*>()->pairView[0]->trigger();
        QTRY_VERIFY(pairView()->isVisible());
        TempDir out;
        // The answer to the file prompt has to be in place before the click that asks for it.
        run_.prompts.files = {QString::fromStdString(out.file("pair.svg"))};
        QTest::mouseClick(pairView()->exportButton, Qt::LeftButton);
        // The suggested name is a PNG, but the answer ends in .svg and the file is then read as
        // XML, so the chosen name decides the format.
        QCOMPARE(run_.prompts.saveSuggestions.last(), QString("A-B.png"));
        QFile svg(QString::fromStdString(out.file("pair.svg")));
        QVERIFY(svg.open(QIODevice::ReadOnly));
        const QByteArray text = svg.readAll();
        QXmlStreamReader xml(text);
        // The reader also reports its end after an error, so leaving the loop proves nothing until
        // hasError() has been asked.
        while (!xml.atEnd())
            xml.readNext();
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        for (const char* name : {"alpha", "beta", "gamma"})
            QVERIFY(text.contains(name));

        actionNamed(correlation()->descriptorChoice, "Descriptor view...")->trigger();
        QTRY_VERIFY(descriptorView()->isVisible());
        const QString png = QString::fromStdString(out.file("hist.png"));
        // Two file answers but a single size: the first export gets 400 by 300, and the second
        // finds no size left, which counts as cancelled.
        run_.prompts.files = {png, png};
        run_.prompts.sizes = {QSize(400, 300)};
        QTest::mouseClick(descriptorView()->exportButton, Qt::LeftButton);
        QCOMPARE(QImage(png).size(), QSize(400, 300));
        QCOMPARE(run_.prompts.sizeSuggestions.last(), descriptorView()->canvas->size());
        // The file from the first export has to go, or it would hide whether the cancelled one
        // wrote anything.
        QFile::remove(png);
        QTest::mouseClick(descriptorView()->exportButton, Qt::LeftButton);
        QVERIFY(!QFile::exists(png));
        QVERIFY(run_.prompts.errors.isEmpty());
    }

    // The bundled folder: its four datasets by name, in the card and in the pair view.
    void theBundledFoldersDatasets() {
        open(TESSALY_SAMPLE_DATA);
        QVERIFY(correlation()->positiveList->count() > 0);
        QCursor::setPos(300, 200);
        DoubleClickRow(correlation()->positiveList, 0);
        QTRY_VERIFY(card()->isVisible());
        // The names are compared place by place, so the order of the datasets is fixed here as
        // well.
        const QStringList names{"first_5K", "CHEMBL2321810", "egfr", "bzr"};
        const QStringList lines = card()->datasetLines->text().split('\n');
        // Equal sizes are needed before the loop, which uses the same index for both lists.
        QCOMPARE(lines.size(), names.size());
        for (qsizetype k = 0; k < names.size(); ++k)
            QVERIFY2(lines[k].startsWith(names[k] + ": r = "), qPrintable(lines[k]));
        QTest::mouseClick(card()->pairViewButton, Qt::LeftButton);
        QTRY_VERIFY(pairView()->isVisible());
        // Four datasets are below the card's limit, so the card has no closing "more" line and
        // both texts must be equal.
        QCOMPARE(pairView()->datasetLines->text().split('\n'), lines);
        QVERIFY(isDrawn(pairView()->canvas));
    }

    // A folder built by hand, without evidence.bin, loads; the card stays as it was and the
    // views, from the card's menu and the descriptor box, say what is missing and how to rebuild.
    void aFolderWithoutEvidenceSaysSo() {
        TempDir folder;
        WriteProposalFolder(folder);
        open(folder.folder());
        // Takes the last entry of the choice; the check that follows makes sure this leaves a line
        // to double-click.
        QVERIFY(
            ChooseItem(correlation()->positiveChoice, correlation()->positiveChoice->count() - 1));
        QVERIFY(correlation()->positiveList->count() > 0);
        QCursor::setPos(300, 200);
        DoubleClickRow(correlation()->positiveList, 0);
        QTRY_VERIFY(card()->isVisible());
        QVERIFY(!card()->datasetLines->isVisible());
        QVERIFY(!card()->pairViewButton->isVisible());
        // The dataset lines would start at 126 pixels from the top, so a height of 132 shows that
        // no room is kept for them.
        QCOMPARE(card()->size(), QSize(313, 132));

        // The file name is joined on directly because folder() already ends with a separator.
        const QString missing =
            QString::fromStdString(folder.folder()) + "evidence.bin: the evidence file is missing";
        const QString rebuild =
            "tessaly-build TABLE... --out " + QString::fromStdString(folder.folder());
        // The button is hidden without evidence, so the card's menu action is the way left to the
        // pair view, and it must still be there.
        QVERIFY(card()->actions().contains(card()->pairViewAction));
        card()->pairViewAction->trigger();
        QTRY_VERIFY(pairView()->isVisible());
        QVERIFY(pairView()->problem->isVisible());
        QVERIFY(!pairView()->canvas->isVisible());
        QVERIFY(!pairView()->canvas->HasDrawing());
        QVERIFY(!pairView()->exportButton->isVisible());
        QVERIFY2(pairView()->problem->text().contains(missing),
                 qPrintable(pairView()->problem->text()));
        QVERIFY(pairView()->problem->text().contains(rebuild));
        // The heading names the pair even though there is nothing to draw.
        QVERIFY(pairView()->heading->text().startsWith("A against "));

        // Nothing was chosen in the descriptor box in this test, and the view is expected to open
        // on A.
        actionNamed(correlation()->descriptorChoice, "Descriptor view...")->trigger();
        QTRY_VERIFY(descriptorView()->isVisible());
        QCOMPARE(descriptorView()->windowTitle(), QString("Descriptor view: A"));
        QVERIFY(descriptorView()->problem->text().contains(missing));
        QVERIFY(descriptorView()->problem->text().contains(rebuild));
        QVERIFY(descriptorView()->datasetLines->text().isEmpty());
    }
};

// The class is declared in a source file, so the moc output has to be included after it; without
// that its meta-object would be undefined and the program would not link.
TESSALY_OFFSCREEN_TEST_MAIN(TestEvidenceViews)
#include "test_evidence_views.moc"
