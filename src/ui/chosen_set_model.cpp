// The chosen set as a table model, with its undo history.
#include "ui/chosen_set_model.h"

#include "analysis/pair_statistics.h"
#include "analysis/relevance_caption.h"
#include "data/numbers.h"
#include "ui/display_text.h"

#include <QUndoCommand>

#include <algorithm>

namespace tessaly {

const QColor ChosenSetModel::kMarkColour(255, 205, 205);

// One edit: the set before and after it.
class SetEdit : public QUndoCommand {
public:
    // Both states are kept as whole sets, so one command serves every kind of edit, and an undo
    // brings back pins and reasons along with the members.
    SetEdit(ChosenSetModel& model, ChosenSet before, ChosenSet after, const QString& what)
        : QUndoCommand(what), model_(model), before_(std::move(before)), after_(std::move(after)) {}
    // QUndoStack::push calls redo at once, so this also carries out the edit the first time.
    void redo() override { model_.Apply(after_); }
    void undo() override { model_.Apply(before_); }

private:
    // The reference stays valid because the model owns the undo stack, which owns the command.
    ChosenSetModel& model_;
    ChosenSet before_;
    ChosenSet after_;
};

namespace {

QString figure(float value) {
    return ToDisplay(FormatPlain(value, 4));
}

// True when every element of part appears in whole, in the same order.
bool isSubsequence(const std::vector<std::int32_t>& part, const std::vector<std::int32_t>& whole) {
    // Each search starts just after the match before it, so {1, 3} is found in {1, 2, 3} but {3,
    // 1} is not. An empty part always passes.
    auto it = whole.begin();
    for (const std::int32_t d : part) {
        it = std::find(it, whole.end(), d);
        if (it == whole.end())
            return false;
        ++it;
    }
    return true;
}

} // namespace

ChosenSetModel::ChosenSetModel(QObject* parent) : QAbstractTableModel(parent) {}

// Changes folder and set together, outside the undo history. Without a folder the set is emptied
// whatever was passed, since its members would refer to nothing.
void ChosenSetModel::Reset(std::shared_ptr<const DataFolder> data, ChosenSet set) {
    beginResetModel();
    data_ = std::move(data);
    set_ = data_ ? std::move(set) : ChosenSet{};
    Recompute();
    endResetModel();
    // The old steps hold descriptor numbers of the folder before; undoing one now would bring in
    // other descriptors. The stack is cleared before SetChanged, so listeners already find it
    // empty.
    undo_.clear();
    emit SetChanged();
}

bool ChosenSetModel::HasFigures() const {
    return data_ && HasAllMatrices(*data_);
}

// The worst cases do not depend on the threshold, so the rows are only announced again for their
// marks, without a Recompute.
void ChosenSetModel::SetMarkThreshold(float threshold) {
    if (threshold == markAt_)
        return;
    markAt_ = threshold;
    // Without rows the last index would be row -1, which is no valid range to announce.
    if (!set_.members.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, kColumnCount - 1));
}

// A row without a figure is never marked: worst_ is empty when the folder lacks a matrix, and a
// negative partner means there is no correlation to show. A worst case equal to the threshold is
// marked.
bool ChosenSetModel::Marked(int row) const {
    const auto r = static_cast<std::size_t>(row);
    return r < worst_.size() && worst_[r].partner >= 0 && worst_[r].worst >= markAt_;
}

int ChosenSetModel::MarkedCount() const {
    int count = 0;
    for (int row = 0; row < rowCount(); ++row)
        count += Marked(row) ? 1 : 0;
    return count;
}

// Edits a copy and pushes it only when something was new, so adding members again leaves no empty
// step in the history. With 3 in the set, adding {3, 5} returns 1.
int ChosenSetModel::Add(const std::vector<std::int32_t>& descriptors) {
    if (!data_)
        return 0;
    ChosenSet next = set_;
    int added = 0;
    for (const std::int32_t d : descriptors)
        if (d >= 0 && d < data_->Count() && next.Add(d))
            ++added;
    if (added == 0)
        return 0;
    // A single new member is named by its symbol, taken from the end of the list.
    const QString what =
        added == 1
            ? QStringLiteral("Add ") + ToDisplay(data_->At(next.members.back().descriptor).symbol)
            : QStringLiteral("Add %1 descriptors").arg(added);
    Push(std::move(next), what);
    return added;
}

void ChosenSetModel::RemoveRows(std::vector<int> rows) {
    // Must come first, because the rows index set_.members below without another check.
    std::erase_if(rows, [this](int row) { return row < 0 || row >= rowCount(); });
    if (rows.empty())
        return;
    ChosenSet next = set_;
    // The rows are looked up in set_, which stays unchanged, and not in next, where each removal
    // moves the later rows up. Rows 0 and 1 of {A, B, C} thus remove A and B, not A and C.
    for (const int row : rows)
        next.Remove(set_.members[static_cast<std::size_t>(row)].descriptor);
    const QString what =
        rows.size() == 1
            ? QStringLiteral("Remove ") +
                  ToDisplay(
                      data_->At(set_.members[static_cast<std::size_t>(rows[0])].descriptor).symbol)
            : QStringLiteral("Remove %1 descriptors").arg(rows.size());
    Push(std::move(next), what);
}

// A pin that already stands as asked makes no undo step.
void ChosenSetModel::SetPinned(int row, bool pinned) {
    if (row < 0 || row >= rowCount() ||
        set_.members[static_cast<std::size_t>(row)].pinned == pinned)
        return;
    ChosenSet next = set_;
    next.members[static_cast<std::size_t>(row)].pinned = pinned;
    const QString symbol =
        ToDisplay(data_->At(set_.members[static_cast<std::size_t>(row)].descriptor).symbol);
    Push(std::move(next), (pinned ? QStringLiteral("Pin ") : QStringLiteral("Unpin ")) + symbol);
}

void ChosenSetModel::TogglePins(const std::vector<int>& rows) {
    std::vector<std::size_t> valid;
    bool allPinned = true;
    for (int row : rows) {
        if (row < 0 || row >= rowCount())
            continue;
        valid.push_back(static_cast<std::size_t>(row));
        // One unpinned line is enough to pin them all: a pinned and an unpinned line both end up
        // pinned, and the next call unpins both. Rows outside the table have no say.
        allPinned = allPinned && set_.members[valid.back()].pinned;
    }
    if (valid.empty())
        return;
    ChosenSet next = set_;
    for (std::size_t row : valid)
        next.members[row].pinned = !allPinned;
    Push(std::move(next), (allPinned ? QStringLiteral("Unpin ") : QStringLiteral("Pin ")) +
                              QString::number(valid.size()) + QStringLiteral(" descriptors"));
}

void ChosenSetModel::Replace(ChosenSet set, const QString& what) {
    if (data_)
        Push(std::move(set), what);
}

// set_ is copied as the state to return to. Pushing runs the command's redo and so Apply, which
// means the model has already changed when this returns.
void ChosenSetModel::Push(ChosenSet next, const QString& what) {
    undo_.push(new SetEdit(*this, set_, std::move(next), what));
}

// Compares the members before and after to tell the views as little as possible: {1, 2} to {1, 2,
// 3} inserts a row, {1, 2, 3} to {1, 3} removes one, and {1, 2} to {2, 1} resets the model. Undo
// takes the same way, so an undone Add removes rows.
void ChosenSetModel::Apply(const ChosenSet& next) {
    const std::vector<std::int32_t> before = set_.Descriptors();
    const std::vector<std::int32_t> after = next.Descriptors();
    // The size has to be compared first, because std::equal reads as many elements of after as
    // before has.
    const bool appended =
        after.size() > before.size() && std::equal(before.begin(), before.end(), after.begin());
    // No row comes or goes, as when only a pin changes; the dataChanged at the end is enough for
    // the views.
    if (before == after) {
        set_ = next;
        Recompute();
    } else if (appended) {
        // Qt wants the first and the last new row, both included: from 2 to 5 members that is rows
        // 2 to 4. set_ may change only between the begin and end calls.
        beginInsertRows({}, static_cast<int>(before.size()), static_cast<int>(after.size()) - 1);
        set_ = next;
        // Comes before endInsertRows, since a view may ask for the new rows' data as soon as that
        // is called.
        Recompute();
        endInsertRows();
    } else if (isSubsequence(after, before)) {
        // Row by row from the bottom, so a view keeps its selection and scroll place.
        for (auto row = static_cast<int>(before.size()) - 1; row >= 0; --row) {
            const std::int32_t d = before[static_cast<std::size_t>(row)];
            if (std::find(after.begin(), after.end(), d) != after.end())
                continue;
            beginRemoveRows({}, row, row);
            set_.members.erase(set_.members.begin() + row);
            // Keeps worst_ in line with the rows while views may read them between two removals.
            // Until the Recompute below, the figures left are still those of the larger set.
            if (static_cast<std::size_t>(row) < worst_.size())
                worst_.erase(worst_.begin() + row);
            endRemoveRows();
        }
        // The members already agree here; this takes over the pins and the reasons.
        set_ = next;
        Recompute();
    } else {
        // A new order, or members both gone and added, is not broken down into rows. Views start
        // afresh and lose their selection.
        beginResetModel();
        set_ = next;
        Recompute();
        endResetModel();
    }
    // The rest's figures change with every member that comes or goes.
    if (!set_.members.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, kColumnCount - 1));
    emit SetChanged();
}

// Has to follow every change of data_ or set_. An empty worst_ stands for a folder without
// figures, which is why readers check a row against its size first.
void ChosenSetModel::Recompute() {
    worst_ = HasFigures() ? WorstToRest(*data_, set_) : std::vector<MemberCorrelation>{};
}

// A valid parent is a cell, and cells of a table have no rows beneath them.
int ChosenSetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(set_.members.size());
}

int ChosenSetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant ChosenSetModel::data(const QModelIndex& index, int role) const {
    if (!data_ || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const auto row = static_cast<std::size_t>(index.row());
    const ChosenMember& member = set_.members[row];
    const Descriptor& descriptor = data_->At(member.descriptor);
    // Has to be known before the partner is looked up, since a negative number names no
    // descriptor.
    const bool figures = row < worst_.size() && worst_[row].partner >= 0;
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case kSymbolColumn:
            return ToDisplay(descriptor.symbol);
        case kWorstColumn:
            return figures ? figure(worst_[row].worst) : QString();
        case kPartnerColumn:
            return figures ? ToDisplay(data_->At(worst_[row].partner).symbol) : QString();
        case kNameColumn:
            return ToDisplay(descriptor.fullName);
        default:
            return {};
        }
    case Qt::CheckStateRole:
        // The other columns return nothing for this role, so views draw no check box there.
        if (index.column() == kSymbolColumn)
            return member.pinned ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::BackgroundRole:
        // Does not ask for the column, so the whole line is coloured.
        if (Marked(index.row()))
            return kMarkColour;
        return {};
    case Qt::ToolTipRole: {
        // The whole line, however narrow the column, and the full name.
        QString tip =
            ToDisplay(descriptor.symbol) + QStringLiteral(": ") + ToDisplay(descriptor.fullName);
        if (figures)
            tip += QStringLiteral("\nWorst |r| ") + figure(worst_[row].worst) +
                   QStringLiteral(" with ") + ToDisplay(data_->At(worst_[row].partner).symbol);
        if (Marked(index.row()))
            tip += QStringLiteral("\nAt or above the threshold");
        if (member.pinned)
            tip += QStringLiteral("\nPinned: kept by \"Propose...\"");
        if (const std::string stable = StableRelevanceCaption(*data_, member.descriptor);
            !stable.empty())
            tip += QLatin1Char('\n') + ToDisplay(stable);
        return tip;
    }
    default:
        return {};
    }
}

// A click on the check box ends in SetPinned and so becomes an undoable step; Apply sends the
// dataChanged that Qt expects from here. Any state other than Checked unpins.
bool ChosenSetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::CheckStateRole || index.column() != kSymbolColumn ||
        !checkIndex(index, CheckIndexOption::IndexIsValid))
        return false;
    SetPinned(index.row(), value.value<Qt::CheckState>() == Qt::Checked);
    return true;
}

Qt::ItemFlags ChosenSetModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Without this flag the view would draw the box but not let the user change it.
    if (index.isValid() && index.column() == kSymbolColumn)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant ChosenSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case kSymbolColumn:
        return QStringLiteral("Descriptor (pin)");
    case kWorstColumn:
        return QStringLiteral("Worst |r|");
    case kPartnerColumn:
        return QStringLiteral("With");
    case kNameColumn:
        return QStringLiteral("Name");
    default:
        return {};
    }
}

} // namespace tessaly
