#include "analysis/selection.h"
#include "analysis/selectionfixture.h"
#include "app/sharedstate.h"
#include "data/dataset_loader.h"
#include "ui/Unit1.h"
#include "ui/ViewDesc.h"
#include "ui/correlation.h"
#include "ui/resultlist.h"
#include "ui/searchcombo.h"
#include "ui/windows.h"
#include "widget_driver.h"

#include <QLabel>
#include <QPushButton>

namespace {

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
const QStringList kDefaultUncorrelated{"  0.050  -  X4", "  0.050  -  X10", " -0.050  -  X6",
                                       " -0.100  -  X5"};
const QStringList kDefaultNegative{" -0.950  -  X8", " -0.900  -  X7"};

// What the core lists for these inputs (this overwrites the selection state).
QStringList CoreLines(std::int32_t kind, int index, const QString& threshold,
                      const QString& entropy) {
    ComputeSelection(index, kind, ReadSingle(entropy.toStdString()),
                     ReadSingle(threshold.toStdString()));
    QStringList lines;
    for (const std::string& line : BuildResultList(kind, index))
        lines << QString::fromStdString(line);
    return lines;
}

} // namespace

class TestCorrelationWindow : public QObject {
    Q_OBJECT

    TestPrompts prompts_; // installed for the whole test class

    TfrmCorrelation* window() { return frmCorrelation; }

    void showWindow() {
        window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(window()));
    }

    QList<QListWidget*> lists() {
        return {window()->List_CorrPos, window()->List_NoCorr, window()->List_CorrNeg};
    }

    QComboBox* threshold(std::int32_t kind) {
        return kind == 1   ? window()->Combo_CorrPos
               : kind == 2 ? window()->Combo_NoCorr
                           : window()->Combo_CorrNeg;
    }

private slots:
    void initTestCase() {
        QuietOffscreenWarnings();
        Main = new TMain;
        frmCorrelation = new TfrmCorrelation;
        frmViewDesc = new TfrmViewDesc;
    }

    void cleanupTestCase() {
        delete frmViewDesc;
        delete frmCorrelation;
        delete Main;
        frmViewDesc = nullptr;
        frmCorrelation = nullptr;
        Main = nullptr;
    }

    void init() {
        LoadSelectionFixture(2);
        prompts_.failures.clear();
    }

    void cleanup() {
        QVERIFY2(prompts_.failures.isEmpty(), qPrintable(prompts_.failures.join('\n')));
        frmViewDesc->hide();
        frmCorrelation->hide();
        static_cast<QWidget*>(Main)->hide();
    }

    void showingFillsEverythingFromTheSharedState() {
        showWindow();
        QCOMPARE(window()->windowTitle(), QString("Tessaly for MEAN matrix"));
        QCOMPARE(ItemTexts(window()->Combo_CorrPos), kPositiveItems);
        QCOMPARE(ItemTexts(window()->Combo_NoCorr), kUncorrelatedItems);
        QCOMPARE(ItemTexts(window()->Combo_CorrNeg), kNegativeItems);
        QCOMPARE(ItemTexts(window()->Combo_Entropy), kEntropyItems);
        QCOMPARE(window()->Combo_CorrPos->currentText(), QString("0.90"));
        QCOMPARE(window()->Combo_NoCorr->currentText(), QString("0.10"));
        QCOMPARE(window()->Combo_CorrNeg->currentText(), QString("-0.90"));
        QCOMPARE(window()->Combo_Entropy->currentText(), QString("0.0"));

        QCOMPARE(window()->Combo_Desc->count(), 12);
        QCOMPARE(window()->Combo_Desc->itemText(11), QString("X11"));
        QCOMPARE(window()->Combo_Desc->currentIndex(), 0);
        QCOMPARE(window()->Label6->text(), QString("Full name of X0"));
        QCOMPARE(window()->Label9->text(), QString("Entropy =   0.500"));

        QCOMPARE(LineTexts(window()->List_CorrPos), kDefaultPositive);
        QCOMPARE(LineTexts(window()->List_NoCorr), kDefaultUncorrelated);
        QCOMPARE(LineTexts(window()->List_CorrNeg), kDefaultNegative);
        // Kinds run 1, 2, 3, so the last threshold stored is the negative one.
        QCOMPARE(SelectedIndex, 0);
        QCOMPARE(EntropyThreshold, 0.0f);
        QCOMPARE(CorrThreshold, ReadSingle("-0.90"));
    }

    // Choices made before are forgotten, and a new load (new records, another matrix) shows.
    void everyShowingStartsAgain() {
        showWindow();
        QVERIFY(ChooseItem(window()->Combo_Desc, 2));
        QVERIFY(ChooseItem(window()->Combo_CorrPos, 7));
        QVERIFY(ChooseItem(window()->Combo_NoCorr, 7));
        QVERIFY(ChooseItem(window()->Combo_CorrNeg, 7));
        QVERIFY(ChooseItem(window()->Combo_Entropy, 5));
        QTest::mouseClick(window()->Butt_Back, Qt::LeftButton);
        QTRY_VERIFY(!window()->isVisible());

        MatrixKind = 3;
        Descriptors[1].SetSymbol("Y1");
        Descriptors.pop_back();
        Correlations.pop_back();
        DescriptorCount = 11;
        showWindow();
        QCOMPARE(window()->windowTitle(), QString("Tessaly for MAX matrix"));
        QCOMPARE(window()->Combo_Desc->count(), 11);
        QCOMPARE(window()->Combo_Desc->currentIndex(), 0);
        QCOMPARE(window()->Combo_Desc->itemText(1), QString("Y1"));
        QCOMPARE(window()->Combo_CorrPos->currentText(), QString("0.90"));
        QCOMPARE(window()->Combo_NoCorr->currentText(), QString("0.10"));
        QCOMPARE(window()->Combo_CorrNeg->currentText(), QString("-0.90"));
        QCOMPARE(window()->Combo_Entropy->currentText(), QString("0.0"));
        QCOMPARE(window()->Label6->text(), QString("Full name of X0"));
        QCOMPARE(
            LineTexts(window()->List_CorrPos),
            (QStringList{"  0.990  -  X9", "  0.950  -  X2", "  0.900  -  Y1", "  0.900  -  X3"}));
        QCOMPARE(LineTexts(window()->List_CorrNeg), kDefaultNegative);

        window()->close();
        MatrixKind = 1;
        showWindow();
        QCOMPARE(window()->windowTitle(), QString("Tessaly for MIN matrix"));
    }

    void changesRefillTheirLists_data() {
        QTest::addColumn<int>("box");
        QTest::addColumn<int>("row");
        QTest::addColumn<QList<bool>>("refilled");
        QTest::addColumn<bool>("labelsFollow");
        QTest::newRow("descriptor") << 0 << 2 << QList<bool>{true, true, true} << true;
        QTest::newRow("entropy") << 1 << 5 << QList<bool>{true, true, true} << false;
        QTest::newRow("positive") << 2 << 7 << QList<bool>{true, false, false} << false;
        QTest::newRow("uncorrelated") << 3 << 7 << QList<bool>{false, true, false} << false;
        QTest::newRow("negative") << 4 << 7 << QList<bool>{false, false, true} << false;
    }

    // After the matrix changes under the shown lists, a choice refills exactly its kinds.
    void changesRefillTheirLists() {
        QFETCH(int, box);
        QFETCH(int, row);
        QFETCH(QList<bool>, refilled);
        QFETCH(bool, labelsFollow);
        showWindow();
        QList<QStringList> before;
        for (QListWidget* list : lists())
            before << LineTexts(list);
        Correlations[1][0] = 0.0f;
        Correlations[4][0] = 0.99f;
        Correlations[6][0] = -0.99f;
        Descriptors[0].SetFullName("Renamed");

        QComboBox* boxes[] = {window()->Combo_Desc, window()->Combo_Entropy,
                              window()->Combo_CorrPos, window()->Combo_NoCorr,
                              window()->Combo_CorrNeg};
        QVERIFY(ChooseItem(boxes[box], row));

        const int index = window()->Combo_Desc->currentIndex();
        const QString entropy = window()->Combo_Entropy->currentText();
        QList<QStringList> after;
        for (QListWidget* list : lists())
            after << LineTexts(list);
        QCOMPARE(SelectedIndex, index);
        QCOMPARE(EntropyThreshold, ReadSingle(entropy.toStdString()));
        for (std::int32_t kind = 1; kind <= 3; ++kind) {
            if (refilled[kind - 1]) {
                QCOMPARE(after[kind - 1],
                         CoreLines(kind, index, threshold(kind)->currentText(), entropy));
                QVERIFY(after[kind - 1] != before[kind - 1]);
            } else {
                QCOMPARE(after[kind - 1], before[kind - 1]);
            }
        }
        QCOMPARE(window()->Label6->text(),
                 labelsFollow ? QString("Full name of X2") : QString("Full name of X0"));
        QCOMPARE(window()->Label9->text(),
                 labelsFollow ? QString("Entropy =   0.300") : QString("Entropy =   0.500"));
    }

    void choicesFromCodeRunNoHandler() {
        showWindow();
        Correlations[1][0] = 0.0f;
        Correlations[4][0] = 0.99f;
        Correlations[6][0] = -0.99f;
        for (QComboBox* box :
             {static_cast<QComboBox*>(window()->Combo_Desc), window()->Combo_Entropy,
              window()->Combo_CorrPos, window()->Combo_NoCorr, window()->Combo_CorrNeg})
            box->setCurrentIndex(box->count() - 1);
        QTest::qWait(50);
        QCOMPARE(SelectedIndex, 0);
        QCOMPARE(window()->Label6->text(), QString("Full name of X0"));
        QCOMPARE(LineTexts(window()->List_CorrPos), kDefaultPositive);
        QCOMPARE(LineTexts(window()->List_NoCorr), kDefaultUncorrelated);
        QCOMPARE(LineTexts(window()->List_CorrNeg), kDefaultNegative);
    }

    // Searching starts at the top whatever is chosen, ignores case and extends with quick keys.
    void typingPicksTheFirstMatchingSymbol() {
        showWindow();
        TSearchComboBox* box = window()->Combo_Desc;
        box->setFocus();
        const int pause = QApplication::keyboardInputInterval() + 100;

        QTest::keyClicks(box, "x1");
        QCOMPARE(box->currentIndex(), 1);
        QCOMPARE(SelectedIndex, 1);
        QCOMPARE(window()->Label6->text(), QString("Full name of X1"));
        QCOMPARE(LineTexts(window()->List_CorrPos), CoreLines(1, 1, "0.90", "0.0"));

        QTest::keyClicks(box, "1");
        QCOMPARE(box->currentIndex(), 11);
        QCOMPARE(SelectedIndex, 11);

        QTest::qWait(pause);
        QVERIFY(ChooseItem(box, 5));
        QTest::qWait(pause);
        QTest::keyClicks(box, "X");
        QCOMPARE(box->currentIndex(), 0);
        QCOMPARE(SelectedIndex, 0);

        QTest::qWait(pause);
        QTest::keyClicks(box, "q");
        QCOMPARE(box->currentIndex(), 0);
    }

    void backAndCloseReturnToMain() {
        QWidget* main = Main;
        for (bool byButton : {true, false}) {
            main->hide();
            showWindow();
            frmViewDesc->show();
            QVERIFY(QTest::qWaitForWindowExposed(frmViewDesc));
            if (byButton)
                QTest::mouseClick(window()->Butt_Back, Qt::LeftButton);
            else
                QVERIFY(window()->close());
            QTRY_VERIFY(!window()->isVisible());
            QVERIFY(!frmViewDesc->isVisible());
            QVERIFY(main->isVisible());
        }
        // Without a main window closing still hides both.
        Main = nullptr;
        showWindow();
        QVERIFY(window()->close());
        QVERIFY(!window()->isVisible());
        Main = static_cast<TMain*>(main);
    }

    // Not reachable through a load, which refuses an empty descriptor list; still nothing fails.
    void anEmptyDescriptorListShowsEmptyControls() {
        ResetSharedState();
        MatrixKind = 2;
        showWindow();
        QCOMPARE(window()->Combo_Desc->count(), 0);
        QVERIFY(window()->Label6->text().isEmpty());
        QVERIFY(window()->Label9->text().isEmpty());
        for (QListWidget* list : lists())
            QCOMPARE(list->count(), 0);
    }

    // The bundled data through the window shows exactly the core's lines for the same inputs.
    void bundledDataShowsTheCoreLines() {
        qsizetype compared = 0;
        for (std::int32_t matrix = 1; matrix <= 3; ++matrix) {
            DataSet data = ReadDataFolder(TESSALY_SAMPLE_DATA, matrix);
            Descriptors = std::move(data.Descriptors);
            Correlations = std::move(data.Correlations);
            DescriptorCount = static_cast<std::int32_t>(Descriptors.size());
            MatrixKind = data.MatrixKind;
            showWindow();
            QVERIFY(window()->Combo_Desc->count() > 100);
            const int rows[] = {0, 57, window()->Combo_Desc->count() - 1};
            for (int row : rows) {
                QVERIFY(ChooseItem(window()->Combo_Desc, row));
                QVERIFY(ChooseItem(window()->Combo_Entropy, matrix));
                for (std::int32_t kind = 1; kind <= 3; ++kind) {
                    QVERIFY(ChooseItem(threshold(kind), 7 - matrix));
                    const QStringList shown = LineTexts(lists()[kind - 1]);
                    compared += shown.size();
                    QCOMPARE(shown, CoreLines(kind, row, threshold(kind)->currentText(),
                                              window()->Combo_Entropy->currentText()));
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
        QComboBox* box = window()->Combo_Desc;
        for (int i = box->count(); i < 60; ++i)
            box->addItem(QString("Z%1").arg(i));
        box->showPopup();
        QAbstractItemView* view = box->view();
        QVERIFY(QTest::qWaitFor([&] { return view->isVisible(); }));
        const int rowHeight = view->sizeHintForRow(0);
        const int rows = view->viewport()->height() / rowHeight;
        const QColor text = view->palette().color(QPalette::Text);
        box->hidePopup();
        QCOMPARE(rows, 12);
        QCOMPARE(text, QColor(0, 64, 128));
    }

    void layout() {
        showWindow();
        QCOMPARE(window()->size(), QSize(570, 508));
        QCOMPARE(window()->minimumSize(), QSize(570, 508));
        QCOMPARE(window()->maximumSize(), QSize(570, 508));
        QVERIFY(!(window()->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(window()->windowFlags() & Qt::WindowMinimizeButtonHint);
        QCOMPARE(window()->palette().color(QPalette::Window), QColor(Qt::white));

        const QList<std::pair<QWidget*, QRect>> places{
            {window()->Combo_Desc, {16, 32, 154, 21}},
            {window()->Panel1, {176, 8, 379, 72}},
            {window()->Label6, {8, 5, 360, 35}},
            {window()->Label9, {8, 48, 354, 14}},
            {window()->Combo_Entropy, {491, 88, 64, 21}},
            {window()->Combo_CorrPos, {106, 136, 64, 21}},
            {window()->Combo_NoCorr, {296, 136, 64, 21}},
            {window()->Combo_CorrNeg, {491, 136, 64, 21}},
            {window()->List_CorrPos, {16, 168, 155, 304}},
            {window()->List_NoCorr, {208, 168, 155, 304}},
            {window()->List_CorrNeg, {400, 168, 155, 304}},
            {window()->Butt_Back, {0, 481, 570, 27}},
        };
        for (const auto& [widget, rect] : places)
            QCOMPARE(widget->geometry(), rect);
        // Captions keep their place and size, and grow rather than cut their text.
        const QList<std::pair<QLabel*, QRect>> captions{
            {window()->Label1, {16, 8, 105, 16}},   {window()->Label2, {248, 95, 139, 15}},
            {window()->Label3, {16, 143, 71, 14}},  {window()->Label4, {208, 143, 79, 14}},
            {window()->Label5, {400, 143, 71, 14}}, {window()->Label7, {18, 112, 143, 15}},
            {window()->Label8, {400, 95, 80, 14}},
        };
        for (const auto& [label, rect] : captions) {
            QCOMPARE(label->pos(), rect.topLeft());
            QVERIFY(label->width() >= rect.width() && label->height() >= rect.height());
            QVERIFY(label->width() >= label->sizeHint().width());
        }
        QCOMPARE(window()->font().pixelSize(), 11);
        QCOMPARE(window()->Label6->parentWidget(), window()->Panel1);
        QVERIFY(window()->Label6->wordWrap());

        QCOMPARE(window()->Label1->text(), QString("Select descriptor :"));
        QCOMPARE(window()->Label1->font().pixelSize(), 12);
        QVERIFY(window()->Label1->font().bold());
        QCOMPARE(window()->Label1->palette().color(QPalette::WindowText), QColor(128, 0, 0));
        QCOMPARE(window()->Label2->text(), QString("Show descriptors with ..."));
        QCOMPARE(window()->Label7->text(), QString("List of descriptors with ..."));
        for (QLabel* label : {window()->Label2, window()->Label7}) {
            QCOMPARE(label->font().pixelSize(), 11);
            QVERIFY(label->font().bold());
            QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0, 128, 0));
        }
        QCOMPARE(window()->Label3->text(), QString("correlation =>"));
        QCOMPARE(window()->Label4->text(), QString("|correlation| <="));
        QCOMPARE(window()->Label5->text(), QString("correlation <="));
        QCOMPARE(window()->Label8->text(), QString("std. entropy =>"));
        QCOMPARE(window()->Label6->palette().color(QPalette::WindowText), QColor(0, 0, 128));
        QCOMPARE(window()->Label9->palette().color(QPalette::WindowText), QColor(0, 0, 128));
        QCOMPARE(window()->Combo_Desc->palette().color(QPalette::Text), QColor(0, 64, 128));
        QCOMPARE(window()->Combo_Desc->maxVisibleItems(), 12);
        QCOMPARE(window()->Butt_Back->text(), QString("Back"));
        for (QListWidget* list : lists()) {
            QCOMPARE(list->toolTip(), QString("Double Click to see descriptor detail"));
            QVERIFY(!list->isSortingEnabled());
        }

        QCOMPARE(window()->focusWidget(), window()->Butt_Back);
        const QList<QWidget*> tabOrder{
            window()->Butt_Back,    window()->List_CorrPos,  window()->List_NoCorr,
            window()->List_CorrNeg, window()->Combo_Desc,    window()->Combo_CorrPos,
            window()->Combo_NoCorr, window()->Combo_CorrNeg, window()->Combo_Entropy};
        QList<QWidget*> chain;
        for (QWidget* w = window()->Butt_Back; chain.size() < tabOrder.size();
             w = w->nextInFocusChain())
            if (w->focusPolicy() & Qt::TabFocus)
                chain << w;
        QCOMPARE(chain, tabOrder);
    }
};

TESSALY_OFFSCREEN_TEST_MAIN(TestCorrelationWindow)
#include "test_correlationwindow.moc"
