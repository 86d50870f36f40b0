#pragma once

// What every picture shares: the datasets' colours, the correlation colours, the texts' font and
// numbers as the pictures write them.

#include <QColor>
#include <QFont>
#include <QString>

#include <cstddef>
#include <string>

namespace tessaly {

// Dataset k's colour: a palette told apart with the common colour-vision deficiencies, repeated
// after eight datasets.
QColor DatasetColour(std::size_t k);

// From blue at -1 through white at 0 to red at 1.
QColor CorrelationColour(float r);

// The pictures' font at pixelSize (a pixel size, so a picture looks alike at any screen's
// resolution).
QFont PlotFont(int pixelSize);

// A core text (UTF-8, or Latin-1 where it is no valid UTF-8) as drawn.
QString PlotText(const std::string& text);

// value with decimals, in the program's decimal separator; "NA" for NaN.
QString PlotNumber(double value, int decimals);

// value with at most significant digits and no trailing zeros, for axis ticks and ranges.
QString PlotValue(double value, int significant = 4);

// 4993 as "4,993" (as "4 993" where the decimal separator is a comma).
QString PlotCount(unsigned long long count);

} // namespace tessaly
