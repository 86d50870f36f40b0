#pragma once

// Where the detail card goes: just below and right of the pointer, as it always went; a card
// that would run past the screen's available area there is moved just enough to stay on it, so
// its buttons can be reached.

#include <QPoint>
#include <QRect>
#include <QSize>

namespace tessaly {

// The top-left corner of a card of the given outer size for the pointer, on the available area
// of the screen that holds the pointer. A card larger than the area keeps its top-left corner on
// it. An empty area (no screen known) leaves the usual place.
QPoint CardPlacement(const QPoint& pointer, const QSize& card, const QRect& screen);

} // namespace tessaly
