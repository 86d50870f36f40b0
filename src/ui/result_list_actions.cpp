// Copy and save of a result list: Ctrl+C and its context menu.
#include "ui/result_list_actions.h"

#include "analysis/file_header.h"
#include "analysis/list_export.h"
#include "analysis/selection.h"
#include "data/file_access.h"
#include "ui/display_text.h"
#include "ui/prompts.h"
#include "ui/result_list.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMimeData>

namespace tessaly {

namespace {

// Copies and saves one result list, from a context menu and from the box's copy key. The
// constructor builds the menu and routes its actions and the key to Copy or Save. Both read the
// folder and the list through references kept since construction, so they work on what the window
// holds at that moment, while the box supplies the selection. An empty row vector stands for the
// whole list throughout.
const char* const kTsvType = "text/tab-separated-values";

} // namespace

ResultListActions::ResultListActions(ResultListBox* box,
                                     const std::shared_ptr<const DataFolder>& data,
                                     const ResultList& list)
    : QObject(box), box_(box), data_(data), list_(list) {
    menu = new QMenu(box);
    copyLines = menu->addAction(tr("Copy"));
    // Shown in the menu; the box itself turns the key into CopyRequested.
    copyLines->setShortcut(QKeySequence::Copy);
    copyTsv = menu->addAction(tr("Copy as TSV"));
    copyAll = menu->addAction(tr("Copy all lines"));
    menu->addSeparator();
    saveList = menu->addAction(tr("Save list..."));

    // The first argument of Copy picks the lines as shown over TSV for the plain text, the second
    // ignores the selection.
    connect(copyLines, &QAction::triggered, this, [this] { Copy(true, false); });
    connect(copyTsv, &QAction::triggered, this, [this] { Copy(false, false); });
    connect(copyAll, &QAction::triggered, this, [this] { Copy(true, true); });
    connect(saveList, &QAction::triggered, this, [this] { Save(); });
    connect(box, &ResultListBox::CopyRequested, this, [this] { Copy(true, false); });

    box->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(box, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // Decided anew at each opening, since the list may have been filled or emptied since the
        // last one.
        const bool any = !list_.lines.empty();
        for (QAction* action : {copyLines, copyTsv, copyAll, saveList})
            action->setEnabled(any);
        // A scroll area reports this point in viewport coordinates, so it is mapped from the
        // viewport and not from the box.
        menu->popup(box_->viewport()->mapToGlobal(at));
    });
}

// SelectedRows sorts, so a copy keeps the list's order whatever the order of clicks: row 5, then
// row 2 with Ctrl, gives {2, 5}.
std::vector<std::int32_t> ResultListActions::CopiedRows() const {
    std::vector<std::int32_t> rows;
    for (const int row : box_->SelectedRows())
        rows.push_back(static_cast<std::int32_t>(row));
    return rows;
}

void ResultListActions::Copy(bool asText, bool allRows) {
    // With nothing selected CopiedRows is empty too, so "Copy" then takes the same rows as "Copy
    // all lines".
    const std::vector<std::int32_t> rows = allRows ? std::vector<std::int32_t>{} : CopiedRows();
    const QString tsv = ToDisplay(ListTsv(*data_, list_, rows));
    auto* data = new QMimeData;
    // Pasted as text the lines read as shown; a spreadsheet may take the TSV instead.
    data->setText(asText ? ToDisplay(ListLinesText(list_, rows)) : tsv);
    data->setData(QString::fromLatin1(kTsvType), tsv.toUtf8());
    // The clipboard takes ownership of data, so it must not be deleted here.
    QApplication::clipboard()->setMimeData(data);
}

// Writes every row whatever is selected; a cancelled chooser ends it with no file and no message.
void ResultListActions::Save() {
    const std::optional<QString> file = CurrentPrompts().ChooseSaveFile(
        box_->window(), tr("Save list"), ToDisplay(ListFileName(*data_, list_)),
        tr("Tab-separated values (*.tsv);;All files (*)"));
    if (!file)
        return;
    const std::string path = FromDisplay(*file);
    FileOrigin origin;
    origin.contents =
        std::string(ResultKindName(list_.kind)) + " list of " +
        (list_.chosen >= 0 && list_.chosen < data_->Count() ? data_->At(list_.chosen).symbol
                                                            : std::string());
    origin.folder = data_->folder;
    origin.matrix = MatrixName(data_->kind);
    // The count line names the thresholds as chosen.
    origin.thresholds = FromDisplay(box_->countLabel->text());
    origin.written = FromDisplay(QDateTime::currentDateTime().toString(Qt::ISODate));
    if (!Files().WriteReplacing(path, CommentHeader(origin) + ListTsv(*data_, list_, {})))
        CurrentPrompts().ShowError(box_->window(), ToDisplay("Unable to create file \"" + path +
                                                             "\" (" + WriteFailureReason() + ")"));
}

} // namespace tessaly
