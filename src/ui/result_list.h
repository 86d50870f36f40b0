#pragma once

// The result list box.

#include <QListWidget>
#include <QStringList>

class QLabel;

namespace tessaly {

// A result list box: unsorted, one selected line at most. A left double-click on a line, or
// Return, Enter or Space on the current line, chooses that line; a double-click below the last
// line chooses nothing and changes nothing. Every line is as wide as the widest one, so a long
// line is read in full by scrolling or by widening the box. A small count line sits in the box's
// bottom area, below the lines.
class ResultListBox : public QListWidget {
    Q_OBJECT
public:
    explicit ResultListBox(QWidget* parent = nullptr);

    // The selected row, or -1 when no line is selected.
    int SelectedRow() const;
    // Replaces the lines. widestRow, when known, is the line with the widest text; otherwise
    // every line is measured.
    void SetLines(const QStringList& lines, int widestRow = -1);
    // The count line under the lines.
    void SetCount(const QString& count);
    QLabel* countLabel = nullptr;

signals:
    // A line was chosen by the mouse or the keyboard; it is then the selected line.
    void LineChosen(int row, bool byKeyboard);
    // Ctrl+C (the platform's copy key) was pressed in the box.
    void CopyRequested();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void placeCountLabel();
};

} // namespace tessaly
