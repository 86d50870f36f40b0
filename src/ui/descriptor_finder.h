#pragma once

// A search field for the descriptor box: typing a part of a symbol or of a full name offers the
// descriptors that hold it (case ignored); choosing one, or Return with the first offer, finds
// that descriptor.

#include <QLineEdit>
#include <QStringList>

class QCompleter;
class QStandardItemModel;

namespace tessaly {

class DescriptorFinder : public QLineEdit {
    Q_OBJECT
public:
    explicit DescriptorFinder(QWidget* parent = nullptr);

    // The descriptors to search, by number: symbols and full names of the same length.
    void SetDescriptors(const QStringList& symbols, const QStringList& names);
    QCompleter* Completer() const { return completer_; }

signals:
    // The user found descriptor number d.
    void Found(int d);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Find(int d);

    QStandardItemModel* entries_ = nullptr;
    QCompleter* completer_ = nullptr;
};

} // namespace tessaly
