// A QGuiApplication made when the first picture is drawn, and only then: a notebook that never
// draws never starts Qt.
#include "gui_application.h"

#include "data/errors.h"

#include <QGuiApplication>

#include <clocale>
#include <iostream>
#include <string>

namespace tessaly::python {

namespace {

// What Qt says while it starts (no runtime folder, a locale without UTF-8) means nothing in a
// notebook: only failures show.
void startNotes(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::cerr << text.toStdString() << '\n';
}

} // namespace

void EnsureGuiApplication() {
    if (const QCoreApplication* running = QCoreApplication::instance()) {
        if (!qobject_cast<const QGuiApplication*>(running))
            throw TessalyError("pictures need a QGuiApplication, and this process runs a Qt "
                               "application without one");
        return;
    }
    // Qt keeps argc and argv for the application's life. The platform goes on the command line
    // rather than into the environment, which programs started from the notebook inherit.
    static int argc = 1;
    static char name[] = "tessaly", option[] = "-platform", platform[] = "offscreen";
    static char* argv[] = {name, option, platform, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        argc = 3;
    // Qt sets the C library's locale from the environment as it starts; the interpreter and
    // every other library in the process keep theirs (a comma for "." would change their
    // numbers).
    const std::string locale = std::setlocale(LC_ALL, nullptr);
    const QtMessageHandler handler = qInstallMessageHandler(startNotes);
    new QGuiApplication(argc, argv); // Qt allows one application a process: it stays
    qInstallMessageHandler(handler);
    std::setlocale(LC_ALL, locale.c_str());
}

} // namespace tessaly::python
