#include "analysis/proposal_fixture.h"
#include "data/data_folder_loader.h"
#include "ui/card_frame.h"
#include "ui/chosen_set_window.h"
#include "ui/heatmap_view.h"
#include "ui/heatmap_window.h"
#include "ui/result_list.h"
#include "ui/search_combo.h"
#include "viewer_fixture.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QToolTip>

using namespace tessaly;

// The hand-made proposal folder, all three matrices: D and E meet at 0.93, A and B at -0.92
// (the worst case keeps its sign), the pairs through A and D at 0.89, F apart from all.
class TestHeatmap : public QObject {
    Q_OBJECT

    ViewerFixture run_;
    enum { A, B, C, D, E, F, P, Q };

    CorrelationWindow* correlation() { return &run_.viewer->Correlation(); }
    HeatmapWindow* heatmap() { return &run_.viewer->Heatmap(); }
    HeatmapView* view() { return heatmap()->view; }

    void showSet(std::initializer_list<std::int32_t> members) {
        for (std::int32_t d : members)
            run_.viewer->chosenSetWindow().AddDescriptor(d);
        QTest::mouseClick(
            run_.viewer->chosenSetWindow().findChild<QPushButton*>(QStringLiteral("heatmap")),
            Qt::LeftButton);
        QVERIFY(QTest::qWaitForWindowExposed(heatmap()));
    }

private slots:
    void initTestCase() {
        run_.Create();
        WriteProposalFolder(run_.exe, "data/");
        run_.Continue(run_.viewer->Main().minimumChoice);
        QVERIFY(QTest::qWaitForWindowExposed(correlation()));
    }

    void cleanup() {
        QVERIFY2(run_.prompts.failures.isEmpty(), qPrintable(run_.prompts.failures.join('\n')));
        run_.prompts.Clear();
        heatmap()->hide();
    }

    // Every button of every window has a mnemonic, none taken twice in one window.
    void everyButtonHasAMnemonicOfItsOwn() {
        showSet({A, D});
        Viewer& v = *run_.viewer;
        for (QWidget* window : std::initializer_list<QWidget*>{&v.Main(), &v.Correlation(),
                                                               &v.chosenSetWindow(), heatmap()}) {
            QStringList keys;
            for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
                // The search field's clear button is a part of the field, not a button.
                if (b->window() != window || qobject_cast<QLineEdit*>(b->parentWidget()))
                    continue;
                const QString key = QKeySequence::mnemonic(b->text()).toString();
                const QString where = window->metaObject()->className() + QString(": ") +
                                      b->metaObject()->className() + " " + b->text();
                QVERIFY2(!key.isEmpty(), qPrintable(where));
                QVERIFY2(!keys.contains(key), qPrintable(where));
                keys << key;
            }
            QVERIFY(!keys.isEmpty());
        }
    }

    void theChosenSetIsOrderedByClusteringAndShowsEachPairOnHover() {
        showSet({A, D, F, B, E});
        QCOMPARE(view()->Symbols(), (QStringList{"A", "B", "D", "E", "F"}));
        QVERIFY(heatmap()->captionLabel->text().startsWith("Chosen set, 5 descriptors"));

        const QPoint aWithB = view()->CellCentre(0, 1);
        heatmap()->scroller->ensureVisible(aWithB.x(), aWithB.y());
        // A pointer move as the window system delivers it; QTest's move only sets the cursor.
        QMouseEvent move(QEvent::MouseMove, aWithB, view()->mapToGlobal(aWithB), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view(), &move);
        QTRY_COMPARE(view()->HoverText(), QString("A / B: -0.920"));
        QTRY_COMPARE(QToolTip::text(), QString("A / B: -0.920"));
        QCOMPARE(view()->TextAt(view()->CellCentre(3, 2)), QString("E / D: 0.930"));
        QCOMPARE(view()->TextAt(view()->CellCentre(4, 4)), QString("F / F: 1.000"));
        QCOMPARE(view()->TextAt({1, 1}), QString());

        // Colours from blue at -1 through white to red at 1.
        const QImage picture = view()->Picture();
        QCOMPARE(picture.size(), view()->size());
        QCOMPARE(QColor(picture.pixel(aWithB)), HeatmapView::ColourOf(-0.92f));
        QCOMPARE(QColor(picture.pixel(view()->CellCentre(4, 4))), QColor(255, 0, 0));
        QCOMPARE(HeatmapView::ColourOf(-1.0f), QColor(0, 0, 255));
        QCOMPARE(HeatmapView::ColourOf(0.0f), QColor(255, 255, 255));
        // The labels are wide enough for the symbols, and the cells for a line of text.
        QVERIFY(HeatmapView::kCell >= view()->fontMetrics().height());
    }

    void exportWritesTheWholePicture() {
        showSet({A, B, C});
        TempDir files;
        const QString file = QString::fromStdString(files.folder() + "map.png");
        run_.prompts.files = {std::nullopt, file};
        QTest::mouseClick(heatmap()->exportButton, Qt::LeftButton);
        QVERIFY(!QFile::exists(file));
        QTest::mouseClick(heatmap()->exportButton, Qt::LeftButton);
        QCOMPARE(run_.prompts.fileTitles, (QStringList{"Export heatmap", "Export heatmap"}));
        QCOMPARE(run_.prompts.saveSuggestions.first(), QString("data-chosen-set-heatmap.png"));
        QImage saved;
        QVERIFY(saved.load(file, "PNG"));
        QCOMPARE(saved.size(), view()->sizeHint());
        QCOMPARE(saved, view()->Picture().convertToFormat(saved.format()));

        run_.prompts.files = {QString::fromStdString(files.folder() + "no/such/folder/map.png")};
        QTest::mouseClick(heatmap()->exportButton, Qt::LeftButton);
        QCOMPARE(run_.prompts.errors.size(), 1);
    }

    // What a screen reader is told (through QAccessible, as the accessibility bus reads it):
    // the picture in words, the count under each list, the pictures, the card, the main window.
    void everyPartHasAnAccessibleNameOrDescription() {
        const auto told = [](QObject* object, QAccessible::Text what) {
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
            return face ? face->text(what) : QString();
        };
        showSet({A, D, F, B, E});
        QCOMPARE(told(view(), QAccessible::Name), QString("Heatmap of worst-case correlations"));
        // The set holds what earlier tests added too.
        QCOMPARE(told(view(), QAccessible::Description),
                 QString::number(view()->Symbols().size()) + " descriptors: " +
                     view()->Symbols().join(", ") + ". Worst pair: D and E, 0.930.");

        ResultListBox* list = correlation()->uncorrelatedList;
        QVERIFY(!list->countLabel->text().isEmpty());
        QCOMPARE(told(list, QAccessible::Description), list->countLabel->text());

        MainWindow& main = run_.viewer->Main();
        QCOMPARE(told(&main, QAccessible::Name), QString("Tessaly main window"));
        QVERIFY(!told(main.leftPicture, QAccessible::Name).isEmpty());
        QVERIFY(!told(main.rightPicture, QAccessible::Name).isEmpty());
        QCOMPARE(told(run_.viewer->Card().frame, QAccessible::Name), QString("Descriptor detail"));
    }

    void aListCanBeShownToo() {
        ResultListBox* list = correlation()->uncorrelatedList;
        QAction* show = nullptr;
        for (QAction* action : list->actions())
            if (action->text() == "Heatmap of this list...")
                show = action;
        QVERIFY(show);
        show->trigger();
        QVERIFY(QTest::qWaitForWindowExposed(heatmap()));
        QCOMPARE(view()->Map().Size(), list->count() + 1);
        QVERIFY(view()->Symbols().contains("A"));
        // Its picture is offered under the list's name.
        QTest::mouseClick(heatmap()->exportButton, Qt::LeftButton);
        QCOMPARE(run_.prompts.saveSuggestions,
                 QStringList{correlation()->descriptorChoice->currentText() +
                             "-uncorrelated-heatmap.png"});
    }
};

TESSALY_OFFSCREEN_TEST_MAIN(TestHeatmap)
#include "test_heatmap.moc"
