#pragma once

// The windows' colours, fonts and sizes: one home, so that every window draws alike.

#include <QColor>
#include <QFont>
#include <QSize>
#include <QString>

class QWidget;

namespace tessaly {

inline const QColor kMaroon(128, 0, 0);
inline const QColor kGreen(0, 128, 0);
inline const QColor kNavy(0, 0, 128);
inline const QColor kDescriptorText(0, 64, 128);
inline const QColor kYellow(255, 255, 0);
inline const QColor kRed(255, 0, 0);
inline const QColor kBlack(0, 0, 0);
inline const QColor kWhite(255, 255, 255);

// The correlation window as drawn, which is also its smallest size.
inline constexpr QSize kCorrelationWindowSize(570, 508);

// A font of family at a height in pixels, so that the drawn layout does not move with the
// screen's resolution.
QFont PixelFont(const QString& family, int pixels, bool bold = false);
QFont ArialFont(int pixels, bool bold = false);

// The widget's text (as label, entry and button) in colour.
void SetTextColour(QWidget* widget, const QColor& colour);
// The widget's background filled with colour.
void SetBackground(QWidget* widget, const QColor& colour);

} // namespace tessaly
