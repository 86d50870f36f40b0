// Type-ahead on symbols in a selection-only combo box.
#include "ui/search_combo.h"

#include <QApplication>
#include <QKeyEvent>

namespace tessaly {

SearchComboBox::SearchComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
}

void SearchComboBox::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    const bool printable = !text.isEmpty() && text.at(0).isPrint() &&
                           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    const bool fresh =
        !sinceLastKey_.isValid() || sinceLastKey_.elapsed() > QApplication::keyboardInputInterval();
    // A space that starts no search keeps its usual meaning: it opens the list.
    if (!printable || (fresh && text == QLatin1String(" "))) {
        QComboBox::keyPressEvent(event);
        return;
    }
    if (fresh)
        typed_.clear();
    sinceLastKey_.start();
    typed_ += text;
    event->accept();

    for (int i = 0; i < count(); ++i) {
        if (itemText(i).startsWith(typed_, Qt::CaseInsensitive)) {
            if (i != currentIndex()) {
                setCurrentIndex(i);
                emit activated(i);
            }
            return;
        }
    }
}

} // namespace tessaly
