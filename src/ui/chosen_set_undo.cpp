// The chosen set window's undo and redo: the actions with their keys, the buttons that name
// the step they take, and which keys the window keeps for them.
#include "ui/chosen_set_window.h"

#include <QAction>
#include <QKeyEvent>
#include <QPushButton>
#include <QUndoStack>

namespace tessaly {

void ChosenSetWindow::BuildUndoActions() {
    // Named keys, each once: the platform's standard redo may repeat Ctrl+Shift+Z, and a key
    // bound twice to one action is ambiguous and triggers nothing.
    undoAction_ = model_.UndoStack().createUndoAction(this, QStringLiteral("Undo"));
    undoAction_->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Z)});
    undoAction_->setToolTip(QStringLiteral("Undoes the last change of the set (Ctrl+Z)"));
    redoAction_ = model_.UndoStack().createRedoAction(this, QStringLiteral("Redo"));
    redoAction_->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    redoAction_->setToolTip(
        QStringLiteral("Does the undone change again (Ctrl+Shift+Z or Ctrl+Y)"));
    addAction(undoAction_);
    addAction(redoAction_);
    undoButton_ = new QPushButton(this);
    undoButton_->setObjectName(QStringLiteral("undo"));
    undoButton_->setToolTip(undoAction_->toolTip());
    redoButton_ = new QPushButton(this);
    redoButton_->setObjectName(QStringLiteral("redo"));
    redoButton_->setToolTip(redoAction_->toolTip());
    connect(undoButton_, &QPushButton::clicked, undoAction_, &QAction::trigger);
    connect(redoButton_, &QPushButton::clicked, redoAction_, &QAction::trigger);
    const QUndoStack* stack = &model_.UndoStack();
    for (const auto changed : {&QUndoStack::undoTextChanged, &QUndoStack::redoTextChanged})
        connect(stack, changed, this, &ChosenSetWindow::ShowUndoSteps);
    for (const auto changed : {&QUndoStack::canUndoChanged, &QUndoStack::canRedoChanged})
        connect(stack, changed, this, &ChosenSetWindow::ShowUndoSteps);
    ShowUndoSteps();
}

// The buttons name the step they take, as the actions do, with mnemonics of their own.
void ChosenSetWindow::ShowUndoSteps() {
    const QUndoStack& stack = model_.UndoStack();
    const auto caption = [](const QString& verb, bool can, QString step) {
        return can ? verb + QLatin1Char(' ') + step.replace(QLatin1Char('&'), QStringLiteral("&&"))
                   : verb;
    };
    undoButton_->setText(caption(QStringLiteral("&Undo"), stack.canUndo(), stack.undoText()));
    undoButton_->setEnabled(stack.canUndo());
    redoButton_->setText(caption(QStringLiteral("Re&do"), stack.canRedo(), stack.redoText()));
    redoButton_->setEnabled(stack.canRedo());
}

bool ChosenSetWindow::IsUndoKey(const QKeyEvent& key) const {
    const QKeySequence pressed(key.keyCombination());
    for (const QAction* action : {undoAction_, redoAction_})
        if (action->shortcuts().contains(pressed))
            return true;
    return false;
}

} // namespace tessaly
