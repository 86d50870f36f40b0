// tessaly: the viewer. Start-up, the event loop, and nothing written at the end: the settings
// file changes only when a folder is picked.
#include "app/settings.h"
#include "data/numbers.h"
#include "ui/application.h"
#include "ui/art.h"
#include "ui/main_window.h"
#include "ui/startup.h"
#include "ui/viewer.h"

int main(int argc, char* argv[]) {
    Application app(argc, argv);
    SetDecimalSeparator(LocaleDecimalSeparator());
    Settings settings(ExecutableFolder());
    QApplication::setApplicationName(QStringLiteral("Tessaly"));
    QApplication::setWindowIcon(AppIcon());

    Viewer viewer(settings);
    viewer.Main().show();
    return QApplication::exec();
}
