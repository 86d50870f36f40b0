#pragma once

// The chosen set as a table that every view of it follows: one row per member with its pin,
// its worst-case correlation to the rest of the set, with whom, and its full name. Every edit
// goes through here, as one step of the undo stack, and refreshes every figure at once.

#include "analysis/chosen_set.h"
#include "data/data_folder.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QString>
#include <QUndoStack>

#include <cstdint>
#include <memory>
#include <vector>

namespace tessaly {

class ChosenSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { kSymbolColumn, kWorstColumn, kPartnerColumn, kNameColumn, kColumnCount };
    static const QColor kMarkColour;

    explicit ChosenSetModel(QObject* parent = nullptr);

    // The folder the set's numbers refer to, shared with the windows that view it, and its set;
    // the undo history of the folder before goes.
    void Reset(std::shared_ptr<const DataFolder> data, ChosenSet set);
    const DataFolder* Folder() const { return data_.get(); }
    const ChosenSet& Set() const { return set_; }
    // With the minimum and maximum matrices the worst cases can be computed.
    bool HasFigures() const;

    // Members whose worst case reaches it are marked.
    void SetMarkThreshold(float threshold);
    float MarkThreshold() const { return markAt_; }
    int MarkedCount() const;

    // The edits, each one undoable step; descriptors outside the folder are ignored. Add
    // returns how many were new members.
    int Add(const std::vector<std::int32_t>& descriptors);
    void RemoveRows(std::vector<int> rows);
    void SetPinned(int row, bool pinned);
    // Several rows pinned at once (or unpinned when all of them are pinned), as one step.
    void TogglePins(const std::vector<int>& rows);
    // The whole set replaced (a proposal, an opened file), named for the undo history.
    void Replace(ChosenSet set, const QString& what);
    QUndoStack& UndoStack() { return undo_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

signals:
    // Members, pins or reasons changed (an edit, an undo or a redo).
    void SetChanged();

private:
    friend class SetEdit;
    // The one way the set changes: rows inserted or removed as the members did, then every
    // figure recomputed and announced.
    void Apply(const ChosenSet& next);
    void Recompute();
    void Push(ChosenSet next, const QString& what);
    bool Marked(int row) const;

    std::shared_ptr<const DataFolder> data_;
    ChosenSet set_;
    std::vector<MemberCorrelation> worst_; // by row, when the folder has the figures
    float markAt_ = 0.90f;
    QUndoStack undo_;
};

} // namespace tessaly
