// Painting the heatmap: cells, labels, colour scale and hover text.
#include "ui/heatmap_view.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace tessaly {

namespace {

constexpr int kMargin = 6;
constexpr int kScaleHeight = 12;

} // namespace

HeatmapView::HeatmapView(QWidget* parent) : QWidget(parent) {
    setAccessibleName(QStringLiteral("Heatmap of worst-case correlations"));
    setMouseTracking(true);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
}

QColor HeatmapView::ColourOf(float r) {
    const float t = std::clamp(std::fabs(r), 0.0f, 1.0f);
    const int fade = static_cast<int>(std::lround(255.0f * (1.0f - t)));
    // Red for positive, blue for negative, both through white at 0.
    return r >= 0 ? QColor(255, fade, fade) : QColor(fade, fade, 255);
}

void HeatmapView::SetMap(CorrelationMap map, QStringList symbols) {
    map_ = std::move(map);
    symbols_ = std::move(symbols);
    const int n = map_.Size();
    cells_ = QImage(std::max(n, 1), std::max(n, 1), QImage::Format_RGB32);
    cells_.fill(Qt::white);
    for (int row = 0; row < n; ++row) {
        auto* line = reinterpret_cast<QRgb*>(cells_.scanLine(row));
        for (int column = 0; column < n; ++column)
            line[column] = ColourOf(map_.At(row, column)).rgb();
    }
    const QFontMetrics metrics(font());
    labelWidth_ = metrics.horizontalAdvance(QStringLiteral("-1   0   1")) + kMargin;
    for (const QString& symbol : symbols_)
        labelWidth_ = std::max(labelWidth_, metrics.horizontalAdvance(symbol) + kMargin);
    resize(sizeHint());
    updateGeometry();
    update();
}

QSize HeatmapView::sizeHint() const {
    const int side = labelWidth_ + map_.Size() * kCell + kMargin;
    return {side, side};
}

std::optional<std::pair<int, int>> HeatmapView::CellAt(const QPoint& point) const {
    const int column = (point.x() - labelWidth_) / kCell;
    const int row = (point.y() - labelWidth_) / kCell;
    if (point.x() < labelWidth_ || point.y() < labelWidth_ || row >= map_.Size() ||
        column >= map_.Size())
        return std::nullopt;
    return std::pair(row, column);
}

QPoint HeatmapView::CellCentre(int row, int column) const {
    return {labelWidth_ + column * kCell + kCell / 2, labelWidth_ + row * kCell + kCell / 2};
}

QString HeatmapView::TextAt(const QPoint& point) const {
    const auto cell = CellAt(point);
    if (!cell)
        return {};
    const auto [row, column] = *cell;
    return symbols_.value(row) + QStringLiteral(" / ") + symbols_.value(column) +
           QStringLiteral(": ") + QString::number(map_.At(row, column), 'f', 3);
}

void HeatmapView::mouseMoveEvent(QMouseEvent* event) {
    hoverText_ = TextAt(event->position().toPoint());
    if (hoverText_.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPosition().toPoint(), hoverText_, this);
    QWidget::mouseMoveEvent(event);
}

void HeatmapView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    paintInto(painter, event->rect());
}

QImage HeatmapView::Picture() const {
    QImage picture(sizeHint(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setFont(font());
    paintInto(painter, picture.rect());
    return picture;
}

void HeatmapView::paintInto(QPainter& painter, const QRect& exposed) const {
    const int n = map_.Size();
    const int top = labelWidth_;
    if (n > 0)
        painter.drawImage(QRect(top, top, n * kCell, n * kCell), cells_);

    // Labels only where they are exposed: a large map repaints a small part at a time.
    painter.setPen(Qt::black);
    const int first = std::max(0, (std::min(exposed.top(), exposed.left()) - top) / kCell);
    const int last = std::min(n - 1, (std::max(exposed.bottom(), exposed.right()) - top) / kCell);
    for (int i = first; i <= last; ++i) {
        const QRect rowLabel(0, top + i * kCell, labelWidth_ - kMargin / 2, kCell);
        if (rowLabel.intersects(exposed))
            painter.drawText(rowLabel, Qt::AlignRight | Qt::AlignVCenter, symbols_.value(i));
        const QRect columnArea(top + i * kCell, 0, kCell, labelWidth_);
        if (!columnArea.intersects(exposed))
            continue;
        // Column symbols read bottom to top, ending just above their column.
        painter.save();
        painter.translate(top + i * kCell, labelWidth_ - kMargin / 2);
        painter.rotate(-90);
        painter.drawText(QRect(0, 0, labelWidth_ - kMargin, kCell),
                         Qt::AlignLeft | Qt::AlignVCenter, symbols_.value(i));
        painter.restore();
    }

    // The colour scale in the empty corner.
    const QRect scale(kMargin, kMargin, labelWidth_ - 2 * kMargin, kScaleHeight);
    if (!scale.intersects(exposed.adjusted(0, 0, 0, 2 * kCell)))
        return;
    QLinearGradient gradient(scale.topLeft(), scale.topRight());
    for (float r : {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f})
        gradient.setColorAt((r + 1.0) / 2.0, ColourOf(r));
    painter.fillRect(scale, gradient);
    painter.drawRect(scale.adjusted(0, 0, -1, -1));
    const QRect numbers(scale.left(), scale.bottom() + 2, scale.width(), kCell);
    painter.drawText(numbers, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("-1"));
    painter.drawText(numbers, Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("0"));
    painter.drawText(numbers, Qt::AlignRight | Qt::AlignTop, QStringLiteral("1"));
}

} // namespace tessaly
