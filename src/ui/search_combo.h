#pragma once

// The descriptor box with type-ahead.

#include <QComboBox>
#include <QElapsedTimer>
#include <QString>

namespace tessaly {

// A selection-only combo box in which typing picks the first item, searching from the top, that
// begins with the text typed so far (case ignored). Keys typed within the keyboard input
// interval extend the text; a pause starts a new one. A pick that changes the item counts as
// the user's choice and is announced through activated().
class SearchComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit SearchComboBox(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString typed_;
    QElapsedTimer sinceLastKey_;
};

} // namespace tessaly
