#pragma once

// The result list box.

#include <QListWidget>
#include <QStringList>

#include <functional>

class QLabel;

namespace tessaly {

// A result list box: unsorted; a click selects one line, Ctrl and Shift with it several (for
// adding them to the chosen set at once). A left double-click on a line, or
// Return, Enter or Space on the current line, chooses that line; a double-click below the last
// line chooses the selected line, if any, and changes no selection. Every line is as wide as the
// widest one, so a long line is read in full by scrolling or by widening the box; where it runs
// past the box's edge it ends in "...". A small count
// line sits in the box's bottom area, below the lines.
class ResultListBox : public QListWidget {
    Q_OBJECT
public:
    explicit ResultListBox(QWidget* parent = nullptr);

    // The selected row (the current one when it is selected), or -1 when no line is selected.
    int SelectedRow() const;
    // Every selected row, top to bottom.
    QList<int> SelectedRows() const;
    // Replaces the lines. widestRow, when known, is the line with the widest text; otherwise
    // every line is measured.
    void SetLines(const QStringList& lines, int widestRow = -1);
    // The count line under the lines, shortened with "..." when the box is too narrow for it
    // (the tooltip and the accessible description hold it whole).
    void SetCount(const QString& count);
    // The text a line's tooltip starts with (its whole text, the descriptor's full name),
    // before the box's own tooltip.
    void SetLineTip(std::function<QString(int row)> tip) { lineTip_ = std::move(tip); }
    QLabel* countLabel = nullptr;

signals:
    // A line was chosen by the mouse or the keyboard; it is then the selected line.
    void LineChosen(int row, bool byKeyboard);
    // Ctrl+C (the platform's copy key) was pressed in the box.
    void CopyRequested();
    // A key (Up, Down, Page Up...) made another line the current one.
    void CurrentMovedByKey(int row);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void PlaceCountLabel();

    QString count_;
    std::function<QString(int row)> lineTip_;
};

} // namespace tessaly
