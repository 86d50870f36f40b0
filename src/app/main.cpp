#include "analysis/selection.h"
#include "app/settings.h"
#include "app/sharedstate.h"
#include "data/numbers.h"
#include "ui/Unit1.h"
#include "ui/application.h"
#include "ui/art.h"
#include "ui/startup.h"
#include "ui/windows.h"

int main(int argc, char* argv[]) {
    TApplication app(argc, argv);
    SetDecimalSeparator(LocaleDecimalSeparator());
    Settings = std::make_unique<TConfigurations>();
    ResetSelectionState();
    ResetSharedState();
    QApplication::setApplicationName(QStringLiteral("Tessaly"));
    QApplication::setWindowIcon(AppIcon());

    CreateWindows();
    static_cast<QWidget*>(Main)->show();
    const int code = QApplication::exec();

    // Nothing is written at the end: the settings file changes only when a folder is picked.
    ResetSharedState();
    ResetSelectionState();
    Settings.reset();
    DestroyWindows();
    return code;
}
