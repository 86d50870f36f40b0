// tessaly-plot: the pictures of the viewer's windows written to PNG or SVG files, without a
// display.
#include "data/numbers.h"
#include "plots/plot_command.h"

#include <QGuiApplication>

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char* argv[]) {
    // No window is shown: the offscreen platform draws the same without a display, unless the
    // caller chose another one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    // The platform's notes (no runtime folder, say) mean nothing to a script: only failures show.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::cerr << text.toStdString() << '\n';
    });
    int qtArgc = 1;
    QGuiApplication application(qtArgc, argv);
    // Scripts and papers read "." whatever the user's locale.
    tessaly::SetDecimalSeparator('.');
    return tessaly::RunPlotCommand(arguments, std::cout, std::cerr);
}
