#pragma once

// The detail card's frame.

#include <QColor>
#include <QWidget>

namespace tessaly {

// A filled rectangle with a solid outline drawn inside its bounds, along its edges.
class CardFrame : public QWidget {
    Q_OBJECT
public:
    CardFrame(const QColor& fill, const QColor& outline, int outlineWidth,
              QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fill_;
    QColor outline_;
    int outlineWidth_;
};

} // namespace tessaly
