#include "ui/startup.h"

#include "ui/Unit1.h"
#include "ui/ViewDesc.h"
#include "ui/correlation.h"
#include "ui/windows.h"

#include <QApplication>
#include <QFont>
#include <QLocale>

char LocaleDecimalSeparator() {
    const QString separator = QLocale::system().decimalPoint();
    if (separator.isEmpty() || separator.at(0).unicode() > 127)
        return '.';
    return static_cast<char>(separator.at(0).unicode());
}

void CreateWindows() {
    // The standard font of the windows: a narrow sans face at the small size that the fixed
    // layouts were drawn for ("Arial" resolves to a metric-compatible face where it is missing).
    QFont standard(QStringLiteral("Arial"));
    standard.setStyleHint(QFont::SansSerif);
    standard.setPixelSize(11);
    QApplication::setFont(standard);
    Main = new TMain;
    frmCorrelation = new TfrmCorrelation;
    frmViewDesc = new TfrmViewDesc;
}

void DestroyWindows() {
    delete frmViewDesc;
    frmViewDesc = nullptr;
    delete frmCorrelation;
    frmCorrelation = nullptr;
    delete Main;
    Main = nullptr;
}
