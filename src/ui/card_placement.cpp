// The detail card's place beside the pointer, kept on the screen.
#include "ui/card_placement.h"

#include <algorithm>

namespace tessaly {

namespace {

// Below and right of the pointer, clear of its arrow.
const QPoint kBesidePointer(20, 10);

// start moved back into [low, high - length], or to low when it cannot fit.
int keptInside(int start, int length, int low, int high) {
    return std::max(low, std::min(start, high - length));
}

} // namespace

QPoint CardPlacement(const QPoint& pointer, const QSize& card, const QRect& screen) {
    const QPoint beside = pointer + kBesidePointer;
    if (screen.isEmpty())
        return beside;
    return {keptInside(beside.x(), card.width(), screen.left(), screen.left() + screen.width()),
            keptInside(beside.y(), card.height(), screen.top(), screen.top() + screen.height())};
}

} // namespace tessaly
