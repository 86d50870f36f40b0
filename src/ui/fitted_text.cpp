// Wrapped texts kept to the lines that fit.
#include "ui/fitted_text.h"

#include <QFontMetrics>
#include <QTextLayout>

#include <algorithm>

namespace tessaly {

namespace {

int wrappedHeight(const QFontMetrics& metrics, int width, const QString& text) {
    return metrics.boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap, text).height();
}

// The text's first lines as it wraps at width, the last of them ending in "...".
QString firstLines(const QString& text, const QFont& font, int width, int lines) {
    QTextLayout layout(text, font);
    QTextOption wrap;
    wrap.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(wrap);
    int lastStart = 0;
    layout.beginLayout();
    for (int i = 0; i < lines; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        lastStart = line.textStart();
    }
    layout.endLayout();
    return text.left(lastStart) +
           QFontMetrics(font).elidedText(text.mid(lastStart), Qt::ElideRight, width);
}

} // namespace

QString FitWrapped(const QString& text, const QFont& font, const QSize& room) {
    const QFontMetrics metrics(font);
    if (wrappedHeight(metrics, room.width(), text) <= room.height())
        return text;
    // The line spacing counts the lines; the drawn height, with the font's descent below the
    // last line, says which fit.
    for (int lines = std::max(1, room.height() / metrics.lineSpacing()); lines > 0; --lines) {
        const QString shown = firstLines(text, font, room.width(), lines);
        if (lines == 1 || wrappedHeight(metrics, room.width(), shown) <= room.height())
            return shown;
    }
    return text;
}

} // namespace tessaly
