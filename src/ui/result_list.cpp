// A result list box: lines sized to the widest, choice by double-click or key.
#include "ui/result_list.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QToolTip>

#include <algorithm>

namespace tessaly {

namespace {
constexpr int kCountHeight = 14;

// A line running past the box's right edge ends in "..." there, so that a symbol cut at the
// edge is not read as another one ("AUTOCORR2D_1" for AUTOCORR2D_150); scrolled into view, or
// in a wider box, it shows whole.
class EdgeElidingDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem shown = option;
        if (const auto* view = qobject_cast<const QAbstractItemView*>(option.widget)) {
            const int edge = view->viewport()->width();
            if (shown.rect.right() >= edge)
                shown.rect.setRight(edge - 1);
        }
        shown.textElideMode = Qt::ElideRight;
        QStyledItemDelegate::paint(painter, shown, index);
    }
};

} // namespace

ResultListBox::ResultListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSortingEnabled(false);
    // Every line has the same size, which spares measuring thousands of lines on a refill; the
    // first line carries the widest line's width (see SetLines).
    setUniformItemSizes(true);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setItemDelegate(new EdgeElidingDelegate(this));

    countLabel = new QLabel(this);
    countLabel->setTextFormat(Qt::PlainText);
    countLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont small = countLabel->font();
    small.setPixelSize(10);
    countLabel->setFont(small);
    QPalette palette = countLabel->palette();
    palette.setColor(QPalette::WindowText, QColor(96, 96, 96));
    countLabel->setPalette(palette);
    // The count takes the bottom of the box, inside its frame, so the box keeps its place.
    setViewportMargins(0, 0, 0, kCountHeight);
}

int ResultListBox::SelectedRow() const {
    if (currentIndex().isValid() && selectionModel()->isSelected(currentIndex()))
        return currentIndex().row();
    const QList<int> rows = SelectedRows();
    return rows.isEmpty() ? -1 : rows.first();
}

QList<int> ResultListBox::SelectedRows() const {
    QList<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedIndexes())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

void ResultListBox::SetLines(const QStringList& lines, int widestRow) {
    clear();
    addItems(lines);
    if (lines.isEmpty())
        return;
    const QFontMetrics metrics(font());
    int widest = 0;
    if (widestRow >= 0 && widestRow < lines.size()) {
        // The caller knows the longest line; a sign's width covers the numbers' differences.
        widest = metrics.horizontalAdvance(lines[widestRow]) + metrics.horizontalAdvance(u'-');
    } else {
        for (const QString& line : lines)
            widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    // Every line gets the widest line's width plus the delegate's own margins, through the grid:
    // with uniform sizes the view would otherwise size every line as the first.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QSize natural = itemDelegate()->sizeHint(option, model()->index(0, 0));
    const int margins = natural.width() - metrics.horizontalAdvance(lines.first());
    setGridSize(QSize(widest + std::max(0, margins), natural.height()));
}

void ResultListBox::SetCount(const QString& count) {
    count_ = count;
    PlaceCountLabel();
    // The label sits inside the list, where a screen reader does not look for it.
    setAccessibleDescription(count);
}

void ResultListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    // Below the last line the double-click acts on the selected line, which stays selected.
    const QModelIndex line = indexAt(event->position().toPoint());
    if (!line.isValid()) {
        event->accept();
        if (event->button() == Qt::LeftButton && SelectedRow() >= 0)
            emit LineChosen(SelectedRow(), false);
        return;
    }
    QListWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit LineChosen(line.row(), false);
}

void ResultListBox::keyPressEvent(QKeyEvent* event) {
    // The view's own copy takes the current line only, even when nothing is selected.
    if (event->matches(QKeySequence::Copy)) {
        event->accept();
        emit CopyRequested();
        return;
    }
    const int key = event->key();
    const bool choose = (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) &&
                        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (choose && currentIndex().isValid()) {
        setCurrentIndex(currentIndex()); // selects it, as a click does
        event->accept();
        emit LineChosen(currentIndex().row(), true);
        return;
    }
    const int before = currentRow();
    QListWidget::keyPressEvent(event);
    if (currentRow() != before && currentRow() >= 0)
        emit CurrentMovedByKey(currentRow());
}

bool ResultListBox::viewportEvent(QEvent* event) {
    // The viewport shrinks when the horizontal scroll bar comes: the count stays just below it.
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move)
        PlaceCountLabel();
    if (event->type() == QEvent::ToolTip && lineTip_) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex line = indexAt(help->pos());
        if (line.isValid()) {
            QToolTip::showText(help->globalPos(),
                               lineTip_(line.row()) + QLatin1Char('\n') + toolTip(), viewport(),
                               visualRect(line));
            return true;
        }
    }
    return QListWidget::viewportEvent(event);
}

void ResultListBox::PlaceCountLabel() {
    const QRect lines = viewport()->geometry();
    countLabel->setGeometry(lines.left() + 2, lines.bottom() + 1, lines.width() - 2, kCountHeight);
    countLabel->setText(
        countLabel->fontMetrics().elidedText(count_, Qt::ElideRight, countLabel->width()));
}

} // namespace tessaly
