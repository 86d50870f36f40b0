// The locale's decimal separator and the windows' standard font.
#include "ui/startup.h"

#include <QApplication>
#include <QFont>
#include <QLocale>

namespace tessaly {

char LocaleDecimalSeparator() {
    const QString separator = QLocale::system().decimalPoint();
    if (separator.isEmpty() || separator.at(0).unicode() > 127)
        return '.';
    return static_cast<char>(separator.at(0).unicode());
}

void ApplyStandardFont() {
    QFont standard(QStringLiteral("Arial"));
    standard.setStyleHint(QFont::SansSerif);
    standard.setPixelSize(11);
    QApplication::setFont(standard);
}

} // namespace tessaly
