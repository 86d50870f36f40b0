// Colours, font and numbers shared by the pictures.
#include "plots/plot_style.h"

#include "data/numbers.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cmath>

namespace tessaly {

// The index wraps at the palette's size: dataset 8 gets the colour of dataset 0 and dataset 9 that
// of dataset 1.
QColor DatasetColour(std::size_t k) {
    static constexpr std::array<QRgb, 8> kPalette = {0x0072B2, 0xD55E00, 0x009E73, 0xCC79A7,
                                                     0xE69F00, 0x56B4E9, 0x000000, 0xF0E442};
    return QColor::fromRgb(kPalette[k % kPalette.size()]);
}

// The sign picks the hue and the magnitude removes white from it. For r = 0.5 the fade is 127.5,
// rounded to 128, giving (255, 128, 128); for r = -0.25 it is 191, giving (191, 191, 255).
// Magnitudes above 1 are drawn as 1.
QColor CorrelationColour(float r) {
    const float t = std::clamp(std::fabs(r), 0.0f, 1.0f);
    const int fade = static_cast<int>(std::lround(255.0f * (1.0f - t)));
    return r >= 0 ? QColor(255, fade, fade) : QColor(fade, fade, 255);
}

QFont PlotFont(int pixelSize) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    // Qt accepts only pixel sizes above zero, so a size computed for a very small picture is
    // raised to 1.
    font.setPixelSize(std::max(1, pixelSize));
    return font;
}

QString PlotText(const std::string& text) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The decoder works lazily: assigning its result to a QString does the decoding, so hasError
    // is meaningful only after this line.
    QString decoded = utf8(QByteArrayView(text.data(), qsizetype(text.size())));
    return utf8.hasError() ? QString::fromLatin1(text.data(), qsizetype(text.size())) : decoded;
}

namespace {

QString withSeparator(QString text) {
    const char separator = DecimalSeparator();
    if (separator != '.')
        text.replace(QLatin1Char('.'), QLatin1Char(separator));
    return text;
}

} // namespace

QString PlotNumber(double value, int decimals) {
    if (std::isnan(value))
        return QStringLiteral("NA");
    // QString::number writes a point whatever the locale, which is why the separator is swapped in
    // afterwards.
    return withSeparator(QString::number(value, 'f', decimals));
}

QString PlotValue(double value, int significant) {
    if (std::isnan(value))
        return QStringLiteral("NA");
    // Rounding residue near zero, such as 1e-17 at an axis tick, would otherwise be written with
    // an exponent.
    if (std::fabs(value) < 1e-12)
        value = 0.0;
    return withSeparator(QString::number(value, 'g', significant));
}

QString PlotCount(unsigned long long count) {
    // A comma that is the decimal separator would read as one: group with blanks then.
    const QLatin1Char group(DecimalSeparator() == ',' ? ' ' : ',');
    QString digits = QString::number(count);
    // Working from the right keeps the positions still to come valid: "1234567" becomes "1234,567"
    // at 4 and "1,234,567" at 1. Three digits or fewer never enter the loop.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, group);
    return digits;
}

} // namespace tessaly
