// The detail card's filled and outlined rectangle.
#include "ui/card_frame.h"

#include <QPainter>

namespace tessaly {

CardFrame::CardFrame(const QColor& fill, const QColor& outline, int outlineWidth, QWidget* parent)
    : QWidget(parent), fill_(fill), outline_(outline), outlineWidth_(outlineWidth) {}

// The whole area takes the outline colour first; the fill then covers all but a border
// outlineWidth_ pixels wide on each side.
void CardFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), outline_);
    const int w = outlineWidth_;
    painter.fillRect(rect().adjusted(w, w, -w, -w), fill_);
}

} // namespace tessaly
