// A label that reports a left click.
#include "ui/click_label.h"

#include <QMouseEvent>

namespace tessaly {

// The text and the parent go straight to QLabel, which then owns the display.
ClickLabel::ClickLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

void ClickLabel::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event) {
    // A press dragged off the label before the release is no click.
    const bool click = pressed_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    // Emitted last, so this handler touches no member after the slots have run.
    if (click)
        emit Click();
}

} // namespace tessaly
