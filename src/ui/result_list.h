#pragma once

#include <QListWidget>

// A result list box: unsorted, one selected line at most, and a double-click signal for a
// left double-click anywhere in it, on a line or below the last one.
class ResultListBox : public QListWidget {
    Q_OBJECT
public:
    explicit ResultListBox(QWidget* parent = nullptr);

    // The selected row, or -1 when no line is selected.
    int SelectedRow() const;

signals:
    void DblClick();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};
