/*
 * Drives the program's real windows through their widgets and checks what the user would see, what
 * is read from disk and what is written back. One viewer serves the whole run, while each test
 * gets a fresh temporary program folder, settings read from it and emptied prompt records. A
 * typical test writes data files, scripts the answers to questions, presses a button and then
 * inspects the windows, the loaded folder and the recorded prompts. The main window looks at its
 * data folder when it is shown, so tests that change the files and expect a new description hide
 * and show it again. A load runs to its end inside the button press, so results can be checked on
 * the next line.
 */
#include "app/settings.h"
#include "data/errors.h"
#include "data/loader_fixture.h"
#include "data/numbers.h"
#include "support/temp_dir.h"
#include "test_prompts.h"
#include "ui/application.h"
#include "ui/correlation_window.h"
#include "ui/detail_card.h"
#include "ui/link_label.h"
#include "ui/links.h"
#include "ui/main_window.h"
#include "ui/viewer.h"

#include <QAction>
#include <QDesktopServices>
#include <QEnterEvent>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>

using namespace tessaly;

namespace {

// Link and label colours are read from the palette's WindowText role, so these checks see what the
// widget was told to draw with and need no rendered pixels.
QColor textColour(const QWidget* widget) {
    return widget->palette().color(QPalette::WindowText);
}

// The event is handed straight to the widget and handled before sendEvent returns, so the result
// does not depend on where the real mouse pointer is. The positions only fill the event's
// constructor.
void hover(QWidget* widget) {
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(widget, &enter);
}

void unhover(QWidget* widget) {
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(widget, &leave);
}

// Runs check during the load, after its first row: the events processed between rows deliver it.
void duringLoad(QObject* window, std::function<void()> check) {
    // A zero timer fires the next time events are processed. When it is armed just before
    // "Continue" is pressed, that happens inside the load, while the press has not yet returned.
    // The window is the timer's context object, so the call is dropped if the window is destroyed
    // first.
    QTimer::singleShot(0, window, std::move(check));
}

} // namespace

// Receives the pages the window opens instead of a browser.
class PageRecorder : public QObject {
    Q_OBJECT
public:
    // Pages in the order they were requested; the tests compare the whole list, so an extra page
    // fails them as surely as a missing one.
    QList<QUrl> opened;
public slots:
    // QDesktopServices calls its handler by name through the meta-object system, so this must stay
    // a slot called "open" that takes a QUrl, in a class with Q_OBJECT.
    void open(const QUrl& url) { opened << url; }
};

// A widget whose handler fails, to reach the application's safety net.
class FailingWidget : public QWidget {
protected:
    void mousePressEvent(QMouseEvent*) override { throw TessalyError("handler failed"); }
};

// QtTest runs the private slots in the order they are declared, with init and cleanup around each.
// The windows live on from one test to the next, so a test must put back whatever init does not
// reset.
class TestMainWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDir> exe;
    // Supplies the scripted replies (yesNo, folders) and collects the questions, errors, failures,
    // About texts and dialog titles that the program would have shown.
    std::unique_ptr<TestPrompts> answers;
    // Replaced for every test; the windows keep referring to this one object.
    Settings settings{"/nonexistent/"};
    // Declared after the settings it refers to, so it would also be destroyed before them if
    // cleanupTestCase had not released it already.
    std::unique_ptr<Viewer> viewer;

    // The windows belong to the viewer, so these pointers hold only between initTestCase and
    // cleanupTestCase.
    MainWindow* main() const { return &viewer->Main(); }
    CorrelationWindow* correlationWindow() const { return &viewer->Correlation(); }
    // Returns the correlation window's own folder, not a copy. Tests call it anew after each load
    // instead of keeping the reference.
    const DataFolder& shown() const { return correlationWindow()->CurrentFolder(); }

    // Joins the two parts without a separator, because folder() already ends in a slash. The
    // result ends in one too, as the expected messages and tooltips require.
    std::string dataFolder() const { return exe->folder() + "data/"; }
    QString q(const std::string& text) const { return QString::fromStdString(text); }
    // Writes a descriptor list and one matrix of the same size n, so that the two agree and the
    // load can succeed. The other matrix files are left as they are: a test that needs several
    // calls this once for each name, and a test about a missing file relies on the gap.
    void writeData(int n, const std::string& matrix = "corrmat_min.txt") {
        exe->write("data/properties.txt", DescriptorListText(n));
        exe->write("data/" + matrix, MatrixText(n));
    }
    // Stands for starting the program again: whatever Tessaly.ini in the temporary folder now
    // holds is read. Assigning into the existing object matters, since a newly allocated one would
    // leave the windows with the old settings.
    void restartSettings() { settings = Settings(exe->folder()); }
    // Returns when the load has succeeded or failed, including any prompts answered on the way,
    // because the work is done in the button's handler.
    void clickContinue() { QTest::mouseClick(main()->continueButton, Qt::LeftButton); }
    // What "Back" does: the correlation window closes and the main window comes back.
    void back() {
        correlationWindow()->close();
        if (!main()->isVisible())
            main()->show();
    }
    // The common end state of a load that did not succeed: the progress widgets are gone and
    // "Continue" can be pressed again. QVERIFY and QCOMPARE return only from this helper when they
    // fail; the failure is recorded, but the calling test carries on with its next line.
    void expectStillOnMainWindow() {
        QVERIFY(main()->isVisible());
        QVERIFY(!correlationWindow()->isVisible());
        QVERIFY(!main()->loadCaption->isVisible());
        QVERIFY(!main()->loadProgress->isVisible());
        QVERIFY(main()->continueButton->isEnabled());
        QCOMPARE(main()->cursor().shape(), Qt::ArrowCursor); // the normal cursor again
    }

private slots:
    // The prompts are created before the windows and released after them, so the windows exist
    // only while something is there to answer for the user. The viewer is built on the placeholder
    // settings here, since init has not yet run.
    void initTestCase() {
        answers = std::make_unique<TestPrompts>();
        viewer = std::make_unique<Viewer>(settings);
    }
    void cleanupTestCase() {
        viewer.reset();
        answers.reset();
    }
    // The order matters: the new folder must exist before the settings are read from it, and both
    // must be in place before the window is shown, because showing it is what makes it describe
    // the data folder. The minimum matrix is checked again since an earlier test may have left
    // another choice.
    void init() {
        exe = std::make_unique<TempDir>();
        restartSettings();
        answers->Clear();
        main()->minimumChoice->setChecked(true);
        main()->show();
    }
    // Both windows are hidden before the temporary folder is released, so the next init shows the
    // main window afresh and it looks at the new folder.
    void cleanup() {
        correlationWindow()->hide();
        main()->hide();
        exe.reset();
    }

    // Must stay ahead of the tests that load data. The correlation window keeps the last folder it
    // was given and init does not clear it, so the check for an empty descriptor list holds only
    // before the first successful load.
    void startState() {
        QCOMPARE(main()->windowTitle(), QString("Tessaly"));
        // The drawn window and one row below it for the data folder.
        QCOMPARE(main()->size(), QSize(541, 524));
        // Equal minimum and maximum sizes are what make the window impossible to resize; the
        // missing maximise button goes with that.
        QCOMPARE(main()->minimumSize(), main()->maximumSize());
        QVERIFY(!(main()->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(!main()->windowIcon().isNull());
        QVERIFY(!correlationWindow()->isVisible());
        QVERIFY(!viewer->Card().isVisible());
        QVERIFY(main()->minimumChoice->isChecked());
        QVERIFY(!main()->meanChoice->isChecked() && !main()->maximumChoice->isChecked());
        // focusWidget() of a window names the child that would have the focus, so this holds even
        // when the window is not the active one.
        QCOMPARE(main()->focusWidget(), static_cast<QWidget*>(main()->minimumChoice));
        QVERIFY(!main()->loadCaption->isVisible());
        QVERIFY(!main()->loadProgress->isVisible());
        QVERIFY(shown().descriptors.empty());

        // No data beside the program yet: the introduction says so.
        QCOMPARE(main()->introductionText->text(),
                 QString("No data was found in the folder \"data\": press \"Continue\" to "
                         "choose the data folder."));
        QCOMPARE(main()->instructionsText->text(),
                 QString("Press the \"Continue\" button: the data will be loaded. Then you will "
                         "be able to select a specific molecular descriptor and see all the "
                         "descriptors correlated to the selected one on the basis of a certain "
                         "correlation and entropy thresholds. You can set these thresholds by "
                         "mean of the corresponding combo boxes.\r\n"));
        QVERIFY(main()->introductionText->wordWrap() && main()->instructionsText->wordWrap());
        QCOMPARE(main()->minimumChoice->toolTip(), QString("Load correlation matrix"));
        QVERIFY(main()->meanChoice->toolTip().isEmpty() &&
                main()->maximumChoice->toolTip().isEmpty());
        QCOMPARE(main()->matrixGroup->title(), QString(" Select the correlation matrix "));
        // The captions as drawn, each with its mnemonic.
        QCOMPARE(main()->continueButton->text(), QString("&Continue"));
        QCOMPARE(main()->exitButton->text(), QString("E&xit"));
        QCOMPARE(main()->minimumChoice->text(),
                 QString("Correlation matrix with &minimum correlation values"));
        QCOMPARE(main()->meanChoice->text(),
                 QString("Correlation matrix with m&ean correlation values"));
        QCOMPARE(main()->maximumChoice->text(),
                 QString("Correlation matrix with m&aximum correlation values"));
    }

    // Positions are relative to each widget's parent, so those inside a panel do not add up with
    // those of the window. The rows fit tightly: "Exit" ends at 64 + 72 = 136, the progress bar
    // runs from 144 to 394 and "Continue" starts at 400. At the bottom, the folder button ends at
    // 496 + 24 = 520 of the window's 524 pixels.
    void layoutAndFonts() {
        const struct {
            QWidget* widget;
            QRect geometry;
        } places[] = {
            {main()->titleLabel, {12, 5, 519, 24}},
            {main()->introductionPanel, {8, 32, 523, 136}},
            {main()->introductionText, {12, 16, 508, 96}},
            {main()->nciLink, {160, 112, 200, 14}},
            {main()->matrixGroup, {12, 184, 519, 112}},
            {main()->instructionsPanel, {12, 304, 519, 72}},
            {main()->instructionsText, {8, 0, 494, 56}},
            {main()->exitButton, {64, 400, 72, 26}},
            {main()->loadProgress, {144, 401, 250, 23}},
            {main()->continueButton, {400, 398, 72, 26}},
            {main()->linksPanel, {64, 432, 408, 60}},
            {main()->makerHomeLink, {128, 24, 123, 16}},
            {main()->leftPicture, {8, 432, 56, 60}},
            {main()->rightPicture, {475, 432, 56, 60}},
            {main()->dataFolderLabel, {12, 498, 423, 20}},
            {main()->dataFolderButton, {439, 496, 92, 24}},
        };
        for (const auto& place : places)
            QCOMPARE(place.widget->geometry(), place.geometry);
        QCOMPARE(main()->loadCaption->pos(), QPoint(64, 384));
        QCOMPARE(main()->makerCredit->pos(), QPoint(56, 8));
        // The credit line, whose text comes from the data folder, is centred on its row.
        const QLabel* credit = main()->descriptorSoftwareLink;
        QCOMPARE(credit->y(), 40);
        // Compares twice the label's centre with the panel's width, which avoids halving. One
        // pixel is allowed because an odd difference cannot be split evenly: in the 408 pixel
        // panel, a label 101 wide placed at 153 gives 306 + 101 - 408 = -1.
        QVERIFY(qAbs(credit->x() * 2 + credit->width() - main()->linksPanel->width()) <= 1);
        // The radio buttons sit in the group box's client area, below its caption.
        QCOMPARE(main()->meanChoice->y() - main()->minimumChoice->y(), 24);
        QCOMPARE(main()->minimumChoice->size(), QSize(456, 24));

        QCOMPARE(main()->titleLabel->font().pixelSize(), 18);
        QVERIFY(main()->titleLabel->font().bold());
        QCOMPARE(main()->titleLabel->font().family(), QString("Comic Sans MS"));
        QCOMPARE(textColour(main()->titleLabel), QColor(128, 0, 0));
        QCOMPARE(main()->introductionText->font().pixelSize(), 11);
        QCOMPARE(textColour(main()->introductionText), QColor(0, 0, 128));
        QCOMPARE(main()->matrixGroup->font().pixelSize(), 13);
        for (QRadioButton* radio :
             {main()->minimumChoice, main()->meanChoice, main()->maximumChoice}) {
            QCOMPARE(radio->font().family(), QString("Verdana"));
            QCOMPARE(radio->font().pointSize(), 9);
            QVERIFY(radio->font().bold());
            QCOMPARE(textColour(radio), QColor(128, 0, 0));
        }
        QCOMPARE(main()->linksPanel->palette().color(QPalette::Window), QColor(0, 0, 128));
        QVERIFY(main()->makerCredit->font().bold());
        // The frame is 56 x 60. Height is the tighter limit, as 60/84 is about 0.714 and 56/78
        // about 0.718, so the height comes out at exactly 60 and the width at about 55.7. The
        // width is therefore only bounded, which leaves the rounding open.
        QCOMPARE(main()->leftPicture->pixmap().height(),
                 60); // 78 x 84 scaled to fit, proportions kept
        QVERIFY(main()->leftPicture->pixmap().width() <= 56);
        QCOMPARE(main()->dataFolderButton->text(), QString("&Data folder..."));
    }

    // Inside its frame, away from the buttons' texts, the matrix group box is white.
    void matrixGroupIsWhiteInside() {
        QVERIFY(QTest::qWaitForWindowExposed(main()));
        // The group box is painted into an image and sampled at five points. It measures 519 x
        // 112, so these lie near its edges but within it, where a background showing through from
        // the window would be noticed.
        const QImage inside = main()->matrixGroup->grab().toImage();
        for (QPoint p :
             {QPoint(6, 30), QPoint(500, 30), QPoint(490, 95), QPoint(10, 100), QPoint(300, 104)})
            QCOMPARE(inside.pixelColor(p), QColor(Qt::white));
    }

    // Tab goes through the matrix choice, "Continue", the introduction's link, "Exit", the links
    // at the bottom and "Data folder...", and Return or Space on a link clicks it.
    void tabOrderAndRadioGroup() {
        // All three matrices are written so that none of the choices is disabled when the window
        // is shown again. The link in about.txt is needed as well: without a web address the
        // introduction's link is hidden, and Tab would skip it.
        for (const char* matrix : {"corrmat_min.txt", "corrmat_mean.txt", "corrmat_max.txt"})
            writeData(3, matrix);
        exe->write("data/about.txt", "link = https://example.org/molecules\n");
        main()->hide();
        main()->show();
        QApplication::setActiveWindow(main());
        QVERIFY(QTest::qWaitForWindowActive(main()));
        main()->minimumChoice->setFocus();
        const QList<QWidget*> order{main()->continueButton,   main()->nciLink,
                                    main()->exitButton,       main()->makerCredit,
                                    main()->makerHomeLink,    main()->descriptorSoftwareLink,
                                    main()->dataFolderButton, main()->minimumChoice};
        // The radio buttons count as one stop, so a single Tab leaves the group from the checked
        // button, and the last one comes back to that button after the whole round.
        for (QWidget* next : order) {
            QTest::keyClick(main(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }

        PageRecorder browser;
        // The handler is registered for the whole process, so it is removed again once the key
        // press has been handled. Until then no real browser is started for https addresses.
        QDesktopServices::setUrlHandler("https", &browser, "open");
        main()->nciLink->setFocus();
        QTest::keyClick(main()->nciLink, Qt::Key_Return);
        QDesktopServices::unsetUrlHandler("https");
        QCOMPARE(browser.opened, QList<QUrl>{QUrl("https://example.org/molecules")});
        // Space on this link opens the About box, recorded as a title followed by its text, hence
        // value(0) for the title. Afterwards the focus must be back on the link, so that a
        // keyboard user does not lose their place.
        main()->makerCredit->setFocus();
        QTest::keyClick(main()->makerCredit, Qt::Key_Space);
        QCOMPARE(answers->abouts.value(0), QString("About Tessaly"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(main()->makerCredit));

        main()->maximumChoice->click();
        QVERIFY(main()->maximumChoice->isChecked() && !main()->minimumChoice->isChecked());
    }

    void hoverColours() {
        for (LinkLabel* label :
             {main()->makerCredit, main()->makerHomeLink, main()->descriptorSoftwareLink}) {
            QCOMPARE(textColour(label), QColor(255, 255, 0));
            hover(label);
            QCOMPARE(textColour(label), QColor(255, 0, 0));
            unhover(label);
            QCOMPARE(textColour(label), QColor(255, 255, 0));
        }
        // This link lies on the introduction rather than the dark links panel, so its resting
        // colour is black instead of yellow. Leaving must restore the label's own colour, not one
        // shared by all links.
        hover(main()->nciLink);
        QCOMPARE(textColour(main()->nciLink), QColor(255, 0, 0));
        unhover(main()->nciLink);
        QCOMPARE(textColour(main()->nciLink), QColor(0, 0, 0));
        QVERIFY(main()->nciLink->cursor().shape() == Qt::PointingHandCursor);
    }

    // The introduction and the credit line describe the folder "Continue" will read, from its
    // about.txt, or name the folder when no description came with it.
    void introductionDescribesTheDataFolder() {
        writeData(3);
        main()->hide();
        main()->show();
        QCOMPARE(main()->introductionText->text(),
                 QString("The data folder \"data\" holds a descriptor list and its correlation "
                         "matrices; no description came with it, so where its molecules and "
                         "descriptors come from is not known here."));
        QCOMPARE(main()->descriptorSoftwareLink->text(),
                 QString("No description came with this data folder."));

        // The counts are given without separators and shown with them: 4993 becomes "4,993". The
        // program line is made long on purpose, so that the credit cannot fit in the panel.
        exe->write("data/about.txt", "molecules = 4993\ndatasets = 4\ndescriptors = 427\n"
                                     "program = RDKit 2022.09.3 (Descriptors.descList, MQNs, 2D "
                                     "autocorrelations)\n");
        main()->hide();
        main()->show();
        QVERIFY(main()->introductionText->text().startsWith("4,993 molecules have been split into "
                                                            "4 datasets"));
        QVERIFY(main()->introductionText->text().contains("427 molecular descriptors"));
        // A long credit is shortened to the panel, whole in its tooltip, and centred.
        const QLabel* credit = main()->descriptorSoftwareLink;
        QVERIFY(credit->toolTip().startsWith("Descriptors calculated with RDKit 2022.09.3"));
        // QRect::right() is the last pixel inside the rectangle, left + width - 1, so it must be
        // strictly less than the panel's width.
        QVERIFY(credit->geometry().left() >= 0 &&
                credit->geometry().right() < main()->linksPanel->width());
        QCOMPARE(credit->y(), 40);
    }

    void linksOpenTheirPages() {
        writeData(3);
        exe->write("data/about.txt", "link = https://example.org/molecules?set=1\n"
                                     "link text = Link to the molecules\n");
        main()->hide();
        main()->show();
        QVERIFY(main()->nciLink->isVisible());
        QCOMPARE(main()->nciLink->text(), QString("Link to the molecules"));
        QCOMPARE(main()->nciLink->toolTip(), QString("https://example.org/molecules?set=1"));

        PageRecorder browser;
        // Both schemes are caught, so a page opened by one of the other three links would be
        // recorded too, whichever scheme it used.
        QDesktopServices::setUrlHandler("https", &browser, "open");
        QDesktopServices::setUrlHandler("http", &browser, "open");
        QTest::mouseClick(main()->makerCredit, Qt::LeftButton);
        QTest::mouseClick(main()->makerHomeLink, Qt::LeftButton);
        QTest::mouseClick(main()->nciLink, Qt::LeftButton);
        QTest::mouseClick(main()->descriptorSoftwareLink, Qt::LeftButton);
        QDesktopServices::unsetUrlHandler("https");
        QDesktopServices::unsetUrlHandler("http");

        // Only the data's link has a real page; the other three open the About box.
        QCOMPARE(browser.opened, QList<QUrl>{QUrl("https://example.org/molecules?set=1")});
        // Each About box adds two entries, its title and then its text. Three boxes give six, with
        // the titles at 0, 2 and 4 and the texts at 1, 3 and 5.
        QCOMPARE(answers->abouts.size(), 6);
        QCOMPARE(answers->abouts[0], QString("About Tessaly"));
        const QString about = answers->abouts[1];
        // Only the fixed parts of the text are compared, and the Qt version is asked of the
        // running library, so a new release of either does not break the test.
        QVERIFY2(about.startsWith("Tessaly 0.") && about.contains("Licence: MIT") &&
                     about.endsWith(QString("Qt ") + qVersion()),
                 qPrintable(about));
        QCOMPARE(answers->abouts[3], about);
        QCOMPARE(answers->abouts[5], about);
        QVERIFY(main()->isVisible());

        // A folder that names no web address gets no link, and its click (which the hidden
        // label cannot receive from the mouse) opens nothing.
        for (const char* text : {"program = Calc\n", "link = file:///etc/passwd\n"}) {
            exe->write("data/about.txt", text);
            main()->hide();
            main()->show();
            QVERIFY2(!main()->nciLink->isVisible(), text);
            emit main()->nciLink->Click();
        }
        QCOMPARE(browser.opened.size(), 1);
    }

    void loadsDataBesideTheExecutableWithoutQuestions() {
        writeData(3);
        clickContinue();
        QVERIFY(answers->questions.isEmpty());
        QVERIFY(answers->errors.isEmpty());
        QVERIFY2(answers->failures.isEmpty(), qPrintable(answers->failures.join(" | ")));
        QVERIFY(!main()->isVisible());
        QVERIFY(correlationWindow()->isVisible());
        // Data found beside the program needs no choice by the user, so there is nothing to
        // remember and no settings file may appear.
        QVERIFY(!std::filesystem::exists(exe->file("Tessaly.ini")));
        QCOMPARE(shown().folder, dataFolder());
        QCOMPARE(shown().Count(), 3);
        QCOMPARE(shown().kind, MatrixKind::Minimum);
        // The expected value is read by ReadSingle from the same text, so both sides carry the
        // same rounding; a double literal such as 0.12 need not equal its single precision value.
        QCOMPARE(shown().Correlation(1, 2), ReadSingle("0.12"));
        QVERIFY(!main()->loadCaption->isVisible() && !main()->loadProgress->isVisible());
        QCOMPARE(main()->cursor().shape(), Qt::ArrowCursor);
    }

    void progressIsShownAndContinueIsDisabledDuringTheLoad() {
        writeData(5);
        bool checked = false;
        // The lambda uses local variables by reference, which is sound because it runs within
        // clickContinue below. A failed check inside it leaves only the lambda, so checked is set
        // first and tells a callback that failed from one that was not called.
        duringLoad(main(), [&] {
            checked = true;
            QVERIFY(main()->Loading());
            QCOMPARE(main()->loadCaption->text(),
                     q("Loading correlation file: (" + dataFolder() + "corrmat_min.txt)"));
            QVERIFY(main()->loadCaption->isVisible());
            QVERIFY(main()->loadProgress->isVisible());
            QCOMPARE(main()->loadProgress->minimum(), 0);
            // The bar counts matrix rows, so its maximum is the number of descriptors, 5 here, and
            // it stands at 5 once the load is over.
            QCOMPARE(main()->loadProgress->maximum(), 5);
            // The rows read when events were processed: all of them, for a file this small,
            // unless the reading threads were slow to start.
            const int rows = main()->loadProgress->value();
            QVERIFY(rows >= 0 && rows <= 5);
            QCOMPARE(main()->cursor().shape(), Qt::WaitCursor);
            QVERIFY(!main()->continueButton->isEnabled());
            // A second press, by mouse or by a queued event, starts nothing.
            QTest::mouseClick(main()->continueButton, Qt::LeftButton);
            // Calling the slot directly gets past the disabled button, so the load itself has to
            // refuse a second start. If it began again, the progress value would change from the
            // one noted above.
            main()->LoadChosenMatrix();
            QCOMPARE(main()->loadProgress->value(), rows);
            QVERIFY(main()->isVisible());
        });
        clickContinue();
        QVERIFY(checked);
        QVERIFY(correlationWindow()->isVisible());
        QCOMPARE(main()->loadProgress->value(), 5);
        QVERIFY(main()->continueButton->isEnabled());
    }

    // The two folders differ in size, 3 descriptors beside the program and 2 elsewhere, so the
    // count shows which one was read. Comparing the settings file as a whole shows that using a
    // remembered folder does not rewrite it.
    void rememberedFolderIsUsedUnchanged() {
        TempDir elsewhere;
        elsewhere.write("properties.txt", DescriptorListText(2));
        elsewhere.write("corrmat_min.txt", MatrixText(2));
        writeData(3);
        const std::string ini = "[WIN]\r\nDataFolder=" + elsewhere.folder() + "\r\n";
        exe->write("Tessaly.ini", ini);
        restartSettings();
        clickContinue();
        QVERIFY(answers->questions.isEmpty());
        QCOMPARE(shown().folder, elsewhere.folder());
        QCOMPARE(shown().Count(), 2);
        QVERIFY(correlationWindow()->isVisible());
        QCOMPARE(exe->read("Tessaly.ini"), ini);
    }

    // The path through the prompts is: Yes to the question, cancel in the folder dialog, the same
    // question again, then No. That gives two questions, one dialog and one error, which names the
    // file looked for in the original folder. Nothing was chosen, so nothing is saved.
    void missingListAnsweredYesCancelNo() {
        answers->yesNo = {true, false};
        answers->folders = {std::nullopt};
        clickContinue();
        QCOMPARE(answers->questions,
                 QStringList(2, "Data folder is missing. Do you want to select it manually?"));
        QCOMPARE(answers->folderTitles, QStringList{"Select Directory"});
        QCOMPARE(answers->errors,
                 QStringList{q("Data file (" + dataFolder() + "properties.txt) is missing")});
        expectStillOnMainWindow();
        QVERIFY(!std::filesystem::exists(exe->file("Tessaly.ini")));
    }

    void pickedFolderIsSavedAtOnce() {
        TempDir picked;
        picked.write("properties.txt", DescriptorListText(2));
        picked.write("corrmat_mean.txt", MatrixText(2));
        QString folder = q(picked.folder());
        // Takes off the final slash, giving the path without one as the dialog's answer. The
        // settings file is expected to hold the path with the slash, so the program has to add it
        // before saving.
        folder.chop(1);
        answers->yesNo = {true};
        answers->folders = {folder};
        main()->meanChoice->setChecked(true);
        clickContinue();
        QCOMPARE(exe->read("Tessaly.ini"), "[WIN]\r\nDataFolder=" + picked.folder() + "\r\n");
        QVERIFY(correlationWindow()->isVisible());
        QCOMPARE(shown().kind, MatrixKind::Mean);

        // From now on the remembered folder is used without a question.
        back();
        answers->Clear();
        // Reading the settings afresh makes the second load depend on what was written to disk,
        // not on the folder still held in memory.
        restartSettings();
        clickContinue();
        QVERIFY(answers->questions.isEmpty());
        QCOMPARE(shown().folder, picked.folder());
    }

    // The window was shown before these files were written and is not shown again, so the choice
    // is not moved to a readable matrix and the load itself has to find the gap.
    void missingMatrix() {
        writeData(2); // the minimum matrix only
        main()->maximumChoice->setChecked(true);
        clickContinue();
        QCOMPARE(answers->errors,
                 QStringList{q("Data file (" + dataFolder() + "corrmat_max.txt) is missing")});
        expectStillOnMainWindow();
    }

    void brokenNumbers() {
        writeData(2);
        exe->write("data/properties.txt",
                   "h\r\n0\tA\tAlpha\t0.1\t0.2\t0.3\r\n1\tB\tBeta\t0.1\t0.5x\t0.3\r\n");
        // The bad value is in the second record's fifth column. With no reply scripted the offer
        // of another folder is declined, so the load ends after this one error.
        clickContinue();
        // Shown by the load itself, which then offers another folder (answered No here).
        QCOMPARE(answers->errors, QStringList{"\"0.5x\" is an invalid float"});
        QVERIFY(answers->failures.isEmpty());
        QCOMPARE(answers->questions, QStringList{"The data folder could not be loaded. Do you "
                                                 "want to select another data folder?"});
        expectStillOnMainWindow();

        // The list is made valid again so that the load gets as far as the matrix. There "1,0.0"
        // is the second field of the second line, and the message gives that position; it must be
        // rejected as a whole, not cut at the comma and read as 1.
        answers->Clear();
        exe->write("data/properties.txt", DescriptorListText(2));
        exe->write("data/corrmat_min.txt", "1\t0.5\r\n0.5\t1,0.0\r\n");
        clickContinue();
        QCOMPARE(
            answers->errors,
            QStringList{q("Error loading data file (" + dataFolder() +
                          "corrmat_min.txt)\nLine 2, field 2: \"1,0.0\" is an invalid float")});
        expectStillOnMainWindow();
    }

    void mendedFaults_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("matrix");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("failure");
        const QString list = q(DescriptorListText(3));
        // The data folder is made per test, after the rows: "{data}" stands for it.
        const QString matrixError = "Error loading data file ({data}corrmat_min.txt)\n";
        const QString path = "{data}properties.txt";
        QTest::newRow("short matrix line") << list << "1\t0\t0\r\n0\t1\r\n0\t0\t1\r\n"
                                           << matrixError + "Line 2 holds 2 fields, 3 expected"
                                           << "";
        QTest::newRow("too few matrix lines") << list << "1\t0\t0\r\n0\t1\t0\r\n"
                                              << matrixError + "The file holds 2 lines, 3 expected"
                                              << "";
        QTest::newRow("too many matrix lines") << list << q(MatrixText(3)) + "1\t1\t1\r\n"
                                               << matrixError + "The file holds 4 lines, 3 expected"
                                               << "";
        QTest::newRow("short descriptor line")
            << "h\r\n0\tA\tAlpha\t0.1\t0.2\t0.3\r\n\r\n2\tC\tGamma\t1\t2\t3\r\n"
            << q(MatrixText(3))
            << "Line 3 of the descriptor list holds 0 fields, 6 expected (" + path + ")"
            << "";
        QTest::newRow("no descriptors")
            << "header\r\n"
            << q(MatrixText(3)) << "The descriptor list holds no descriptors (" + path + ")"
            << "";
    }

    void mendedFaults() {
        QFETCH(QString, list);
        QFETCH(QString, matrix);
        QFETCH(QString, error);
        QFETCH(QString, failure);
        // By now init has made this row's folder, so the placeholder can be replaced with the real
        // path before the messages are compared.
        error.replace("{data}", q(dataFolder()));
        failure.replace("{data}", q(dataFolder()));
        exe->write("data/properties.txt", list.toStdString());
        exe->write("data/corrmat_min.txt", matrix.toStdString());
        clickContinue();
        // An empty column means that no message of that kind may appear, which is an empty list
        // and not a list holding one empty string.
        QCOMPARE(answers->errors, error.isEmpty() ? QStringList() : QStringList{error});
        QCOMPARE(answers->failures, failure.isEmpty() ? QStringList() : QStringList{failure});
        expectStillOnMainWindow();
    }

    void backThenContinueRereadsTheFiles() {
        writeData(3);
        clickContinue();
        QVERIFY(correlationWindow()->isVisible());
        back();
        QVERIFY(main()->isVisible());
        QVERIFY(main()->minimumChoice->isChecked());

        // The minimum matrix on disk still has 3 rows and no longer matches the list; only the new
        // maximum matrix does. A count of 2 and the Maximum kind therefore show that both the list
        // and the newly chosen matrix were read again.
        exe->write("data/properties.txt", DescriptorListText(2));
        exe->write("data/corrmat_max.txt", MatrixText(2));
        main()->maximumChoice->setChecked(true);
        clickContinue();
        QVERIFY(correlationWindow()->isVisible());
        QCOMPARE(shown().Count(), 2);
        QCOMPARE(shown().Correlations().Size(), std::size_t(2));
        QCOMPARE(shown().kind, MatrixKind::Maximum);
    }

    // "Continue" pressed from the keyboard keeps the focus, so the next key press is not "Exit":
    // after a failed load, and after a load followed by "Back".
    void continueKeepsTheKeyboardFocus() {
        QApplication::setActiveWindow(main());
        QVERIFY(QTest::qWaitForWindowActive(main()));
        main()->continueButton->setFocus();
        // No data has been written yet, so this press fails with one error. Qt moves the focus on
        // when a focused widget is disabled, as "Continue" is during a load, so the window has to
        // give it back afterwards.
        QTest::keyClick(main()->continueButton, Qt::Key_Space);
        QCOMPARE(answers->errors.size(), 1);
        QCOMPARE(main()->focusWidget(), static_cast<QWidget*>(main()->continueButton));

        writeData(3);
        QTest::keyClick(main()->continueButton, Qt::Key_Space);
        QVERIFY(correlationWindow()->isVisible());
        back();
        QCOMPARE(main()->focusWidget(), static_cast<QWidget*>(main()->continueButton));
    }

    // Return on a focused button presses it, as Space does.
    void returnPressesTheFocusedButton() {
        QApplication::setActiveWindow(main());
        QVERIFY(QTest::qWaitForWindowActive(main()));
        writeData(3);
        main()->continueButton->setFocus();
        QTest::keyClick(main()->continueButton, Qt::Key_Return);
        QVERIFY(correlationWindow()->isVisible());
        back();

        main()->dataFolderButton->setFocus();
        // Key_Enter is the key on the numeric pad, which Qt tells apart from Key_Return; both have
        // to press the button.
        QTest::keyClick(main()->dataFolderButton, Qt::Key_Enter);
        QCOMPARE(answers->folderTitles, QStringList{"Select Directory"});

        // The press is queued because it must happen while exec() is running. The second timer is
        // a time limit: if "Exit" does not end the loop, exit code 99 fails the comparison instead
        // of leaving the test hanging.
        QTimer::singleShot(0, main(), [this] {
            main()->exitButton->setFocus();
            QTest::keyClick(main()->exitButton, Qt::Key_Return);
        });
        QTimer::singleShot(10000, qApp, [] { QCoreApplication::exit(99); });
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(!main()->isVisible());
    }

    // "Data folder..." sets the folder "Continue" reads, remembered as a folder picked during a
    // load; the folders left behind are offered again, and the window names the folder.
    void dataFolderButtonChangesAndRemembersTheFolder() {
        TempDir first, second;
        for (TempDir* folder : {&first, &second}) {
            folder->write("properties.txt", DescriptorListText(2));
            folder->write("corrmat_min.txt", MatrixText(2));
        }
        QVERIFY(main()->dataFolderLabel->text().startsWith("Data folder: "));
        QCOMPARE(main()->dataFolderLabel->toolTip(), q(dataFolder()));

        QString chosen = q(first.folder());
        chosen.chop(1);
        // Two replies for two presses: the first picks a folder, given without its final slash,
        // and the second cancels the dialog.
        answers->folders = {chosen, std::nullopt};
        QTest::mouseClick(main()->dataFolderButton, Qt::LeftButton);
        // There is no [Recent] section yet: the folder left here is the default one beside the
        // program, which was not chosen by the user and is not offered again.
        QCOMPARE(exe->read("Tessaly.ini"), "[WIN]\r\nDataFolder=" + first.folder() + "\r\n");
        QCOMPARE(main()->dataFolderLabel->toolTip(), q(first.folder()));
        QVERIFY(main()->introductionText->text().contains("holds a descriptor list"));
        QTest::mouseClick(main()->dataFolderButton, Qt::LeftButton); // cancelled: no change
        QCOMPARE(main()->dataFolderLabel->toolTip(), q(first.folder()));

        answers->folders = {q(second.folder())};
        QTest::mouseClick(main()->dataFolderButton, Qt::LeftButton);
        // Now a chosen folder is left behind, so the first one becomes Folder1 while the second
        // takes its place as the data folder.
        QCOMPARE(exe->read("Tessaly.ini"), "[WIN]\r\nDataFolder=" + second.folder() +
                                               "\r\n\r\n[Recent]\r\nFolder1=" + first.folder() +
                                               "\r\n");
        QCOMPARE(main()->dataFolderLabel->toolTip(), q(second.folder()));
        clickContinue();
        QCOMPARE(shown().folder, second.folder());
        back();

        // A recent folder is taken back from the button's menu, and the other one offered.
        QList<QAction*> recent = main()->dataFolderButton->menu()->actions();
        QCOMPARE(recent.size(), 1);
        QCOMPARE(recent[0]->text(), q(first.folder()));
        // Picking the recent folder swaps the two: the first becomes current and the second is
        // offered. The menu's actions are fetched again below because the earlier list describes
        // the menu as it was before.
        recent[0]->trigger();
        QCOMPARE(main()->dataFolderLabel->toolTip(), q(first.folder()));
        recent = main()->dataFolderButton->menu()->actions();
        QCOMPARE(recent.size(), 1);
        QCOMPARE(recent[0]->text(), q(second.folder()));
        restartSettings();
        QCOMPARE(settings.dataFolder, first.folder());
        QCOMPARE(settings.recentFolders, std::vector<std::string>{second.folder()});
        clickContinue();
        QCOMPARE(shown().folder, first.folder());
    }

    // A matrix file that is missing is shown before "Continue": its choice disabled, with the
    // reason, and the checked choice moved to one that can be read.
    void aMissingMatrixFileIsShownBeforeContinue() {
        // Only the minimum and maximum matrices exist, and the missing mean one is checked before
        // the window is shown again, so the window has to disable that choice and also move the
        // check away from it.
        writeData(6);
        exe->write("data/corrmat_max.txt", MatrixText(6));
        main()->meanChoice->setChecked(true);
        main()->hide();
        main()->show();
        QVERIFY(main()->minimumChoice->isEnabled() && main()->maximumChoice->isEnabled());
        QVERIFY(!main()->meanChoice->isEnabled());
        QCOMPARE(main()->meanChoice->toolTip(),
                 QString("corrmat_mean.txt is missing in this data folder"));
        QVERIFY(main()->minimumChoice->isChecked());
        clickContinue();
        QTRY_VERIFY(correlationWindow()->isVisible());
        QVERIFY(answers->errors.isEmpty());
    }

    // A folder named on the command line is shown and read for that run only, never remembered
    // as the data folder; choosing another one offers it first among the recent folders.
    void givenFolderIsShownAndOfferedAgainOnceLeft() {
        TempDir given, other;
        // A descriptor list alone is enough here, since the test only looks at what the window
        // shows and no load is started.
        given.write("properties.txt", DescriptorListText(2));
        main()->SetGivenFolder(given.folder());
        main()->hide();
        main()->show();
        QCOMPARE(main()->dataFolderLabel->toolTip(), q(given.folder()));
        answers->folders = {q(other.folder())};
        QTest::mouseClick(main()->dataFolderButton, Qt::LeftButton);
        QCOMPARE(main()->dataFolderLabel->toolTip(), q(other.folder()));
        QCOMPARE(settings.dataFolder, other.folder());
        // Checked before front() is used, which is undefined on an empty vector.
        QVERIFY(!settings.recentFolders.empty());
        QCOMPARE(settings.recentFolders.front(), given.folder());
        QCOMPARE(main()->dataFolderButton->menu()->actions().value(0)->text(), q(given.folder()));
        restartSettings();
        QCOMPARE(settings.recentFolders.front(), given.folder());
        // The folder chosen is there but holds no descriptor list: said as such.
        QVERIFY(main()->introductionText->text().startsWith(
            "The folder \"" + q(other.folder()).section('/', -2, -2) +
            "\" holds no descriptor list (properties.txt is missing)"));
        // The given folder belongs to the shared main window and init does not reset it, so it is
        // cleared here to keep it out of the tests that follow.
        main()->SetGivenFolder({});
    }

    void exitDuringTheLoadEndsTheProgramWithoutTheCorrelationWindow() {
        writeData(6);
        int code = -1;
        // Two timers are nested. The outer one runs inside exec() and arms the inner one just
        // before pressing "Continue"; the inner one then fires among the events handled during
        // that load and presses "Exit". The load has to stop and let the loop end, with code 0 and
        // no error shown.
        QTimer::singleShot(0, main(), [this] {
            duringLoad(main(), [this] { QTest::mouseClick(main()->exitButton, Qt::LeftButton); });
            QTest::mouseClick(main()->continueButton, Qt::LeftButton);
        });
        QTimer::singleShot(10000, qApp, [] { QCoreApplication::exit(99); });
        code = QApplication::exec();
        QCOMPARE(code, 0);
        QVERIFY(!main()->isVisible());
        QVERIFY(!correlationWindow()->isVisible());
        QVERIFY(answers->errors.isEmpty());
        // The window is used again by later tests, so a load that was broken off must also leave
        // the button enabled.
        QVERIFY(main()->continueButton->isEnabled());
        QVERIFY(!std::filesystem::exists(exe->file("Tessaly.ini")));
    }

    void closingTheMainWindowEndsTheProgramAndWritesNoSettings() {
        // The comment, the spaces around the equals sign and the quotes are not how the program
        // writes this file, as the other tests show, so even a rewrite with the same folder would
        // fail the comparison.
        const std::string ini = "; mine\r\n[WIN]\r\nDataFolder = \"" + exe->folder() + "\"\r\n";
        exe->write("Tessaly.ini", ini);
        restartSettings();
        QTimer::singleShot(0, main(), [this] { main()->close(); });
        QTimer::singleShot(10000, qApp, [] { QCoreApplication::exit(99); });
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(!main()->isVisible());
        QCOMPARE(exe->read("Tessaly.ini"), ini);

        // "Exit" does the same.
        restartSettings();
        // The first half closed the window, so it has to be shown again before its button can be
        // pressed.
        main()->show();
        QTimer::singleShot(0, main(),
                           [this] { QTest::mouseClick(main()->exitButton, Qt::LeftButton); });
        QTimer::singleShot(10000, qApp, [] { QCoreApplication::exit(99); });
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(!main()->isVisible());
        QCOMPARE(exe->read("Tessaly.ini"), ini);
    }

    void failureEscapingAHandlerIsReported() {
        FailingWidget widget;
        widget.show();
        // The press is delivered through the application object, which has to catch the exception
        // from the handler and report it. It arrives under failures, apart from the errors that a
        // load shows itself.
        QTest::mousePress(&widget, Qt::LeftButton);
        QCOMPARE(answers->failures, QStringList{"handler failed"});
    }
};

// The program's own Application is used instead of a plain QApplication, because the last test
// depends on how it deals with exceptions. It is created before the test object and outlives it,
// as Qt requires for widgets.
int main(int argc, char** argv) {
    Application app(argc, argv);
    TestMainWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_main_window.moc"
