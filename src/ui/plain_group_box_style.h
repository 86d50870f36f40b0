#pragma once

// A style for one group box that paints its inside in the box's own window colour: the usual
// style shades the inside, which on a white window reads as off-white.

#include <QProxyStyle>

namespace tessaly {

class PlainGroupBoxStyle : public QProxyStyle {
public:
    PlainGroupBoxStyle() = default;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
};

} // namespace tessaly
