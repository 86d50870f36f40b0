// The heatmap widget: drawn by the plots' HeatmapPicture at the widget's size.
#include "ui/heatmap_view.h"

#include "plots/plot_style.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>

namespace tessaly {

HeatmapView::HeatmapView(QWidget* parent) : QWidget(parent) {
    setAccessibleName(QStringLiteral("Heatmap of worst-case correlations"));
    // Without tracking, Qt reports moves only while a button is held, and no hover text would
    // show.
    setMouseTracking(true);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
}

void HeatmapView::SetPicture(HeatmapPicture picture) {
    picture_ = std::move(picture);
    // The old text names a cell of the former picture; the next mouse move fills it again.
    hoverText_.clear();
    updateGeometry();
    update();
}

QStringList HeatmapView::Symbols() const {
    QStringList symbols;
    for (const std::string& symbol : picture_.Data().symbols)
        symbols << PlotText(symbol);
    return symbols;
}

HeatmapPicture::Layout HeatmapView::Layout() const {
    // Worked out from the present size on each call, with the rectangle and flag paintEvent draws
    // with, so hits match the drawn cells after a resize.
    return picture_.LayOut(QRectF(rect()), false);
}

QSize HeatmapView::sizeHint() const {
    return picture_.SizeFor(HeatmapPicture::kFileCell, false);
}

std::optional<std::pair<int, int>> HeatmapView::CellAt(const QPoint& point) const {
    return picture_.CellAt(Layout(), QPointF(point));
}

QPoint HeatmapView::CellCentre(int row, int column) const {
    return picture_.CellCentre(Layout(), row, column).toPoint();
}

QString HeatmapView::TextAt(const QPoint& point) const {
    const auto cell = CellAt(point);
    return cell ? picture_.CellText(cell->first, cell->second) : QString();
}

void HeatmapView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    picture_.Draw(painter, QRectF(rect()), false, QRectF(event->rect()));
}

void HeatmapView::mousePressEvent(QMouseEvent* event) {
    // Kept in global coordinates: a Dragged slot may move this widget under the pointer, which
    // would distort positions relative to it.
    dragFrom_ = event->globalPosition().toPoint();
    QWidget::mousePressEvent(event);
}

void HeatmapView::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) {
        const QPoint at = event->globalPosition().toPoint();
        emit Dragged(at - dragFrom_);
        dragFrom_ = at;
    }
    hoverText_ = TextAt(event->position().toPoint());
    if (hoverText_.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPosition().toPoint(), hoverText_, this);
    QWidget::mouseMoveEvent(event);
}

void HeatmapView::wheelEvent(QWheelEvent* event) {
    // Qt counts 120 for one notch. Three reports of 50 add up to 150: one step goes out and 30 is
    // kept. Division truncates towards zero, so -150 gives -1 and keeps -30.
    wheelEighths_ += event->angleDelta().y();
    const int steps = wheelEighths_ / 120;
    wheelEighths_ -= steps * 120;
    if (steps != 0)
        emit ZoomRequested(steps, event->position().toPoint());
    // Accepted even without a full step, so the surrounding scroll area does not scroll as well.
    event->accept();
}

} // namespace tessaly
