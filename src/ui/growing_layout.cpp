// Giving the correlation window's extra room to its three lists.
#include "ui/growing_layout.h"

#include <QWidget>

#include <algorithm>

namespace tessaly {

void GrowingLayout::Add(QWidget* widget, int column, Across across, Down down) {
    entries_.push_back({widget, widget->geometry(), column, across, down});
}

void GrowingLayout::Apply(QSize size) const {
    const int extraWidth = std::max(0, size.width() - drawn_.width());
    const int extraHeight = std::max(0, size.height() - drawn_.height());
    // Column i starts i thirds of the extra width to the right; the rounding goes to the right.
    const auto offset = [extraWidth](int column) { return extraWidth * column / 3; };
    for (const Entry& e : entries_) {
        QRect place = e.drawn;
        switch (e.across) {
        case Across::Keep:
            break;
        case Across::Follow:
            place.translate(offset(e.column), 0);
            break;
        case Across::Widen:
            place.translate(offset(e.column), 0);
            place.setWidth(place.width() + offset(e.column + 1) - offset(e.column));
            break;
        case Across::WidenAll:
            place.setWidth(place.width() + extraWidth);
            break;
        }
        if (e.down == Down::Grow)
            place.setHeight(place.height() + extraHeight);
        else if (e.down == Down::Follow)
            place.translate(0, extraHeight);
        e.widget->setGeometry(place);
    }
}

} // namespace tessaly
