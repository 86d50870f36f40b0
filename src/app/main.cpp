#include "app/appsettings.h"
#include "ui/Unit1.h"
#include "ui/ViewDesc.h"
#include "ui/correlation.h"
#include "ui/windows.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    Settings = std::make_unique<TConfigurations>();
    TMain mainWindow;
    Main = &mainWindow;
    mainWindow.show();
    return app.exec();
}
