/*
 * Opens the program's real message boxes and file choosers and checks what they show and what each
 * answer returns. A prompt blocks until it is answered, so each test first starts a polling timer
 * and then makes the call; the timer fires inside the dialog's own event loop, records what is
 * shown and answers it. The strings it fills belong to the test and are compared after the call
 * returns. The parsing of file filters is checked separately, without a dialog.
 */
#include "support/temp_dir.h"
#include "ui/prompts.h"
#include "widget_driver.h"

#include <QAccessible>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <functional>

using namespace tessaly;

namespace {

// What a message box showed, read while it was up.
struct Shown {
    // NoIcon and the empty text are what remains if no box came up, so the comparisons then fail.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    // Captions without their "&". They are appended for each box, so a Shown used for several
    // boxes must have its count checked after the first.
    QStringList buttons;
};

// Once the next message box is up, records what it shows and lets `answer` close it. The box
// is closed in any case, so a wrong box ends the test instead of waiting for a person.
void whenTheBoxIsUp(Shown& shown, std::function<void(QMessageBox*)> answer) {
    // Call this before the prompt, which does not return until the box is closed. The timer has no
    // parent and deletes itself once it has found a box; `shown` is held by reference and must
    // live until then.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, &shown, answer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        // Stopped before answering, so that a further tick cannot handle the same box twice.
        // deleteLater() is used because the timer's own signal is still being delivered.
        poll->stop();
        poll->deleteLater();
        shown.icon = box->icon();
        // The object name Qt gives the text label inside a QMessageBox. The label is read directly
        // to see the text and format really in use.
        const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        shown.text = label ? label->text() : QString();
        shown.format = label ? label->textFormat() : Qt::AutoText;
        for (QAbstractButton* button : box->buttons())
            shown.buttons << button->text().remove('&');
        answer(box);
        if (box->isVisible())
            box->reject();
    });
    poll->start(10);
}

void press(QMessageBox* box, Qt::Key key) {
    QTest::keyClick(box, key);
}

// If no caption matches, nothing is clicked and the box stays up; whenTheBoxIsUp() then rejects
// it.
void clickButton(QMessageBox* box, const QString& caption) {
    for (QAbstractButton* button : box->buttons())
        if (button->text().remove('&') == caption)
            button->click();
}

// Texts that name a field or a path hold what the file held, markup-like or not.
const QString kPath = QStringLiteral("Data file (/home/u/<b>data</b>/properties.txt) is missing");
const QString kField = QStringLiteral("\"<i>0.5x\" is an invalid float");

} // namespace

// The real message boxes: their kind, their buttons and answers, and texts shown as they are.
class TestDialogs : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QuietOffscreenWarnings(); }

    void errorBoxShowsTheTextWithOk() {
        Shown shown;
        whenTheBoxIsUp(shown, [](QMessageBox* box) { press(box, Qt::Key_Return); });
        CurrentPrompts().ShowError(nullptr, kPath);
        QCOMPARE(shown.icon, QMessageBox::Critical);
        QCOMPARE(shown.text, kPath);
        QCOMPARE(shown.format, Qt::PlainText);
        QCOMPARE(shown.buttons, QStringList{"OK"});
    }

    void questionDefaultsToYesAndEscapeAnswersNo() {
        const QString question("Data folder is missing. Do you want to select it manually?");
        Shown shown;
        // Return without choosing a button shows which one is the default.
        whenTheBoxIsUp(shown, [](QMessageBox* box) { press(box, Qt::Key_Return); });
        QVERIFY(CurrentPrompts().AskYesNo(nullptr, question));
        QCOMPARE(shown.icon, QMessageBox::Warning);
        QCOMPARE(shown.text, question);
        QCOMPARE(shown.buttons.size(), 2);

        // Told apart from the main window by a screen reader, though the title is the same.
        QString name;
        whenTheBoxIsUp(shown, [&name](QMessageBox* box) {
            name = QAccessible::queryAccessibleInterface(box)->text(QAccessible::Name);
            press(box, Qt::Key_Escape);
        });
        QVERIFY(!CurrentPrompts().AskYesNo(nullptr, question));
        // The accessible name is read while the box is up, since the box is gone once the call
        // returns.
        QCOMPARE(name, QApplication::applicationName() + " question");

        whenTheBoxIsUp(shown, [](QMessageBox* box) { press(box, Qt::Key_Return); });
        QVERIFY(CurrentPrompts().AskYesNo(nullptr, kPath));
        QCOMPARE(shown.text, kPath);
        QCOMPARE(shown.format, Qt::PlainText);
    }

    void failureBoxLetsTheUserGoOnOrEnd() {
        Shown shown;
        // Escape means going on here, unlike in the yes/no question, where it answers no; only the
        // named button ends the program.
        whenTheBoxIsUp(shown, [](QMessageBox* box) { press(box, Qt::Key_Escape); });
        QVERIFY(CurrentPrompts().AskGoOnAfterFailure(kField));
        QCOMPARE(shown.text, kField);
        QCOMPARE(shown.format, Qt::PlainText);
        QCOMPARE(shown.buttons.size(), 2);

        whenTheBoxIsUp(shown, [](QMessageBox* box) { clickButton(box, "End the program"); });
        QVERIFY(!CurrentPrompts().AskGoOnAfterFailure(kField));
    }

    // The save chooser offers the proposed name, adds the chosen filter's extension to a name
    // typed without one, and the next chooser starts where the last file went.
    void fileChoosersAddTheExtensionAndStartInTheLastFolder() {
        const QString filter = QStringLiteral("Symbols (*.txt);;Table with reasons (*.tsv)");
        TempDir place;
        // The folder's path ends in a separator; it is dropped to match the form absolutePath()
        // returns.
        const QString folder = QString::fromStdString(place.folder()).chopped(1);
        QString offered, startedIn;
        const auto whenTheChooserIsUp = [&](std::function<void(QFileDialog*)> answer) {
            auto* poll = new QTimer;
            // `poll` and `answer` are copied because the timer fires after this lambda has
            // returned; the two strings belong to the test and are filled by reference.
            QObject::connect(poll, &QTimer::timeout, poll, [=, &offered, &startedIn] {
                auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                if (!dialog || !dialog->isVisible())
                    return;
                poll->stop();
                poll->deleteLater();
                auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                // Read before `answer` types over the proposed name.
                offered = name ? name->text() : QString();
                startedIn = dialog->directory().absolutePath();
                answer(dialog);
                if (dialog->isVisible())
                    dialog->reject();
            });
            poll->start(10);
        };

        whenTheChooserIsUp([&](QFileDialog* dialog) {
            dialog->setDirectory(folder);
            // Entry 1 is the "*.tsv" filter. A QVERIFY that fails here leaves only this lambda,
            // and the dialog is then rejected.
            QVERIFY(ChooseItem(dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")), 1));
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            name->setText(QStringLiteral("my set"));
            QTest::keyClick(name, Qt::Key_Return);
        });
        const std::optional<QString> saved =
            CurrentPrompts().ChooseSaveFile(nullptr, "Save", "nci-chosen-set.txt", filter);
        QCOMPARE(offered, QString("nci-chosen-set.txt"));
        // "my set" has no extension, so the chosen filter adds ".tsv", although the proposed name
        // ended in ".txt". A cancelled chooser would give an empty string and fail the comparison.
        QCOMPARE(saved.value_or(QString()), folder + "/my set.tsv");

        whenTheChooserIsUp([](QFileDialog* dialog) { dialog->reject(); });
        QCOMPARE(CurrentPrompts().ChooseOpenFile(nullptr, "Open", filter), std::nullopt);
        // startedIn was overwritten by the second chooser, so the open chooser begins in the
        // folder the save chooser ended in.
        QCOMPARE(startedIn, folder);
    }

    // The first pattern decides: "*.txt *.tsv" gives "txt". A bare "*" has no extension and gives
    // an empty string.
    void filterExtensions_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("extension");
        QTest::newRow("one") << "Tab-separated values (*.tsv)"
                             << "tsv";
        QTest::newRow("first of two") << "Chosen sets (*.txt *.tsv)"
                                      << "txt";
        QTest::newRow("any file") << "All files (*)"
                                  << "";
    }

    void filterExtensions() {
        QFETCH(QString, filter);
        QFETCH(QString, extension);
        QCOMPARE(FilterExtension(filter), extension);
    }
};

TESSALY_OFFSCREEN_TEST_MAIN(TestDialogs)
#include "test_dialogs.moc"
