// A group box style that paints its inside plain white.
#include "ui/plain_group_box_style.h"

#include <QPainter>
#include <QStyleOption>

#include <algorithm>

namespace tessaly {

void PlainGroupBoxStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                       QPainter* painter, const QWidget* widget) const {
    if (element != PE_FrameGroupBox) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // The frame starts below the caption, as the usual style draws it.
    const int captionHeight = std::max(pixelMetric(PM_ExclusiveIndicatorHeight, option, widget),
                                       option->fontMetrics.height());
    const QRect frame = option->rect.adjusted(0, captionHeight + 3, -1, -1);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(option->palette.color(QPalette::Mid));
    painter->setBrush(option->palette.color(QPalette::Window));
    painter->drawRoundedRect(QRectF(frame).translated(0.5, 0.5), 2, 2);
    painter->restore();
}

} // namespace tessaly
