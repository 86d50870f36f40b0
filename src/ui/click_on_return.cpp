// Return pressing a focused button.
#include "ui/click_on_return.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <QObject>

namespace tessaly {

namespace {

class ReturnClicks : public QObject {
public:
    // The button is also the filter's parent, so it deletes the filter with itself and button_
    // never outlives it.
    explicit ReturnClicks(QAbstractButton* button) : QObject(button), button_(button) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == button_ && event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // A held key sends repeated presses; skipping the repeats gives one click for one
            // press, however long it lasts.
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                !key->isAutoRepeat() && button_->isEnabled()) {
                button_->click();
                // Returning true consumes the key, so neither the button nor its parents handle it
                // again.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QAbstractButton* button_;
};

} // namespace

void ClickOnReturn(QAbstractButton* button) {
    button->installEventFilter(new ReturnClicks(button));
}

} // namespace tessaly
