// Finding a descriptor by a part of its symbol or full name.
#include "ui/descriptor_finder.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QStandardItemModel>

namespace tessaly {

namespace {
constexpr int kDescriptorRole = Qt::UserRole + 1;
}

DescriptorFinder::DescriptorFinder(QWidget* parent) : QLineEdit(parent) {
    setPlaceholderText(tr("Find symbol or name"));
    setClearButtonEnabled(true);
    entries_ = new QStandardItemModel(this);
    completer_ = new QCompleter(entries_, this);
    completer_->setCaseSensitivity(Qt::CaseInsensitive);
    completer_->setFilterMode(Qt::MatchContains);
    completer_->setCompletionMode(QCompleter::PopupCompletion);
    completer_->setMaxVisibleItems(12);
    setCompleter(completer_);
    connect(completer_, qOverload<const QModelIndex&>(&QCompleter::activated), this,
            [this](const QModelIndex& offer) { Find(offer.data(kDescriptorRole).toInt()); });
}

void DescriptorFinder::SetDescriptors(const QStringList& symbols, const QStringList& names) {
    entries_->clear();
    for (qsizetype d = 0; d < symbols.size(); ++d) {
        const QString name = d < names.size() ? names[d] : QString();
        // One entry holds both, so a part of either finds it.
        auto* entry = new QStandardItem(name.isEmpty() ? symbols[d]
                                                       : symbols[d] + QStringLiteral(" - ") + name);
        entry->setData(static_cast<int>(d), kDescriptorRole);
        entry->setEditable(false);
        entries_->appendRow(entry);
    }
    clear();
}

void DescriptorFinder::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // An offer picked in the open list is found at this Return, whether it came through the
    // list or straight to the field; taken here, the completer does not take it again.
    if (const QModelIndex picked = completer_->popup()->currentIndex();
        enter && completer_->popup()->isVisible() && picked.isValid()) {
        completer_->popup()->hide();
        setText(picked.data(Qt::DisplayRole).toString());
        Find(picked.data(kDescriptorRole).toInt());
        event->accept();
        return;
    }
    // Return without a chosen offer takes the first one.
    if (enter && !text().isEmpty()) {
        completer_->setCompletionPrefix(text());
        const QModelIndex first = completer_->completionModel()->index(0, 0);
        if (first.isValid()) {
            completer_->popup()->hide();
            Find(first.data(kDescriptorRole).toInt());
        }
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DescriptorFinder::Find(int d) {
    emit Found(d);
}

} // namespace tessaly
