/*
 * Builds pixel-sized fonts and recolours widgets through their palettes.
 */
#include "ui/window_style.h"

#include <QPalette>
#include <QWidget>

namespace tessaly {

QFont PixelFont(const QString& family, int pixels, bool bold) {
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QFont ArialFont(int pixels, bool bold) {
    QFont font = PixelFont(QStringLiteral("Arial"), pixels, bold);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

void SetTextColour(QWidget* widget, const QColor& colour) {
    // Works on a copy of the widget's palette, so that roles other than these three keep their
    // colours.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    palette.setColor(QPalette::ButtonText, colour);
    widget->setPalette(palette);
}

void SetBackground(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    // A child widget does not normally paint its Window colour, so without this the new background
    // would not show.
    widget->setAutoFillBackground(true);
}

} // namespace tessaly
