#pragma once

// Places the widgets of a window drawn at one size when the window grows past it: each widget
// keeps its drawn rectangle, moved and stretched by its part of the extra width and height.
// The extra width is shared by three columns (the correlation window's three lists).

#include <QRect>
#include <QSize>

#include <vector>

class QWidget;

namespace tessaly {

class GrowingLayout {
public:
    enum class Across {
        Keep,     // stays where it was drawn
        Follow,   // moves with its column
        Widen,    // moves with its column and takes its column's share of the width
        WidenAll, // stays, and takes all the extra width
    };
    enum class Down {
        Keep,   // stays where it was drawn
        Grow,   // takes all the extra height
        Follow, // moves down by all the extra height
    };

    explicit GrowingLayout(QSize drawn) : drawn_(drawn) {}

    // Records the widget's present geometry as its drawn one; column is 0, 1 or 2.
    void Add(QWidget* widget, int column, Across across, Down down = Down::Keep);
    // Places every widget for a window of the given size (never smaller than the drawn one).
    void Apply(QSize size) const;

private:
    struct Entry {
        QWidget* widget = nullptr;
        QRect drawn;
        int column;
        Across across;
        Down down;
    };
    QSize drawn_;
    std::vector<Entry> entries_;
};

} // namespace tessaly
