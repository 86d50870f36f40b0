// A widget painting one drawing at its own size.
#include "ui/plot_canvas.h"

#include <QPainter>

namespace tessaly {

PlotCanvas::PlotCanvas(QWidget* parent) : QWidget(parent) {
    setMinimumSize(320, 240);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void PlotCanvas::SetDrawing(CanvasDrawing drawing) {
    drawing_ = std::move(drawing);
    update();
}

void PlotCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (drawing_)
        drawing_(painter, QRectF(rect()));
    else
        painter.fillRect(rect(), palette().window());
}

} // namespace tessaly
