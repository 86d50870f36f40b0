/*
 * Drives the viewer's correlation window through its widgets and checks its contents, layout,
 * searching, copying, saving and closing. One ViewerFixture serves the whole run: initTestCase
 * creates it, each test opens the window afresh through showWindow, and cleanup reports collected
 * failures and hides what is open. Expected lines come either from the constants for descriptor X0
 * or from coreLines, which asks SelectResults directly with the inputs the window shows. Since the
 * window and the prompt records are shared, a test that provokes an error message clears it again.
 */
#include "analysis/selection.h"
#include "analysis/selection_fixture.h"
#include "data/data_folder_loader.h"
#include "ui/descriptor_finder.h"
#include "ui/result_list.h"
#include "ui/result_list_actions.h"
#include "ui/search_combo.h"
#include "ui/window_style.h"
#include "viewer_fixture.h"

#include <QAction>
#include <QClipboard>
#include <QCompleter>
#include <QDateTime>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QToolTip>

#include <filesystem>
#include <memory>

using namespace tessaly;

namespace {

// Tests choose by row number, so the order counts as much as the values. Row 3 (0.90) is the
// default here and row 3 (-0.90) in the negative box, but row 2 (0.10) in the uncorrelated one;
// row 7 is the loosest threshold in all three.
const QStringList kPositiveItems{"1.00", "0.99", "0.95", "0.90", "0.85", "0.80", "0.75", "0.70"};
const QStringList kUncorrelatedItems{"0.01", "0.05", "0.10", "0.15",
                                     "0.20", "0.25", "0.30", "0.35"};
const QStringList kNegativeItems{"-1.00", "-0.99", "-0.95", "-0.90",
                                 "-0.85", "-0.80", "-0.75", "-0.70"};
const QStringList kEntropyItems{"0.0", "0.1", "0.2", "0.3", "0.4",
                                "0.5", "0.6", "0.7", "0.8", "0.9"};

// The fixture's lists for descriptor X0 at the default thresholds and entropy "0.0".
const QStringList kDefaultPositive{"  0.990  -  X9", "  0.950  -  X2", "  0.900  -  X1",
                                   "  0.900  -  X3"};
// The threshold applies to the absolute value and includes the limit, so -0.100 passes at 0.10.
// The order is by signed value, falling, and equal values keep descriptor order: X4 before X10.
const QStringList kDefaultUncorrelated{"  0.050  -  X4", "  0.050  -  X10", " -0.050  -  X6",
                                       " -0.100  -  X5"};
// The strongest negative correlation comes first, the reverse of the falling order in the other
// two lists. X7 at exactly -0.90 still passes.
const QStringList kDefaultNegative{" -0.950  -  X8", " -0.900  -  X7"};

// What the core lists for these inputs.
QStringList coreLines(const DataFolder& data, ResultKind kind, int index, const QString& threshold,
                      const QString& entropy) {
    QStringList lines;
    // SelectResults takes the entropy before the threshold, the reverse of this function's own
    // parameters. Both arrive as the text of the boxes and become numbers through ReadSingle.
    for (const std::string& line :
         SelectResults(data, index, kind, ReadSingle(entropy.toStdString()),
                       ReadSingle(threshold.toStdString()))
             .lines)
        lines << QString::fromStdString(line);
    return lines;
}

// The first n descriptors of data, with their part of the matrix.
DataFolder firstDescriptors(const DataFolder& data, std::size_t n) {
    // n must not exceed the number of descriptors in data: the loops below would then read outside
    // its matrix, and resize would add blank descriptors. All other fields are copied unchanged.
    DataFolder part = data;
    part.descriptors.resize(n);
    CorrelationMatrix matrix(n);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j)
            matrix(i, j) = data.Correlations()(i, j);
    // Only the matrix of the folder's own kind is cut down to n by n, to match the shortened
    // descriptor list; matrices of other kinds stay as copied.
    part.matrices[KindIndex(part.kind)] = matrix;
    return part;
}

// Same order as lists(), because tests use one index k for both: kKinds[1] and lists()[1] are the
// uncorrelated pair.
constexpr ResultKind kKinds[] = {ResultKind::Positive, ResultKind::Uncorrelated,
                                 ResultKind::Negative};

} // namespace

// Qt Test runs the private slots in the order they are declared, with init and cleanup around each
// one and around each data row. The methods above the slots are helpers.
class TestCorrelationWindow : public QObject {
    Q_OBJECT

    ViewerFixture run_;

    // Dereferences run_.viewer, so it may be called only once initTestCase has run.
    CorrelationWindow* window() { return &run_.viewer->Correlation(); }

    // The folder is taken by value, so a test can alter its own copy first, and is then moved into
    // a shared const object for the window. A failing QVERIFY leaves only this helper, not the
    // test that called it.
    void showWindow(DataFolder data = SelectionFixture()) {
        window()->Open(std::make_shared<const DataFolder>(std::move(data)));
        QVERIFY(QTest::qWaitForWindowExposed(window()));
    }

    // Marks what a refill replaces: a marker line in each list and a marker name.
    void markListsAndName() {
        for (QListWidget* list : lists())
            list->addItem(QStringLiteral("marker"));
        window()->fullNameLabel->setText(QStringLiteral("marker"));
    }
    // Looks at the last line only, where addItem put the marker. A refill that merely appended
    // lines would also count as unmarked, which is why changesRefillTheirLists compares the whole
    // list too.
    static bool marked(const QListWidget* list) {
        return list->count() > 0 && list->item(list->count() - 1)->text() == "marker";
    }

    // "Chosen set...", which the viewer adds under the descriptor box.
    QWidget* chosenSetButton() {
        // The button is found by its caption, mnemonic ampersand included, so a new caption must
        // be changed here as well. If none matches, the null result makes the tab order comparison
        // in layout fail.
        for (QPushButton* b : window()->findChildren<QPushButton*>())
            if (b->text() == "C&hosen set...")
                return b;
        return nullptr;
    }
    QList<QListWidget*> lists() {
        return {window()->positiveList, window()->uncorrelatedList, window()->negativeList};
    }

    // Gives the box whose choice limits the list of the same kind, so loops over kKinds can reach
    // list and threshold together.
    QComboBox* threshold(ResultKind kind) {
        return kind == ResultKind::Positive       ? window()->positiveChoice
               : kind == ResultKind::Uncorrelated ? window()->uncorrelatedChoice
                                                  : window()->negativeChoice;
    }

private slots:
    void initTestCase() { run_.Create(); }

    // Clears the record before each test, so that a failure is reported only against the test in
    // which it arose.
    void init() { run_.prompts.failures.clear(); }

    // Qt Test calls this after failed tests too. Failures gathered by the prompts while the test
    // ran become a failure of that test, joined one to a line.
    void cleanup() {
        QVERIFY2(run_.prompts.failures.isEmpty(), qPrintable(run_.prompts.failures.join('\n')));
        run_.HideAll();
    }

    void showingFillsEverythingFromTheFolder() {
        showWindow();
        QCOMPARE(window()->windowTitle(), QString("Tessaly for MEAN matrix"));
        QCOMPARE(ItemTexts(window()->positiveChoice), kPositiveItems);
        QCOMPARE(ItemTexts(window()->uncorrelatedChoice), kUncorrelatedItems);
        QCOMPARE(ItemTexts(window()->negativeChoice), kNegativeItems);
        QCOMPARE(ItemTexts(window()->entropyChoice), kEntropyItems);
        QCOMPARE(window()->positiveChoice->currentText(), QString("0.90"));
        QCOMPARE(window()->uncorrelatedChoice->currentText(), QString("0.10"));
        QCOMPARE(window()->negativeChoice->currentText(), QString("-0.90"));
        QCOMPARE(window()->entropyChoice->currentText(), QString("0.0"));

        QCOMPARE(window()->descriptorChoice->count(), 12);
        QCOMPARE(window()->descriptorChoice->itemText(11), QString("X11"));
        QCOMPARE(window()->descriptorChoice->currentIndex(), 0);
        QCOMPARE(window()->fullNameLabel->text(), QString("Full name of X0"));
        QCOMPARE(window()->entropyLabel->text(), QString("Entropy =   0.500"));

        QCOMPARE(LineTexts(window()->positiveList), kDefaultPositive);
        QCOMPARE(LineTexts(window()->uncorrelatedList), kDefaultUncorrelated);
        QCOMPARE(LineTexts(window()->negativeList), kDefaultNegative);
    }

    // Choices made before are forgotten, and a new load (new records, another matrix) shows.
    void everyShowingStartsAgain() {
        showWindow();
        // Each box is moved off its default row (0, 3, 2, 3 and 0), so a choice that survived the
        // next showing would be noticed.
        QVERIFY(ChooseItem(window()->descriptorChoice, 2));
        QVERIFY(ChooseItem(window()->positiveChoice, 7));
        QVERIFY(ChooseItem(window()->uncorrelatedChoice, 7));
        QVERIFY(ChooseItem(window()->negativeChoice, 7));
        QVERIFY(ChooseItem(window()->entropyChoice, 5));
        QTest::mouseClick(window()->backButton, Qt::LeftButton);
        QTRY_VERIFY(!window()->isVisible());

        // Eleven descriptors instead of twelve, another matrix kind and a renamed X1 each leave a
        // trace: in the row count, in the title, and in both the box and the positive list. Data
        // kept from the earlier folder would fail at one of them.
        DataFolder another = firstDescriptors(SelectionFixture(MatrixKind::Maximum), 11);
        another.descriptors[1].symbol = "Y1";
        showWindow(another);
        QCOMPARE(window()->windowTitle(), QString("Tessaly for MAX matrix"));
        QCOMPARE(window()->descriptorChoice->count(), 11);
        QCOMPARE(window()->descriptorChoice->currentIndex(), 0);
        QCOMPARE(window()->descriptorChoice->itemText(1), QString("Y1"));
        QCOMPARE(window()->positiveChoice->currentText(), QString("0.90"));
        QCOMPARE(window()->uncorrelatedChoice->currentText(), QString("0.10"));
        QCOMPARE(window()->negativeChoice->currentText(), QString("-0.90"));
        QCOMPARE(window()->entropyChoice->currentText(), QString("0.0"));
        QCOMPARE(window()->fullNameLabel->text(), QString("Full name of X0"));
        QCOMPARE(
            LineTexts(window()->positiveList),
            (QStringList{"  0.990  -  X9", "  0.950  -  X2", "  0.900  -  Y1", "  0.900  -  X3"}));
        QCOMPARE(LineTexts(window()->negativeList), kDefaultNegative);

        window()->close();
        showWindow(SelectionFixture(MatrixKind::Minimum));
        QCOMPARE(window()->windowTitle(), QString("Tessaly for MIN matrix"));
    }

    void changesRefillTheirLists_data() {
        QTest::addColumn<int>("box");
        QTest::addColumn<int>("row");
        QTest::addColumn<QList<bool>>("refilled");
        QTest::addColumn<bool>("labelsFollow");
        // box is an index into the array boxes of the test, row the line to choose there, and
        // refilled follows the order of lists(). Descriptor and entropy affect all three lists, a
        // threshold only its own; only the descriptor changes the labels.
        QTest::newRow("descriptor") << 0 << 2 << QList<bool>{true, true, true} << true;
        QTest::newRow("entropy") << 1 << 5 << QList<bool>{true, true, true} << false;
        QTest::newRow("positive") << 2 << 7 << QList<bool>{true, false, false} << false;
        QTest::newRow("uncorrelated") << 3 << 7 << QList<bool>{false, true, false} << false;
        QTest::newRow("negative") << 4 << 7 << QList<bool>{false, false, true} << false;
    }

    // A choice refills exactly its kinds: the marked lists it does not refill keep their marker.
    void changesRefillTheirLists() {
        QFETCH(int, box);
        QFETCH(int, row);
        QFETCH(QList<bool>, refilled);
        QFETCH(bool, labelsFollow);
        showWindow();
        markListsAndName();

        QComboBox* boxes[] = {window()->descriptorChoice, window()->entropyChoice,
                              window()->positiveChoice, window()->uncorrelatedChoice,
                              window()->negativeChoice};
        QVERIFY(ChooseItem(boxes[box], row));

        // Read after the choice, so the expected lines follow what the window shows now: index 2
        // in the descriptor row, 0 in the others.
        const int index = window()->descriptorChoice->currentIndex();
        const QString entropy = window()->entropyChoice->currentText();
        for (std::size_t k = 0; k < 3; ++k) {
            QListWidget* list = lists()[static_cast<qsizetype>(k)];
            // A list that was refilled has lost its marker; one that should be untouched must
            // still end with it.
            QCOMPARE(!marked(list), refilled[static_cast<qsizetype>(k)]);
            if (refilled[static_cast<qsizetype>(k)])
                QCOMPARE(LineTexts(list), coreLines(window()->CurrentFolder(), kKinds[k], index,
                                                    threshold(kKinds[k])->currentText(), entropy));
        }
        QCOMPARE(window()->fullNameLabel->text(),
                 labelsFollow ? QString("Full name of X2") : QString("marker"));
        // The entropy label was given no marker, so when it is left alone it still shows the 0.500
        // of X0. The 0.300 is the entropy of X2, the descriptor in row 2.
        QCOMPARE(window()->entropyLabel->text(),
                 labelsFollow ? QString("Entropy =   0.300") : QString("Entropy =   0.500"));
    }

    void choicesFromCodeRunNoHandler() {
        showWindow();
        markListsAndName();
        // The last row is never a default here, so each setCurrentIndex is a real change. The cast
        // gives the braced list one element type, since the descriptor box has a class of its own.
        for (QComboBox* box :
             {static_cast<QComboBox*>(window()->descriptorChoice), window()->entropyChoice,
              window()->positiveChoice, window()->uncorrelatedChoice, window()->negativeChoice})
            box->setCurrentIndex(box->count() - 1);
        // Gives a queued or slightly delayed refill the time to run; without the wait the markers
        // could be checked too early and the test would pass wrongly.
        QTest::qWait(50);
        QCOMPARE(window()->fullNameLabel->text(), QString("marker"));
        for (QListWidget* list : lists())
            QVERIFY(marked(list));
    }

    // Searching starts at the top whatever is chosen, ignores case and extends with quick keys.
    void typingPicksTheFirstMatchingSymbol() {
        showWindow();
        SearchComboBox* box = window()->descriptorChoice;
        box->setFocus();
        // Keys typed within keyboardInputInterval extend the running search text. Waiting a little
        // longer than that makes the next key start a new search.
        const int pause = QApplication::keyboardInputInterval() + 100;

        // X1, X10 and X11 all begin with "x1" when case is ignored; the first of them from the top
        // is row 1.
        QTest::keyClicks(box, "x1");
        QCOMPARE(box->currentIndex(), 1);
        QCOMPARE(window()->fullNameLabel->text(), QString("Full name of X1"));
        QCOMPARE(LineTexts(window()->positiveList),
                 coreLines(window()->CurrentFolder(), ResultKind::Positive, 1, "0.90", "0.0"));

        // Typed without a pause, this key extends the search to "x11", which only row 11 matches.
        // As a new search, "1" would match nothing.
        QTest::keyClicks(box, "1");
        QCOMPARE(box->currentIndex(), 11);
        QCOMPARE(window()->fullNameLabel->text(), QString("Full name of X11"));

        QTest::qWait(pause);
        QVERIFY(ChooseItem(box, 5));
        QTest::qWait(pause);
        // X5 is the current item and itself begins with X. Reaching row 0 shows that the search
        // neither stays on the current row nor goes on from it.
        QTest::keyClicks(box, "X");
        QCOMPARE(box->currentIndex(), 0);
        QCOMPARE(window()->fullNameLabel->text(), QString("Full name of X0"));

        QTest::qWait(pause);
        // No symbol begins with q, so the choice stays as it was.
        QTest::keyClicks(box, "q");
        QCOMPARE(box->currentIndex(), 0);
    }

    void backAndCloseReturnToMain() {
        QWidget* main = &run_.viewer->Main();
        QWidget* card = &run_.viewer->Card();
        for (bool byButton : {true, false}) {
            // The main window is hidden and the card shown beforehand, so that the checks after
            // the loop's two ways of leaving, button and close(), see a change and not a state
            // that was there already.
            main->hide();
            showWindow();
            card->show();
            QVERIFY(QTest::qWaitForWindowExposed(card));
            if (byButton)
                QTest::mouseClick(window()->backButton, Qt::LeftButton);
            else
                QVERIFY(window()->close());
            QTRY_VERIFY(!window()->isVisible());
            QVERIFY(!card->isVisible());
            QVERIFY(main->isVisible());
        }
    }

    // Not reachable through a load, which refuses an empty descriptor list; still nothing fails.
    void anEmptyDescriptorListShowsEmptyControls() {
        // Only the kind is set; with no descriptor there is no current index to look anything up
        // with, and labels and lists must stay empty.
        DataFolder empty;
        empty.kind = MatrixKind::Mean;
        showWindow(empty);
        QCOMPARE(window()->descriptorChoice->count(), 0);
        QVERIFY(window()->fullNameLabel->text().isEmpty());
        QVERIFY(window()->entropyLabel->text().isEmpty());
        for (QListWidget* list : lists())
            QCOMPARE(list->count(), 0);
    }

    // The bundled data through the window shows exactly the core's lines for the same inputs.
    void bundledDataShowsTheCoreLines() {
        // Counts the lines compared, so the test cannot pass by finding empty lists equal to empty
        // lists.
        qsizetype compared = 0;
        for (MatrixKind matrix : kMatrixKinds) {
            const int m = static_cast<int>(matrix);
            showWindow(ReadDataFolder(TESSALY_SAMPLE_DATA, matrix));
            QVERIFY(window()->descriptorChoice->count() > 100);
            // First, inner and last descriptor. Row 57 exists because the count was just checked
            // to be over 100.
            const int rows[] = {0, 57, window()->descriptorChoice->count() - 1};
            for (int row : rows) {
                QVERIFY(ChooseItem(window()->descriptorChoice, row));
                QVERIFY(ChooseItem(window()->entropyChoice, m));
                for (std::size_t k = 0; k < 3; ++k) {
                    // The matrix number m varies the thresholds along with the entropy. With m =
                    // 1, for example, the entropy is row 1 (0.1) and the thresholds are row 6:
                    // 0.75, 0.30 and -0.75. The difference 7 - m must stay within the eight rows.
                    QVERIFY(ChooseItem(threshold(kKinds[k]), 7 - m));
                    const QStringList shown = LineTexts(lists()[static_cast<qsizetype>(k)]);
                    compared += shown.size();
                    QCOMPARE(shown, coreLines(window()->CurrentFolder(), kKinds[k], row,
                                              threshold(kKinds[k])->currentText(),
                                              window()->entropyChoice->currentText()));
                }
            }
            window()->close();
        }
        QVERIFY(compared > 100);
    }

    // The open descriptor list shows 12 rows at a time, however many descriptors there are, in
    // the box's text colour.
    void descriptorListOpensTwelveRowsHigh() {
        showWindow();
        QComboBox* box = window()->descriptorChoice;
        // The fixture's 12 descriptors would fit exactly and prove no limit, so rows up to Z59 are
        // added. They exist in the box only, not in the folder, and must not be chosen.
        for (int i = box->count(); i < 60; ++i)
            box->addItem(QString("Z%1").arg(i));
        box->showPopup();
        QAbstractItemView* view = box->view();
        QVERIFY(QTest::qWaitFor([&] { return view->isVisible(); }));
        const int rowHeight = view->sizeHintForRow(0);
        // Integer division drops a partly visible row. All values are taken while the list is open
        // and compared after hidePopup, so a failing comparison does not leave the popup standing.
        const int rows = view->viewport()->height() / rowHeight;
        const QColor text = view->palette().color(QPalette::Text);
        box->hidePopup();
        QCOMPARE(rows, 12);
        QCOMPARE(text, QColor(0, 64, 128));
    }

    void layout() {
        showWindow();
        // Drawn at its smallest size, and free to grow.
        QCOMPARE(window()->size(), QSize(570, 508));
        QCOMPARE(window()->minimumSize(), QSize(570, 508));
        QCOMPARE(window()->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
        QVERIFY(window()->windowFlags() & Qt::WindowMaximizeButtonHint);
        QVERIFY(window()->windowFlags() & Qt::WindowMinimizeButtonHint);
        QCOMPARE(window()->palette().color(QPalette::Window), QColor(Qt::white));

        // geometry() is relative to the parent widget. The full name label at (8, 5) lies in the
        // descriptor panel at (176, 8), which puts it at (184, 13) in the window. The back button
        // ends at 481 + 27 = 508, the window's lower edge.
        const QList<std::pair<QWidget*, QRect>> places{
            {window()->descriptorChoice, {16, 32, 154, 21}},
            {window()->descriptorPanel, {176, 8, 379, 72}},
            {window()->fullNameLabel, {8, 5, 360, 35}},
            {window()->entropyLabel, {8, 48, 354, 14}},
            {window()->entropyChoice, {491, 88, 64, 21}},
            {window()->positiveChoice, {106, 136, 64, 21}},
            {window()->uncorrelatedChoice, {296, 136, 64, 21}},
            {window()->negativeChoice, {491, 136, 64, 21}},
            {window()->positiveList, {16, 168, 155, 304}},
            {window()->uncorrelatedList, {208, 168, 155, 304}},
            {window()->negativeList, {400, 168, 155, 304}},
            {window()->backButton, {0, 481, 570, 27}},
        };
        for (const auto& [widget, rect] : places)
            QCOMPARE(widget->geometry(), rect);
        // Captions keep their place and size, and grow rather than cut their text.
        const QList<std::pair<QLabel*, QRect>> captions{
            {window()->descriptorCaption, {16, 8, 105, 16}},
            {window()->thresholdsCaption, {248, 95, 139, 15}},
            {window()->positiveCaption, {16, 143, 71, 14}},
            {window()->uncorrelatedCaption, {208, 143, 79, 14}},
            {window()->negativeCaption, {400, 143, 71, 14}},
            {window()->listsHeading, {18, 112, 143, 15}},
            {window()->entropyThresholdCaption, {400, 95, 80, 14}},
        };
        for (const auto& [label, rect] : captions) {
            QCOMPARE(label->pos(), rect.topLeft());
            QVERIFY(label->width() >= rect.width() && label->height() >= rect.height());
            QVERIFY(label->width() >= label->sizeHint().width());
        }
        // The font is set in pixels, not points, so the fixed places above do not depend on the
        // screen's resolution.
        QCOMPARE(window()->font().pixelSize(), 11);
        QCOMPARE(window()->fullNameLabel->parentWidget(), window()->descriptorPanel);
        QVERIFY(window()->fullNameLabel->wordWrap());

        QCOMPARE(window()->descriptorCaption->text(), QString("Select descriptor :"));
        QCOMPARE(window()->descriptorCaption->font().pixelSize(), 12);
        QVERIFY(window()->descriptorCaption->font().bold());
        QCOMPARE(window()->descriptorCaption->palette().color(QPalette::WindowText),
                 QColor(128, 0, 0));
        QCOMPARE(window()->thresholdsCaption->text(), QString("Show descriptors with ..."));
        QCOMPARE(window()->listsHeading->text(), QString("List of descriptors with ..."));
        for (QLabel* label : {window()->thresholdsCaption, window()->listsHeading}) {
            QCOMPARE(label->font().pixelSize(), 11);
            QVERIFY(label->font().bold());
            QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0, 128, 0));
        }
        QCOMPARE(window()->positiveCaption->text(), QString("correlation =>"));
        QCOMPARE(window()->uncorrelatedCaption->text(), QString("|correlation| <="));
        QCOMPARE(window()->negativeCaption->text(), QString("correlation <="));
        QCOMPARE(window()->entropyThresholdCaption->text(), QString("std. entropy =>"));
        QCOMPARE(window()->fullNameLabel->palette().color(QPalette::WindowText), QColor(0, 0, 128));
        QCOMPARE(window()->entropyLabel->palette().color(QPalette::WindowText), QColor(0, 0, 128));
        QCOMPARE(window()->descriptorChoice->palette().color(QPalette::Text), QColor(0, 64, 128));
        QCOMPARE(window()->descriptorChoice->maxVisibleItems(), 12);
        QCOMPARE(window()->backButton->text(), QString("&Back"));
        for (QListWidget* list : lists()) {
            // The hint comes first; the count follows on a line of its own.
            QCOMPARE(list->toolTip().section('\n', 0, 0),
                     QString("Double Click to see descriptor detail"));
            // The lines arrive in the order of the core. A sorting widget would order them as text
            // instead.
            QVERIFY(!list->isSortingEnabled());
        }

        QCOMPARE(window()->focusWidget(), window()->backButton);
        // The search field and the button under the descriptor box follow it.
        const QList<QWidget*> tabOrder{
            window()->backButton,     window()->positiveList,     window()->uncorrelatedList,
            window()->negativeList,   window()->descriptorChoice, window()->descriptorFinder,
            chosenSetButton(),        window()->positiveChoice,   window()->uncorrelatedChoice,
            window()->negativeChoice, window()->entropyChoice};
        // Follows Qt's focus chain from the back button and keeps the widgets that Tab stops at.
        // The chain is a ring: if one expected widget were missing, the walk would come round to
        // the back button again, so the loop still ends and the comparison fails.
        QList<QWidget*> chain;
        for (QWidget* w = window()->backButton; chain.size() < tabOrder.size();
             w = w->nextInFocusChain())
            if (w->focusPolicy() & Qt::TabFocus)
                chain << w;
        QCOMPARE(chain, tabOrder);
    }

    // Every line of a list is as wide as its text, and scrolling reaches the end of the widest.
    static bool linesAreWhole(const ResultListBox* list, QString& cut) {
        // Qt Test runs only slots that return void and take no parameters, so this helper can
        // stand among the tests. On failure, cut tells the caller what was wrong.
        const QFontMetrics metrics(list->font());
        int widest = 0;
        for (int row = 0; row < list->count(); ++row) {
            const QString text = list->item(row)->text();
            widest = std::max(widest, metrics.horizontalAdvance(text));
            // The row's rectangle is the space the text is drawn in; narrower than the text's
            // advance, it would cut the line even after scrolling.
            if (list->visualRect(list->model()->index(row, 0)).width() <
                metrics.horizontalAdvance(text)) {
                cut = text;
                return false;
            }
        }
        cut = "scrolling stops short";
        // The rightmost visible pixel is the largest scroll position plus the viewport's width.
        // With a viewport of 150 and a widest line of 400, the scroll bar must reach at least 250.
        return list->horizontalScrollBar()->maximum() + list->viewport()->width() >= widest;
    }

    // Lines longer than the first were cut with "..." and scrolling never showed their end.
    void longLinesAreReadableInFull() {
        DataFolder data = SelectionFixture();
        // X3 is the last line of X0's positive list, behind short ones, so a width taken from the
        // first line would be too small for it.
        data.descriptors[3].symbol = "AUTOCORR2D_1_WITH_A_SYMBOL_FAR_LONGER_THAN_THE_LIST_IS_WIDE";
        showWindow(data);
        QString cut;
        QVERIFY2(linesAreWhole(window()->positiveList, cut), qPrintable(cut));
        // Confirms that the long symbol really runs past the box; otherwise the check before it
        // would have proved little.
        QVERIFY(window()->positiveList->horizontalScrollBar()->maximum() > 0);

        // The bundled data's many "AUTOCORR2D_..." lines, through refills.
        window()->close();
        showWindow(ReadDataFolder(TESSALY_SAMPLE_DATA, MatrixKind::Mean));
        for (int d = 0; d < window()->descriptorChoice->count(); d += 7) {
            // Setting the index from code runs no handler, as choicesFromCodeRunNoHandler shows.
            // The activated signal is therefore sent by hand to refill the lists.
            window()->descriptorChoice->setCurrentIndex(d);
            emit window()->descriptorChoice->activated(d);
            // Lets the lists finish pending layout, on which the row rectangles and the scroll
            // range measured next depend.
            QApplication::processEvents();
            for (QListWidget* list : lists())
                QVERIFY2(linesAreWhole(static_cast<ResultListBox*>(list), cut),
                         qPrintable(QString("descriptor %1: %2").arg(d).arg(cut)));
        }
    }

    // The described size is the smallest; a larger window gives the lists the room and the
    // controls above a list move with it.
    void growingGivesTheListsTheRoom() {
        showWindow();
        window()->resize(570 + 300, 508 + 100);
        QTRY_COMPARE(window()->size(), QSize(870, 608));
        // The extra 300 pixels are shared equally: each list grows from 155 to 255, the second
        // starts at 208 + 100 = 308 and the third at 400 + 200 = 600. The boxes above them shift
        // by the same 100 or 200. The panel takes all 300, and the height gained goes to the
        // lists.
        const QList<std::pair<QWidget*, QRect>> places{
            {window()->positiveList, {16, 168, 255, 404}},
            {window()->uncorrelatedList, {308, 168, 255, 404}},
            {window()->negativeList, {600, 168, 255, 404}},
            {window()->positiveChoice, {106, 136, 64, 21}},
            {window()->uncorrelatedChoice, {396, 136, 64, 21}},
            {window()->negativeChoice, {691, 136, 64, 21}},
            {window()->entropyChoice, {691, 88, 64, 21}},
            {window()->descriptorChoice, {16, 32, 154, 21}},
            {window()->descriptorPanel, {176, 8, 679, 72}},
            {window()->backButton, {0, 581, 870, 27}},
        };
        for (const auto& [widget, rect] : places)
            QCOMPARE(widget->geometry(), rect);
        QCOMPARE(window()->negativeCaption->pos(), QPoint(600, 143));

        // A size below the minimum is raised to 570 by 508, and the controls must return exactly
        // to their first places, with no remainder from the growth.
        window()->resize(400, 300);
        QTRY_COMPARE(window()->size(), QSize(570, 508));
        QCOMPARE(window()->negativeList->geometry(), QRect(400, 168, 155, 304));
        QCOMPARE(window()->backButton->geometry(), QRect(0, 481, 570, 27));
    }

    // Each list says how many of the other descriptors it holds, inside its own bottom edge.
    void listsShowTheirCounts() {
        showWindow();
        // Eleven is the twelve descriptors less the chosen one. The counts 4, 4 and 2 are the
        // lengths of the three default lists. At entropy 0.0 the text has no entropy part.
        const QStringList counts{"4 of 11 pass correlation >= 0.90",
                                 "4 of 11 pass |correlation| <= 0.10",
                                 "2 of 11 pass correlation <= -0.90"};
        for (qsizetype k = 0; k < 3; ++k) {
            ResultListBox* list = static_cast<ResultListBox*>(lists()[k]);
            QCOMPARE(list->countLabel->text(), counts[k]);
            QCOMPARE(list->toolTip(), "Double Click to see descriptor detail\n" + counts[k]);
            QVERIFY(list->countLabel->isVisible());
            // Within the list's frame, under its lines, clear of every other control.
            const QRect label(list->countLabel->mapTo(window(), QPoint(0, 0)),
                              list->countLabel->size());
            QVERIFY(list->geometry().contains(label));
            // The viewport's rectangle is in the list's coordinates, so its lower edge is mapped
            // to the window before it is compared with the label, which was mapped likewise.
            QVERIFY(label.top() >
                    list->mapTo(window(), list->viewport()->geometry().bottomLeft()).y());
            QVERIFY(!label.intersects(window()->backButton->geometry()));
        }
        // Nothing reaches -1.00, since the strongest negative value is -0.950; an empty list must
        // still state its count. The entropy of 0.3 chosen next removes one of the four positive
        // lines and adds its own part to each text.
        QVERIFY(ChooseItem(window()->negativeChoice, 0));
        QVERIFY(ChooseItem(window()->entropyChoice, 3));
        // Too long for the box at its drawn size: shortened so that it fits, whole in the
        // tooltip and in what a screen reader is told.
        const auto whole = [](ResultListBox* list) {
            // A label that does not fit yields a message, so that the comparison fails with a
            // readable reason. Otherwise the full count is returned from the tooltip, everything
            // after its first line, because the label itself may be shortened.
            QLabel* count = list->countLabel;
            if (count->fontMetrics().horizontalAdvance(count->text()) > count->width())
                return QString("does not fit: ") + count->text();
            return list->toolTip().section('\n', 1);
        };
        QCOMPARE(whole(window()->negativeList),
                 QString("0 of 11 pass correlation <= -1.00, std. entropy >= 0.3"));
        QCOMPARE(whole(window()->positiveList),
                 QString("3 of 11 pass correlation >= 0.90, std. entropy >= 0.3"));
        QCOMPARE(window()->positiveList->accessibleDescription(),
                 QString("3 of 11 pass correlation >= 0.90, std. entropy >= 0.3"));
        // Shortening may take the end of the text but must leave the numbers at its start.
        QVERIFY(window()->positiveList->countLabel->text().startsWith("3 of 11 pass"));
    }

    // A line's tooltip holds its whole text and the descriptor's full name, then the hint.
    void aLinesTooltipHoldsItWholeWithTheFullName() {
        showWindow();
        ResultListBox* list = window()->positiveList;
        QVERIFY(list->count() > 0);
        const QRect line = list->visualRect(list->model()->index(0, 0));
        // The help event is sent to the viewport, because Qt's item views handle tooltips there
        // and look up the line from the position in viewport coordinates.
        QHelpEvent help(QEvent::ToolTip, line.center(),
                        list->viewport()->mapToGlobal(line.center()));
        QApplication::sendEvent(list->viewport(), &help);
        // The symbol is what follows the last blank: "  0.990  -  X9" gives X9. The tooltip then
        // reads "0.990  -  X9", "Full name of X9", the hint and the count, each on its own line.
        const QString symbol = list->item(0)->text().section(' ', -1);
        QTRY_COMPARE(QToolTip::text(), list->item(0)->text().trimmed() + "\nFull name of " +
                                           symbol + "\nDouble Click to see descriptor detail\n" +
                                           list->countLabel->text());
    }

    // Ctrl+C and the menu copy the selected line or every line, as text and as TSV; the whole
    // list is saved as TSV to the file the user names.
    void listsAreCopiedAndSaved() {
        showWindow();
        ResultListBox* list = window()->negativeList;
        ResultListActions* actions = window()->ListActions(ResultKind::Negative);
        QClipboard* clipboard = QApplication::clipboard();
        const QString header = "symbol\tcorrelation\tentropy\tname\n";
        // The TSV holds four decimals where the list shows three, and adds the entropy and full
        // name, which the list's lines lack.
        const QString x8 = "X8\t-0.9500\t0.2000\tFull name of X8\n";
        const QString x7 = "X7\t-0.9000\t0.5000\tFull name of X7\n";

        list->setFocus();
        // With nothing selected, Ctrl+C takes every line.
        list->clearSelection();
        QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(clipboard->text(), QString(" -0.950  -  X8\n -0.900  -  X7\n"));
        // The same copy also offers the lines as TSV under a type of its own, beside the plain
        // text.
        QCOMPARE(QString::fromUtf8(clipboard->mimeData()->data("text/tab-separated-values")),
                 header + x8 + x7);

        list->setCurrentRow(1);
        QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(clipboard->text(), QString(" -0.900  -  X7\n"));
        // Here the TSV is itself the plain text, and only for the selected X7. The copyAll after
        // it ignores that selection and takes both lines.
        actions->copyTsv->trigger();
        QCOMPARE(clipboard->text(), header + x7);
        actions->copyAll->trigger();
        QCOMPARE(clipboard->text(), QString(" -0.950  -  X8\n -0.900  -  X7\n"));

        TempDir folder;
        // Answers for the three saves below, in order: a file that can be written, a cancelled
        // prompt, and a path in a folder that does not exist.
        run_.prompts.files = {QString::fromStdString(folder.file("negative.tsv")), std::nullopt,
                              QString::fromStdString(folder.folder() + "missing/x.tsv")};
        actions->saveList->trigger();
        // Compares the complete record of suggestions, so it also requires that none was left from
        // before. The name is made of the chosen descriptor and the kind of list.
        QCOMPARE(run_.prompts.saveSuggestions, QStringList{"X0-negative.tsv"});
        // Comment lines say where the list came from: folder, matrix, thresholds, date.
        const QStringList saved =
            QString::fromStdString(folder.read("negative.tsv")).split('\n').mid(0, 5);
        QCOMPARE(saved.mid(0, 4),
                 (QStringList{
                     "# Tessaly negative list of X0",
                     "# data folder: " + QString::fromStdString(window()->CurrentFolder().folder),
                     "# matrix: MEAN", "# thresholds: 2 of 11 pass correlation <= -0.90"}));
        // The fifth line has 11 characters before its date. The date changes with each run, so it
        // is only checked for being valid ISO.
        QVERIFY(QDateTime::fromString(saved[4].mid(11), Qt::ISODate).isValid());
        // Everything after the five comment lines must equal the TSV that copying gave.
        QCOMPARE(QString::fromStdString(folder.read("negative.tsv")).section('\n', 5),
                 header + x8 + x7);
        actions->saveList->trigger(); // cancelled: nothing written, nothing said
        QVERIFY(run_.prompts.errors.isEmpty());
        actions->saveList->trigger();
        QCOMPARE(run_.prompts.errors,
                 QStringList{"Unable to create file \"" + QString::fromStdString(folder.folder()) +
                             "missing/x.tsv\" (No such file or directory)"});
        // This error was provoked on purpose, so it is removed from the record that later tests
        // share.
        run_.prompts.errors.clear();
        // Copy, copy as TSV, copy all, a separator and save; then the chosen set's entries.
        const QList<QAction*> entries = actions->menu->actions();
        // At least five, not exactly: further entries may follow, and only the first five are
        // fixed here.
        QVERIFY(entries.size() >= 5);
        QCOMPARE(entries.mid(0, 5),
                 (QList<QAction*>{actions->copyLines, actions->copyTsv, actions->copyAll,
                                  entries[3], actions->saveList}));
        QVERIFY(entries[3]->isSeparator());
    }

    // The finder takes a part of a symbol or of a full name; the type-ahead keeps its own test.
    void findingByAPartOfTheNameChoosesTheDescriptor() {
        DataFolder data = SelectionFixture();
        // The word stands in the middle of the name and in lower case, while the test types
        // capitals, so a single offer proves that neither position nor case matters. No symbol of
        // the fixture contains it.
        data.descriptors[7].fullName = "Moran autocorrelation of lag 2";
        showWindow(data);
        DescriptorFinder* finder = window()->descriptorFinder;
        finder->setFocus();
        QTest::keyClicks(finder, "AUTOCORR");
        QCOMPARE(finder->Completer()->completionCount(), 1);
        QTest::keyClick(finder, Qt::Key_Return);
        QCOMPARE(window()->descriptorChoice->currentIndex(), 7);
        QCOMPARE(window()->fullNameLabel->text(), QString("Moran autocorrelation of lag 2"));
        QCOMPARE(LineTexts(window()->positiveList),
                 coreLines(window()->CurrentFolder(), ResultKind::Positive, 7, "0.90", "0.0"));

        // A part of a symbol, through the offered list.
        finder->clear();
        QTest::keyClicks(finder, "x1");
        QCOMPARE(finder->Completer()->completionCount(), 3); // X1, X10, X11
        QAbstractItemView* offers = finder->Completer()->popup();
        QTRY_VERIFY(offers->isVisible());
        // The popup shows the completion model, so the index must come from there: row 2 among the
        // three offers is X11, which is row 11 in the descriptor box.
        offers->setCurrentIndex(finder->Completer()->completionModel()->index(2, 0));
        QTest::keyClick(offers, Qt::Key_Return);
        QCOMPARE(window()->descriptorChoice->currentIndex(), 11);
        QCOMPARE(window()->fullNameLabel->text(), QString("Full name of X11"));

        // Nothing found, nothing changes.
        finder->clear();
        // Return with no offers must leave the earlier choice, row 11, in place.
        QTest::keyClicks(finder, "no such");
        QTest::keyClick(finder, Qt::Key_Return);
        QCOMPARE(window()->descriptorChoice->currentIndex(), 11);
    }

    // A line running past the list's edge ends in "..." inside the box instead of being cut
    // through a character, so the symbol shown is never another one.
    void aLineCutAtTheEdgeEndsInAnEllipsis() {
        DataFolder data = SelectionFixture();
        // X4 is the first line of X0's uncorrelated list, which is why the test looks at row 0.
        data.descriptors[4].symbol = "AUTOCORR2D_150_WEIGHTED_BY_MASS";
        showWindow(data);
        ResultListBox* list = window()->uncorrelatedList;
        // The item keeps the whole symbol; only the drawing is shortened, so copying and tooltips
        // are not affected.
        QVERIFY(LineTexts(list).first().endsWith("AUTOCORR2D_150_WEIGHTED_BY_MASS"));
        QWidget* lines = list->viewport();
        const QRect line = list->visualRect(list->model()->index(0, 0));
        // Makes sure the line reaches past the visible part; a line that fits would leave the edge
        // blank anyway.
        QVERIFY(line.right() >= lines->width());
        const QImage shown = lines->grab().toImage();
        // The lower right corner lies below the few lines of this list, so its pixel gives the
        // plain background colour.
        const QColor background = shown.pixelColor(lines->width() - 1, lines->height() - 1);
        // Checks the last two pixel columns over the line's full height. A character cut through
        // at the edge would leave ink there, whereas an ellipsis ends before it.
        for (int x = lines->width() - 2; x < lines->width(); ++x)
            for (int y = line.top(); y <= line.bottom(); ++y)
                QCOMPARE(shown.pixelColor(x, y), background);
    }

    // A long full name keeps the whole lines the panel holds, the last one ending in "...",
    // and its tooltip the whole name; a wider window shows more of it.
    void aLongFullNameShowsWholeLines() {
        DataFolder data = SelectionFixture();
        const QString longName =
            "Moreau-Broto autocorrelation of the topological structure weighted by the atomic "
            "masses, the Sanderson electronegativities and the polarizabilities, at lag 150, "
            "summed over all pairs of heavy atoms of the molecule and then divided by the "
            "number of those pairs";
        data.descriptors[0].fullName = longName.toStdString();
        showWindow(data);
        QLabel* name = window()->fullNameLabel;
        // True when the wrapped text fits the label and leaves less than one line unused. With a
        // height of 35 and a line spacing of 14, the text must need more than 21 and at most 35,
        // so two lines of 28 pass and one line does not. The 1000 is just room for wrapping.
        const auto fits = [name] {
            const QFontMetrics metrics = name->fontMetrics();
            const int needed =
                metrics
                    .boundingRect(QRect(0, 0, name->width(), 1000), Qt::TextWordWrap, name->text())
                    .height();
            return needed <= name->height() && needed > name->height() - metrics.lineSpacing();
        };
        // The shortened text ends in the single ellipsis character U+2026, not in three dots.
        QVERIFY(name->text().endsWith(QChar(0x2026)));
        QVERIFY(fits());
        QCOMPARE(name->toolTip(), longName);
        const qsizetype shown = name->text().size();
        // The panel takes all the added width, so the same two rules let more of the name in.
        // Going back to the first size must give the first length again, which fails if the text
        // were shortened from an already shortened one.
        window()->resize(window()->width() + 300, window()->height());
        QTRY_VERIFY(name->text().size() > shown);
        window()->resize(kCorrelationWindowSize);
        QTRY_COMPARE(name->text().size(), shown);
    }

    // An offer taken by keyboard, Down then Return, chooses the descriptor at the first Return,
    // as the lists and the labels show, whether the open list or the field gets the Return.
    void anOfferTakenByKeyboardChoosesAtOnce_data() {
        QTest::addColumn<bool>("toTheField");
        QTest::newRow("Return in the list") << false;
        QTest::newRow("Return in the field") << true;
    }
    void anOfferTakenByKeyboardChoosesAtOnce() {
        QFETCH(bool, toTheField);
        showWindow();
        // Key presses and the completer's popup depend on focus, so the window is made the active
        // one before the field gets it.
        QApplication::setActiveWindow(window());
        DescriptorFinder* finder = window()->descriptorFinder;
        finder->setFocus();
        QTest::keyClicks(finder, "x1");
        QAbstractItemView* offers = finder->Completer()->popup();
        QTRY_VERIFY(offers->isVisible());
        // The first Down marks X1, the second X10, and the field already shows the marked offer
        // although nothing is chosen yet.
        QTest::keyClick(offers, Qt::Key_Down);
        QTest::keyClick(offers, Qt::Key_Down);
        QCOMPARE(finder->text(), QString("X10 - Full name of X10"));
        // Casting one side to QWidget gives both branches of the choice a common type. Either
        // receiver must take the offer at this one Return, without a second.
        QTest::keyClick(toTheField ? static_cast<QWidget*>(finder) : offers, Qt::Key_Return);
        QCOMPARE(window()->descriptorChoice->currentIndex(), 10);
        QCOMPARE(window()->fullNameLabel->text(), QString("Full name of X10"));
        QCOMPARE(LineTexts(window()->positiveList),
                 coreLines(window()->CurrentFolder(), ResultKind::Positive, 10, "0.90", "0.0"));
        QVERIFY(!offers->isVisible());
    }

    void returnOnBackReturnsToMain() {
        showWindow();
        QApplication::setActiveWindow(window());
        window()->backButton->setFocus();
        // A Qt push button usually answers to Space alone; Return works only where it is provided
        // for, so it has a test of its own.
        QTest::keyClick(window()->backButton, Qt::Key_Return);
        QTRY_VERIFY(!window()->isVisible());
        QVERIFY(run_.viewer->Main().isVisible());
    }

    // Every showing puts the window's frame in the middle of the screen: it never creeps down.
    void everyShowingIsCentred() {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // Three rounds, because a shift by the height of the title bar at each showing would add
        // up and soon exceed the tolerance.
        for (int showing = 0; showing < 3; ++showing) {
            showWindow();
            const QRect frame = window()->frameGeometry();
            // Halving an odd width or height rounds, so the two centres may differ by one pixel.
            // The frame is measured with its title bar, against the screen area left free by
            // panels.
            QVERIFY2(qAbs(frame.center().x() - area.center().x()) <= 1 &&
                         qAbs(frame.center().y() - area.center().y()) <= 1,
                     qPrintable(QString("showing %1: frame %2,%3 %4x%5")
                                    .arg(showing)
                                    .arg(frame.x())
                                    .arg(frame.y())
                                    .arg(frame.width())
                                    .arg(frame.height())));
            QTest::mouseClick(window()->backButton, Qt::LeftButton);
            QTRY_VERIFY(!window()->isVisible());
        }
    }
};

// The class with Q_OBJECT is defined in this source file, so the code that moc generates for it
// has to be included here, after the class.
TESSALY_OFFSCREEN_TEST_MAIN(TestCorrelationWindow)
#include "test_correlation_window.moc"
