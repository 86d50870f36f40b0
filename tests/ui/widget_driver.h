#pragma once

#include "data/numbers.h"
#include "ui/test_prompts.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QLocale>
#include <QStandardPaths>
#include <QStringList>
#include <QTest>

namespace tessaly {

// The offscreen platform warns about every raise and keyboard grab; those say nothing here.
// Call from initTestCase, once the test log has installed its own handler.
inline void QuietOffscreenWarnings() {
    static QtMessageHandler testLog = nullptr;
    testLog = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
            if (!message.startsWith(QLatin1String("This plugin does not support")))
                testLog(type, context, message);
        });
}

// Runs one Qt Test class on the offscreen platform unless a platform was chosen, with "." as
// the decimal separator whatever the machine's locale; the user's own folders (the data location
// that keeps the chosen sets) are the test ones.
#define TESSALY_OFFSCREEN_TEST_MAIN(TestClass)                                                     \
    int main(int argc, char** argv) {                                                              \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))                                        \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                               \
        QApplication app(argc, argv);                                                              \
        QStandardPaths::setTestModeEnabled(true);                                                  \
        app.setQuitOnLastWindowClosed(false);                                                      \
        QLocale::setDefault(QLocale::c());                                                         \
        SetDecimalSeparator('.');                                                                  \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }

// Chooses an item the way a user does: opens the list, moves to the item and presses Return.
// The box then announces the choice as activated().
inline bool ChooseItem(QComboBox* box, int row) {
    box->showPopup();
    QAbstractItemView* view = box->view();
    if (!QTest::qWaitFor([&] { return view->isVisible(); }))
        return false;
    view->setCurrentIndex(box->model()->index(row, box->modelColumn()));
    QTest::keyClick(view, Qt::Key_Return);
    return QTest::qWaitFor([&] { return !view->isVisible(); }) && box->currentIndex() == row;
}

inline QStringList ItemTexts(const QComboBox* box) {
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

inline QStringList LineTexts(const QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// A left double-click on a line of a list, in its middle.
inline void DoubleClickRow(QListWidget* list, int row) {
    const QPoint centre = list->visualRect(list->model()->index(row, 0)).center();
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
}

} // namespace tessaly
