#include "app/settings.h"
#include "app/sharedstate.h"
#include "data/errors.h"
#include "data/loaderfixture.h"
#include "data/numbers.h"
#include "support/temp_dir.h"
#include "test_prompts.h"
#include "ui/Unit1.h"
#include "ui/ViewDesc.h"
#include "ui/application.h"
#include "ui/correlation.h"
#include "ui/linklabel.h"
#include "ui/links.h"
#include "ui/startup.h"
#include "ui/windows.h"

#include <QDesktopServices>
#include <QEnterEvent>
#include <QGroupBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <filesystem>
#include <functional>
#include <memory>

namespace {

QWidget* correlationWindow() {
    return frmCorrelation;
}

QColor textColour(const QWidget* widget) {
    return widget->palette().color(QPalette::WindowText);
}

void hover(QWidget* widget) {
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(widget, &enter);
}

void unhover(QWidget* widget) {
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(widget, &leave);
}

// Runs check during the load, after its first row: the events processed between rows deliver it.
void duringLoad(std::function<void()> check) {
    QTimer::singleShot(0, Main, std::move(check));
}

} // namespace

// Receives the pages the window opens instead of a browser.
class PageRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

// A widget whose handler fails, to reach the application's safety net.
class FailingWidget : public QWidget {
protected:
    void mousePressEvent(QMouseEvent*) override { throw TessalyError("handler failed"); }
};

class TestMainWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDir> exe;
    std::unique_ptr<TestPrompts> answers;

    std::string dataFolder() const { return exe->folder() + "data/"; }
    QString q(const std::string& text) const { return QString::fromStdString(text); }
    void writeData(int n, const std::string& matrix = "corrmat_min.txt") {
        exe->write("data/properties.txt", DescriptorListText(n));
        exe->write("data/" + matrix, MatrixText(n));
    }
    void restartSettings() { Settings = std::make_unique<TConfigurations>(exe->folder()); }
    void clickContinue() { QTest::mouseClick(Main->But_GO, Qt::LeftButton); }
    // What "Back" does: the correlation window closes and the main window comes back.
    void back() {
        correlationWindow()->close();
        if (!Main->isVisible())
            Main->show();
    }
    void expectStillOnMainWindow() {
        QVERIFY(Main->isVisible());
        QVERIFY(!correlationWindow()->isVisible());
        QVERIFY(!Main->lbLoad->isVisible());
        QVERIFY(!Main->pbLoad->isVisible());
        QVERIFY(Main->But_GO->isEnabled());
        QCOMPARE(Main->cursor().shape(), Qt::ArrowCursor); // the normal cursor again
    }

private slots:
    void initTestCase() {
        answers = std::make_unique<TestPrompts>();
        CreateWindows();
    }
    void cleanupTestCase() {
        DestroyWindows();
        answers.reset();
    }
    void init() {
        exe = std::make_unique<TempDir>();
        restartSettings();
        ResetSharedState();
        answers->Clear();
        Main->Radio_MinCor->setChecked(true);
        Main->show();
    }
    void cleanup() {
        correlationWindow()->hide();
        Main->hide();
        Settings.reset();
        exe.reset();
    }

    void startState() {
        QCOMPARE(Main->windowTitle(), QString("Tessaly"));
        QCOMPARE(Main->size(), QSize(541, 493));
        QCOMPARE(Main->minimumSize(), Main->maximumSize());
        QVERIFY(!(Main->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(!Main->windowIcon().isNull());
        QVERIFY(!correlationWindow()->isVisible());
        QVERIFY(!static_cast<QWidget*>(frmViewDesc)->isVisible());
        QVERIFY(Main->Radio_MinCor->isChecked());
        QVERIFY(!Main->Radio_MeanCor->isChecked() && !Main->Radio_MaxCor->isChecked());
        QCOMPARE(Main->focusWidget(), static_cast<QWidget*>(Main->Radio_MinCor));
        QVERIFY(!Main->lbLoad->isVisible());
        QVERIFY(!Main->pbLoad->isVisible());
        QCOMPARE(DescriptorCount, 0);
        QCOMPARE(MatrixKind, 0);
        QVERIFY(DataPath.empty());

        QCOMPARE(Main->Label3->text(),
                 QString("221,860 molecules from the NCI database have been splitted into four "
                         "datasets (each including about 55,000 molecules) and these datasets "
                         "have been analyzed in order to propose a global overview on Tessaly. "
                         "735 molecular descriptors (0D,1D,2D) have been calculated on these "
                         "datasets by means of Quarrix software and the corresponding "
                         "correlation matrices have been carried out. Then, for each entry of "
                         "the four correlation matrices, (i.e. each correlation between the 735 "
                         "descriptors), the minimum, maximum and mean values have been "
                         "calculated.\r\n"));
        QCOMPARE(Main->Label7->text(),
                 QString("Press the \"Continue\" button: the data will be loaded. Then you will "
                         "be able to select a specific molecular descriptor and see all the "
                         "descriptors correlated to the selected one on the basis of a certain "
                         "correlation and entropy thresholds. You can set these thresholds by "
                         "mean of the corresponding combo boxes.\r\n"));
        QVERIFY(Main->Label3->wordWrap() && Main->Label7->wordWrap());
        QCOMPARE(Main->Radio_MinCor->toolTip(), QString("Load correlation matrix"));
        QVERIFY(Main->Radio_MeanCor->toolTip().isEmpty() &&
                Main->Radio_MaxCor->toolTip().isEmpty());
        QCOMPARE(Main->GroupBox1->title(), QString(" Select the correlation matrix "));
        QCOMPARE(Main->But_GO->text(), QString("Continue"));
        QCOMPARE(Main->CmdExit->text(), QString("Exit"));
    }

    void layoutAndFonts() {
        const struct {
            QWidget* widget;
            QRect geometry;
        } places[] = {
            {Main->Label2, {12, 5, 519, 24}},       {Main->Panel2, {8, 32, 523, 136}},
            {Main->Label3, {12, 16, 508, 96}},      {Main->Label4, {160, 112, 200, 14}},
            {Main->GroupBox1, {12, 184, 519, 112}}, {Main->Panel1, {12, 304, 519, 72}},
            {Main->Label7, {8, 0, 494, 56}},        {Main->CmdExit, {64, 400, 72, 26}},
            {Main->pbLoad, {144, 401, 250, 23}},    {Main->But_GO, {400, 398, 72, 26}},
            {Main->Panel3, {64, 432, 408, 60}},     {Main->Label5, {128, 24, 123, 16}},
            {Main->Image1, {8, 432, 56, 60}},       {Main->Image3, {475, 432, 56, 60}},
        };
        for (const auto& place : places)
            QCOMPARE(place.widget->geometry(), place.geometry);
        QCOMPARE(Main->lbLoad->pos(), QPoint(64, 384));
        QCOMPARE(Main->Label1->pos(), QPoint(56, 8));
        QCOMPARE(Main->Label6->pos(), QPoint(77, 40));
        // The radio buttons sit in the group box's client area, below its caption.
        QCOMPARE(Main->Radio_MeanCor->y() - Main->Radio_MinCor->y(), 24);
        QCOMPARE(Main->Radio_MinCor->size(), QSize(456, 24));

        QCOMPARE(Main->Label2->font().pixelSize(), 18);
        QVERIFY(Main->Label2->font().bold());
        QCOMPARE(Main->Label2->font().family(), QString("Comic Sans MS"));
        QCOMPARE(textColour(Main->Label2), QColor(128, 0, 0));
        QCOMPARE(Main->Label3->font().pixelSize(), 11);
        QCOMPARE(textColour(Main->Label3), QColor(0, 0, 128));
        QCOMPARE(Main->GroupBox1->font().pixelSize(), 13);
        for (QRadioButton* radio : {Main->Radio_MinCor, Main->Radio_MeanCor, Main->Radio_MaxCor}) {
            QCOMPARE(radio->font().family(), QString("Verdana"));
            QCOMPARE(radio->font().pointSize(), 9);
            QVERIFY(radio->font().bold());
            QCOMPARE(textColour(radio), QColor(128, 0, 0));
        }
        QCOMPARE(Main->Panel3->palette().color(QPalette::Window), QColor(0, 0, 128));
        QVERIFY(Main->Label1->font().bold());
        QCOMPARE(Main->Image1->pixmap().height(), 60); // 78 x 84 scaled to fit, proportions kept
        QVERIFY(Main->Image1->pixmap().width() <= 56);
    }

    void tabOrderAndRadioGroup() {
        QApplication::setActiveWindow(Main);
        QVERIFY(QTest::qWaitForWindowActive(Main));
        Main->Radio_MinCor->setFocus();
        QTest::keyClick(Main, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Main->But_GO));
        QTest::keyClick(Main, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Main->CmdExit));
        QTest::keyClick(Main, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Main->Radio_MinCor));

        Main->Radio_MaxCor->click();
        QVERIFY(Main->Radio_MaxCor->isChecked() && !Main->Radio_MinCor->isChecked());
    }

    void hoverColours() {
        for (TLinkLabel* label : {Main->Label1, Main->Label5, Main->Label6}) {
            QCOMPARE(textColour(label), QColor(255, 255, 0));
            hover(label);
            QCOMPARE(textColour(label), QColor(255, 0, 0));
            unhover(label);
            QCOMPARE(textColour(label), QColor(255, 255, 0));
        }
        hover(Main->Label4);
        QCOMPARE(textColour(Main->Label4), QColor(255, 0, 0));
        unhover(Main->Label4);
        QCOMPARE(textColour(Main->Label4), QColor(0, 0, 0));
        QVERIFY(Main->Label4->cursor().shape() == Qt::PointingHandCursor);
    }

    void linksOpenTheirPages() {
        PageRecorder browser;
        QDesktopServices::setUrlHandler("https", &browser, "open");
        QDesktopServices::setUrlHandler("http", &browser, "open");
        QTest::mouseClick(Main->Label1, Qt::LeftButton);
        QTest::mouseClick(Main->Label5, Qt::LeftButton);
        QTest::mouseClick(Main->Label4, Qt::LeftButton);
        QTest::mouseClick(Main->Label6, Qt::LeftButton);
        QDesktopServices::unsetUrlHandler("https");
        QDesktopServices::unsetUrlHandler("http");

        const QUrl home(Links::kMakerHomePage);
        QCOMPARE(browser.opened, (QList<QUrl>{home, home, QUrl(Links::kNciBrowser),
                                              QUrl(Links::kDescriptorSoftwarePage)}));
        // Label5 shows the page it opens, without the scheme.
        QCOMPARE(Main->Label5->text(), home.toString(QUrl::RemoveScheme).mid(2));
        QVERIFY(QUrl(Links::kNciBrowser).host().front().isDigit());
        QVERIFY(Main->isVisible());
    }

    void loadsDataBesideTheExecutableWithoutQuestions() {
        writeData(3);
        clickContinue();
        QVERIFY(answers->questions.isEmpty());
        QVERIFY(answers->errors.isEmpty());
        QVERIFY2(answers->failures.isEmpty(), qPrintable(answers->failures.join(" | ")));
        QVERIFY(!Main->isVisible());
        QVERIFY(correlationWindow()->isVisible());
        QVERIFY(!std::filesystem::exists(exe->file("Tessaly.ini")));
        QCOMPARE(DataPath, dataFolder());
        QCOMPARE(DescriptorCount, 3);
        QCOMPARE(MatrixKind, 1);
        QCOMPARE(Correlations[1][2], ReadSingle("0.12"));
        QVERIFY(!Main->lbLoad->isVisible() && !Main->pbLoad->isVisible());
        QCOMPARE(Main->cursor().shape(), Qt::ArrowCursor);
    }

    void progressIsShownAndContinueIsDisabledDuringTheLoad() {
        writeData(5);
        bool checked = false;
        duringLoad([&] {
            checked = true;
            QVERIFY(Main->Loading());
            QCOMPARE(Main->lbLoad->text(),
                     q("Loading correlation file: (" + dataFolder() + "corrmat_min.txt)"));
            QVERIFY(Main->lbLoad->isVisible());
            QVERIFY(Main->pbLoad->isVisible());
            QCOMPARE(Main->pbLoad->minimum(), 0);
            QCOMPARE(Main->pbLoad->maximum(), 5);
            QCOMPARE(Main->pbLoad->value(), 1); // one step per row
            QCOMPARE(Main->cursor().shape(), Qt::WaitCursor);
            QVERIFY(!Main->But_GO->isEnabled());
            // A second press, by mouse or by a queued event, starts nothing.
            QTest::mouseClick(Main->But_GO, Qt::LeftButton);
            Main->But_GOClick();
            QCOMPARE(Main->pbLoad->value(), 1);
            QVERIFY(Main->isVisible());
        });
        clickContinue();
        QVERIFY(checked);
        QVERIFY(correlationWindow()->isVisible());
        QCOMPARE(Main->pbLoad->value(), 5);
        QVERIFY(Main->But_GO->isEnabled());
    }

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
        QCOMPARE(DataPath, elsewhere.folder());
        QCOMPARE(DescriptorCount, 2);
        QVERIFY(correlationWindow()->isVisible());
        QCOMPARE(exe->read("Tessaly.ini"), ini);
    }

    void missingListAnsweredYesCancelNo() {
        answers->yesNo = {true, false};
        answers->folders = {std::nullopt};
        clickContinue();
        QCOMPARE(answers->questions,
                 QStringList(2, "Data folder is missing. Do you want to select it manually?"));
        QCOMPARE(answers->folderTitles, QStringList{"Select Directory"});
        QCOMPARE(answers->errors,
                 QStringList{q("Data file (" + dataFolder() + "properties.txt) is missing")});
        QCOMPARE(DescriptorCount, 0);
        expectStillOnMainWindow();
        QVERIFY(!std::filesystem::exists(exe->file("Tessaly.ini")));
    }

    void pickedFolderIsSavedAtOnce() {
        TempDir picked;
        picked.write("properties.txt", DescriptorListText(2));
        picked.write("corrmat_mean.txt", MatrixText(2));
        QString folder = q(picked.folder());
        folder.chop(1);
        answers->yesNo = {true};
        answers->folders = {folder};
        Main->Radio_MeanCor->setChecked(true);
        clickContinue();
        QCOMPARE(exe->read("Tessaly.ini"), "[WIN]\r\nDataFolder=" + picked.folder() + "\r\n");
        QVERIFY(correlationWindow()->isVisible());
        QCOMPARE(MatrixKind, 2);

        // From now on the remembered folder is used without a question.
        back();
        answers->Clear();
        restartSettings();
        clickContinue();
        QVERIFY(answers->questions.isEmpty());
        QCOMPARE(DataPath, picked.folder());
    }

    void missingMatrix() {
        writeData(2); // the minimum matrix only
        Main->Radio_MaxCor->setChecked(true);
        clickContinue();
        QCOMPARE(answers->errors,
                 QStringList{q("Data file (" + dataFolder() + "corrmat_max.txt) is missing")});
        QCOMPARE(MatrixKind, 3);
        expectStillOnMainWindow();
    }

    void brokenNumbers() {
        writeData(2);
        exe->write("data/properties.txt",
                   "h\r\n0\tA\tAlpha\t0.1\t0.2\t0.3\r\n1\tB\tBeta\t0.1\t0.5x\t0.3\r\n");
        clickContinue();
        QCOMPARE(answers->failures, QStringList{"\"0.5x\" is an invalid float"});
        QVERIFY(answers->errors.isEmpty());
        expectStillOnMainWindow();

        answers->Clear();
        exe->write("data/properties.txt", DescriptorListText(2));
        exe->write("data/corrmat_min.txt", "1\t0.5\r\n0.5\t1,0.0\r\n");
        clickContinue();
        QCOMPARE(answers->errors,
                 QStringList{q("Error loading data file (" + dataFolder() + "corrmat_min.txt)")});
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
            << q(MatrixText(3)) << ""
            << "Line 3 of the descriptor list holds 0 fields, 6 expected (" + path + ")";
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
        error.replace("{data}", q(dataFolder()));
        failure.replace("{data}", q(dataFolder()));
        exe->write("data/properties.txt", list.toStdString());
        exe->write("data/corrmat_min.txt", matrix.toStdString());
        Correlations.assign(4, TVectorSingle(4, 9.0f)); // an earlier load
        clickContinue();
        QCOMPARE(answers->errors, error.isEmpty() ? QStringList() : QStringList{error});
        QCOMPARE(answers->failures, failure.isEmpty() ? QStringList() : QStringList{failure});
        expectStillOnMainWindow();
        // A matrix that failed leaves no row of the earlier load behind.
        if (error.startsWith("Error loading"))
            for (const TVectorSingle& row : Correlations)
                for (float value : row)
                    QVERIFY(value != 9.0f);
    }

    void backThenContinueRereadsTheFiles() {
        writeData(3);
        clickContinue();
        QVERIFY(correlationWindow()->isVisible());
        back();
        QVERIFY(Main->isVisible());
        QVERIFY(Main->Radio_MinCor->isChecked());

        exe->write("data/properties.txt", DescriptorListText(2));
        exe->write("data/corrmat_max.txt", MatrixText(2));
        Main->Radio_MaxCor->setChecked(true);
        clickContinue();
        QVERIFY(correlationWindow()->isVisible());
        QCOMPARE(DescriptorCount, 2);
        QCOMPARE(Correlations.size(), std::size_t(2));
        QCOMPARE(MatrixKind, 3);
    }

    // "Continue" pressed from the keyboard keeps the focus, so the next key press is not "Exit":
    // after a failed load, and after a load followed by "Back".
    void continueKeepsTheKeyboardFocus() {
        QApplication::setActiveWindow(Main);
        QVERIFY(QTest::qWaitForWindowActive(Main));
        Main->But_GO->setFocus();
        QTest::keyClick(Main->But_GO, Qt::Key_Space);
        QCOMPARE(answers->errors.size(), 1);
        QCOMPARE(Main->focusWidget(), static_cast<QWidget*>(Main->But_GO));

        writeData(3);
        QTest::keyClick(Main->But_GO, Qt::Key_Space);
        QVERIFY(correlationWindow()->isVisible());
        back();
        QCOMPARE(Main->focusWidget(), static_cast<QWidget*>(Main->But_GO));
    }

    void exitDuringTheLoadEndsTheProgramWithoutTheCorrelationWindow() {
        writeData(6);
        int code = -1;
        QTimer::singleShot(0, Main, [] {
            duringLoad([] { QTest::mouseClick(Main->CmdExit, Qt::LeftButton); });
            QTest::mouseClick(Main->But_GO, Qt::LeftButton);
        });
        QTimer::singleShot(10000, qApp, [] { QCoreApplication::exit(99); });
        code = QApplication::exec();
        QCOMPARE(code, 0);
        QVERIFY(!Main->isVisible());
        QVERIFY(!correlationWindow()->isVisible());
        QVERIFY(answers->errors.isEmpty());
        QVERIFY(Main->But_GO->isEnabled());
        QVERIFY(!std::filesystem::exists(exe->file("Tessaly.ini")));
    }

    void closingTheMainWindowEndsTheProgramAndWritesNoSettings() {
        const std::string ini = "; mine\r\n[WIN]\r\nDataFolder = \"" + exe->folder() + "\"\r\n";
        exe->write("Tessaly.ini", ini);
        restartSettings();
        QTimer::singleShot(0, Main, [] { Main->close(); });
        QTimer::singleShot(10000, qApp, [] { QCoreApplication::exit(99); });
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(!Main->isVisible());
        Settings.reset();
        QCOMPARE(exe->read("Tessaly.ini"), ini);

        // "Exit" does the same.
        restartSettings();
        Main->show();
        QTimer::singleShot(0, Main, [] { QTest::mouseClick(Main->CmdExit, Qt::LeftButton); });
        QTimer::singleShot(10000, qApp, [] { QCoreApplication::exit(99); });
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(!Main->isVisible());
        QCOMPARE(exe->read("Tessaly.ini"), ini);
    }

    void failureEscapingAHandlerIsReported() {
        FailingWidget widget;
        widget.show();
        QTest::mousePress(&widget, Qt::LeftButton);
        QCOMPARE(answers->failures, QStringList{"handler failed"});
    }
};

int main(int argc, char** argv) {
    TApplication app(argc, argv);
    TestMainWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_mainwindow.moc"
