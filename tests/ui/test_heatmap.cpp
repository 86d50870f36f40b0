/*
 * Drives the heatmap window from the two places that open it, the chosen set's button and a list's
 * action, and checks its order, texts, colours, export and zoom. One viewer and one folder, set up
 * in initTestCase, serve all tests. The chosen set is not emptied between tests, so what one adds
 * is still there for the next. The order of the tests therefore matters: the one that expects
 * exactly five descriptors must run before any that adds C, and later ones read the set's size
 * from the view or the model.
 */
#include "analysis/proposal_fixture.h"
#include "data/data_folder_loader.h"
#include "plots/plot_style.h"
#include "ui/card_frame.h"
#include "ui/chosen_set_model.h"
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
#include <QWheelEvent>
#include <QXmlStreamReader>

using namespace tessaly;

// The hand-made proposal folder, all three matrices: D and E meet at 0.93, A and B at -0.92
// (the worst case keeps its sign), the pairs through A and D at 0.89, F apart from all.
class TestHeatmap : public QObject {
    Q_OBJECT

    ViewerFixture run_;
    // The values are the positions of the descriptors in the folder, since showSet() passes them
    // on as numbers: A is 0 and F is 5.
    enum { A, B, C, D, E, F, P, Q };

    // These helpers go through the viewer, so they work only once initTestCase has created it.
    CorrelationWindow* correlation() { return &run_.viewer->Correlation(); }
    HeatmapWindow* heatmap() { return &run_.viewer->Heatmap(); }
    HeatmapView* view() { return heatmap()->view; }

    // Adds to the chosen set and does not replace it. A descriptor that is already in the set is
    // not taken twice: after {A, D}, adding {A, D, F, B, E} gives five members. The button is
    // found by its object name, and a QVERIFY that fails here returns only from this helper.
    void showSet(std::initializer_list<std::int32_t> members) {
        for (std::int32_t d : members)
            run_.viewer->ChosenSet().AddDescriptor(d);
        QTest::mouseClick(
            run_.viewer->ChosenSet().findChild<QPushButton*>(QStringLiteral("heatmap")),
            Qt::LeftButton);
        QVERIFY(QTest::qWaitForWindowExposed(heatmap()));
    }

private slots:
    void initTestCase() {
        run_.Create();
        // The folder has to be on disk before Continue() leads from the main window to the lists
        // that read it.
        WriteProposalFolder(run_.exe, "data/");
        run_.Continue(run_.viewer->Main().minimumChoice);
        QVERIFY(QTest::qWaitForWindowExposed(correlation()));
    }

    void cleanup() {
        QVERIFY2(run_.prompts.failures.isEmpty(), qPrintable(run_.prompts.failures.join('\n')));
        // Clears the prepared answers and the recorded prompts, since several tests count the
        // prompts or look at the first one. The chosen set is left as it is.
        run_.prompts.Clear();
        heatmap()->hide();
    }

    // Every button of every window has a mnemonic, none taken twice in one window.
    void everyButtonHasAMnemonicOfItsOwn() {
        // The heatmap window is opened first so that its buttons are checked along with those of
        // the other three windows.
        showSet({A, D});
        Viewer& v = *run_.viewer;
        for (QWidget* window : std::initializer_list<QWidget*>{&v.Main(), &v.Correlation(),
                                                               &v.ChosenSet(), heatmap()}) {
            // The list starts empty for each window, as the same key may serve in two different
            // windows.
            QStringList keys;
            // The search goes down through all children and can also find buttons that belong to
            // another window, so those are skipped.
            for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
                // The search field's clear button is a part of the field, not a button.
                if (b->window() != window || qobject_cast<QLineEdit*>(b->parentWidget()))
                    continue;
                // A text such as "&Save" gives Alt+S, and a text without an ampersand gives an
                // empty sequence, which fails the check below.
                const QString key = QKeySequence::mnemonic(b->text()).toString();
                const QString where = window->metaObject()->className() + QString(": ") +
                                      b->metaObject()->className() + " " + b->text();
                QVERIFY2(!key.isEmpty(), qPrintable(where));
                QVERIFY2(!keys.contains(key), qPrintable(where));
                keys << key;
            }
            // Without this a window in which no button was found would pass unchecked.
            QVERIFY(!keys.isEmpty());
        }
    }

    void theChosenSetIsOrderedByClusteringAndShowsEachPairOnHover() {
        showSet({A, D, F, B, E});
        // Descriptors that correlate strongly stand side by side whatever the sign: A with B at
        // -0.92, D with E at 0.93. F, which is close to none, comes last. The order in which they
        // were added does not show.
        QCOMPARE(view()->Symbols(), (QStringList{"A", "B", "D", "E", "F"}));
        QCOMPARE(heatmap()->windowTitle(), QString("Heatmap - Chosen set, 5 descriptors"));
        QCOMPARE(heatmap()->captionLabel->text(),
                 QString("Chosen set, 5 descriptors - folder data - worst-case correlation "
                         "(minimum and maximum matrices), -1 blue to 1 red"));

        const QPoint aWithB = view()->CellCentre(0, 1);
        // The cell is scrolled into view before the pointer event is sent to it.
        heatmap()->scroller->ensureVisible(aWithB.x(), aWithB.y());
        // A pointer move as the window system delivers it; QTest's move only sets the cursor.
        QMouseEvent move(QEvent::MouseMove, aWithB, view()->mapToGlobal(aWithB), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view(), &move);
        // The text and the tooltip may follow the event with a delay, so both are polled for.
        QTRY_COMPARE(view()->HoverText(), QString("A / B: -0.920"));
        QTRY_COMPARE(QToolTip::text(), QString("A / B: -0.920"));
        // The first index names the first symbol: 3 is E and 2 is D in the order checked above.
        QCOMPARE(view()->TextAt(view()->CellCentre(3, 2)), QString("E / D: 0.930"));
        QCOMPARE(view()->TextAt(view()->CellCentre(4, 4)), QString("F / F: 1.000"));
        // A point in the corner lies outside the cells and has no text.
        QCOMPARE(view()->TextAt({1, 1}), QString());

        // Colours from blue at -1 through white to red at 1, as the screen shows them.
        const QImage picture = view()->grab().toImage();
        // Read at the centre of the cell, which must show the plain colour of its value. The point
        // is used unchanged as a pixel position, which holds at a device pixel ratio of 1.
        QCOMPARE(QColor(picture.pixel(aWithB)), CorrelationColour(-0.92f));
        QCOMPARE(QColor(picture.pixel(view()->CellCentre(4, 4))), QColor(255, 0, 0));
        QCOMPARE(CorrelationColour(-1.0f), QColor(0, 0, 255));
        QCOMPARE(CorrelationColour(0.0f), QColor(255, 255, 255));
        // Five cells in the window are large enough for their symbols.
        QVERIFY(view()->Layout().fontPixels >= 9);
    }

    void exportWritesAPngOfTheSizeAskedOrAnSvgWithTheCaption() {
        showSet({A, B, C});
        TempDir files;
        const QString png = QString::fromStdString(files.folder() + "map.png");
        const QString svg = QString::fromStdString(files.folder() + "map.svg");
        // Cancelled at the file, then at the size: nothing written.
        run_.prompts.files = {std::nullopt, png};
        // The first click ends at the file prompt. The second gets a file name but finds no size
        // prepared, which counts as cancelled.
        QTest::mouseClick(heatmap()->exportButton, Qt::LeftButton);
        QTest::mouseClick(heatmap()->exportButton, Qt::LeftButton);
        QVERIFY(!QFile::exists(png));
        // One size prompt for two clicks: a cancelled file name must not lead on to the question
        // of size.
        QCOMPARE(run_.prompts.sizeSuggestions.size(), 1);
        QVERIFY(run_.prompts.sizeSuggestions[0].width() >= 100);
        // The suggested name begins with the name of the open folder, here data.
        QCOMPARE(run_.prompts.saveSuggestions.first(), QString("data-chosen-set-heatmap.png"));

        run_.prompts.files = {png, svg};
        run_.prompts.sizes = {QSize(333, 290)};
        QTest::mouseClick(heatmap()->exportButton, Qt::LeftButton);
        QTest::mouseClick(heatmap()->exportButton, Qt::LeftButton);
        // Four titles because the prompts are not cleared within a test: two cancelled exports and
        // two that wrote a file.
        QCOMPARE(run_.prompts.fileTitles, (QStringList{"Export heatmap", "Export heatmap",
                                                       "Export heatmap", "Export heatmap"}));
        QCOMPARE(run_.prompts.sizeSuggestions.size(), 2); // an SVG has no size to ask for
        QImage saved;
        // The format is named so that the content has to be a PNG, not just the file's ending.
        QVERIFY(saved.load(png, "PNG"));
        QCOMPARE(saved.size(), QSize(333, 290));
        QFile drawing(svg);
        QVERIFY(drawing.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&drawing);
        // Only character data is collected, so the caption must be real text in the drawing and
        // cannot be matched by a tag or an attribute.
        QString texts;
        while (!xml.atEnd())
            if (xml.readNext() == QXmlStreamReader::Characters)
                texts += xml.text();
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QVERIFY(texts.contains("Chosen set"));
        QVERIFY(texts.contains("folder data"));

        // The folder in this path does not exist, so the file cannot be opened. The words in
        // brackets are the system's own reason and must reach the user with the path.
        const QString nowhere = QString::fromStdString(files.folder() + "no/such/folder/map.svg");
        run_.prompts.files = {nowhere};
        QTest::mouseClick(heatmap()->exportButton, Qt::LeftButton);
        QCOMPARE(run_.prompts.errors, QStringList{"Cannot write the picture to " + nowhere +
                                                  " (No such file or directory)"});
    }

    // What a screen reader is told (through QAccessible, as the accessibility bus reads it):
    // the picture in words, the count under each list, the pictures, the card, the main window.
    void everyPartHasAnAccessibleNameOrDescription() {
        // An object without an accessible interface gives an empty string, so it fails the same
        // checks as one without a name.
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
        // The description must equal the label's text, so the count that is seen and the count
        // that is read out cannot drift apart.
        QCOMPARE(told(list, QAccessible::Description), list->countLabel->text());

        MainWindow& main = run_.viewer->Main();
        QCOMPARE(told(&main, QAccessible::Name), QString("Tessaly main window"));
        QVERIFY(!told(main.leftPicture, QAccessible::Name).isEmpty());
        QVERIFY(!told(main.rightPicture, QAccessible::Name).isEmpty());
        QCOMPARE(told(run_.viewer->Card().frame, QAccessible::Name), QString("Descriptor detail"));
    }

    // The set's open heatmap follows its edits and their undoing; a list's heatmap stays as
    // it was drawn.
    void theSetsHeatmapFollowsTheSet() {
        showSet({A, B, C});
        ChosenSetModel& set = run_.viewer->ChosenSet().Model();
        const int members = set.rowCount();
        // The symbol is read before the row is removed. The heatmap has its own order, so the last
        // row of the model need not be the last symbol in the picture.
        const QString last =
            set.index(members - 1, ChosenSetModel::kSymbolColumn).data().toString();
        QVERIFY(view()->Symbols().contains(last));
        set.RemoveRows({members - 1});
        // Checked at once and without polling: the heatmap has to be up to date when RemoveRows()
        // returns.
        QCOMPARE(view()->Symbols().size(), members - 1);
        QVERIFY(!view()->Symbols().contains(last));
        QCOMPARE(heatmap()->windowTitle(),
                 "Heatmap - Chosen set, " + QString::number(members - 1) + " descriptors");
        QVERIFY(heatmap()->captionLabel->text().startsWith(
            "Chosen set, " + QString::number(members - 1) + " descriptors"));
        // The undo is checked in the picture too, and it gives the set back the member that was
        // removed.
        set.UndoStack().undo();
        QCOMPARE(view()->Symbols().size(), members);
        QVERIFY(view()->Symbols().contains(last));

        // The same window now shows the list in place of the set, so from here on edits of the set
        // must no longer reach it.
        for (QAction* action : correlation()->uncorrelatedList->actions())
            if (action->text() == "Heatmap of this list...")
                action->trigger();
        const QStringList listed = view()->Symbols();
        set.RemoveRows({members - 1});
        QCOMPARE(view()->Symbols(), listed);
        // Puts the member back, so the next tests find the set as it was.
        set.UndoStack().undo();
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
        // The list does not contain the descriptor it belongs to, so the picture has one more than
        // the list has lines.
        QCOMPARE(view()->Map().Size(), list->count() + 1);
        QVERIFY(view()->Symbols().contains("A"));
        QCOMPARE(heatmap()->windowTitle(),
                 "Heatmap - " + QString::number(list->count() + 1) + " descriptors: " +
                     correlation()->descriptorChoice->currentText() + " and its uncorrelated list");
        // Its picture is offered under the list's name.
        QTest::mouseClick(heatmap()->exportButton, Qt::LeftButton);
        // No file answer was prepared, so this export ends at the prompt and leaves just the
        // suggested name.
        QCOMPARE(run_.prompts.saveSuggestions,
                 QStringList{correlation()->descriptorChoice->currentText() +
                             "-uncorrelated-heatmap.png"});
    }

    // The picture takes the window's room at any size; the wheel and Ctrl with + and - zoom
    // around a point, Ctrl+0 fits it again, Escape closes the window.
    void fillsTheWindowZoomsAndClosesWithEscape() {
        showSet({A, B, C, D});
        // maximumViewportSize() is the room without scroll bars, so equal sizes mean that the
        // picture fills the window and needs no scrolling.
        const auto fits = [this] {
            return view()->size() == heatmap()->scroller->maximumViewportSize();
        };
        heatmap()->resize(700, 650);
        // A resize takes effect only when its events have been handled, so the size is polled
        // before the cell is measured.
        QTRY_VERIFY(fits());
        const double large = view()->Layout().cell;
        heatmap()->resize(420, 380);
        QTRY_VERIFY(fits());
        const double small = view()->Layout().cell;
        QVERIFY(small < large);
        // The cells themselves must take more than half the width, whatever the symbols beside
        // them need.
        QVERIFY(view()->Layout().cells.width() > view()->width() / 2);

        const QPoint at = view()->CellCentre(1, 2);
        QWidget* viewport = heatmap()->scroller->viewport();
        // Kept in viewport coordinates, which stay put while the view below grows and scrolls.
        const QPoint inViewport = view()->mapTo(viewport, at);
        // One notch of a wheel is 120, so 240 is two notches and the zoom must be the step
        // multiplied by itself.
        QWheelEvent wheel(at, view()->mapToGlobal(at), QPoint(), QPoint(0, 240), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view(), &wheel);
        QCOMPARE(heatmap()->Zoom(), HeatmapWindow::kZoomStep * HeatmapWindow::kZoomStep);
        QVERIFY(view()->width() > heatmap()->scroller->viewport()->width());
        // The cell that was under the pointer still is.
        QCOMPARE(view()->CellAt(view()->mapFrom(viewport, inViewport)),
                 (std::optional<std::pair<int, int>>{{1, 2}}));
        // One step back leaves a single step, and the plus key must lead to the same zoom as the
        // wheel did.
        QTest::keyClick(heatmap(), Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(heatmap()->Zoom(), HeatmapWindow::kZoomStep);
        QTest::keyClick(heatmap(), Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(heatmap()->Zoom(), HeatmapWindow::kZoomStep * HeatmapWindow::kZoomStep);
        // Resets the zoom to 1, after which the picture must again follow the size of the window.
        QTest::keyClick(heatmap(), Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(heatmap()->Zoom(), 1.0);
        QTRY_VERIFY(fits());

        QTest::keyClick(heatmap(), Qt::Key_Escape);
        QVERIFY(!heatmap()->isVisible());
    }
};

// As the class stands in a source file, its moc output must be included after it for the program
// to link.
TESSALY_OFFSCREEN_TEST_MAIN(TestHeatmap)
#include "test_heatmap.moc"
