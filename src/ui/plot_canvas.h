#pragma once

// A widget that paints one drawing over its whole area, again at every size: the windows host
// the pictures that tessaly-plot writes, drawn by the same routine.

#include <QWidget>

#include <functional>

class QPainter;
class QRectF;

namespace tessaly {

using CanvasDrawing = std::function<void(QPainter&, const QRectF&)>;

class PlotCanvas : public QWidget {
    Q_OBJECT
public:
    explicit PlotCanvas(QWidget* parent = nullptr);

    // Nothing draws a blank canvas.
    void SetDrawing(CanvasDrawing drawing);
    bool HasDrawing() const { return static_cast<bool>(drawing_); }
    const CanvasDrawing& Drawing() const { return drawing_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CanvasDrawing drawing_;
};

} // namespace tessaly
