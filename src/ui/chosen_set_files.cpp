// The chosen set's files: save, open and the export of its columns.
#include "ui/chosen_set_files.h"

#include "analysis/chosen_set_file.h"
#include "analysis/file_header.h"
#include "data/about_file.h"
#include "data/errors.h"
#include "data/file_access.h"
#include "data/folder_layout.h"
#include "data/numbers.h"
#include "ui/chosen_set_model.h"
#include "ui/display_text.h"
#include "ui/prompts.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <memory>
#include <string>
#include <vector>

namespace tessaly {

ChosenSetFiles::ChosenSetFiles(QWidget* window, ChosenSetModel& model)
    : window_(window), model_(model) {}

// Does nothing without a folder, because the members are numbers that only the folder turns into
// symbols. Header and body are joined in memory and handed over in a single write.
void ChosenSetFiles::Save(float markAt, float minEntropy) const {
    const DataFolder* loaded = model_.Folder();
    if (!loaded)
        return;
    const std::optional<QString> file = CurrentPrompts().ChooseSaveFile(
        window_, QStringLiteral("Save chosen set"), ToDisplay(ChosenSetFileName(*loaded)),
        QStringLiteral("Symbols, one per line (*.txt);;Table with reasons (*.tsv)"));
    if (!file)
        return;
    // The ending of the name decides the format, not the filter picked in the dialog: "a.TSV"
    // gives the table, and a name with another ending or none gives the plain lines.
    const bool table = file->endsWith(QStringLiteral(".tsv"), Qt::CaseInsensitive);
    FileOrigin origin;
    const std::size_t members = model_.Set().members.size();
    // One member without a pin reads "chosen set of 1 descriptor, 0 pinned".
    origin.contents = "chosen set of " + std::to_string(members) +
                      (members == 1 ? " descriptor, " : " descriptors, ") +
                      std::to_string(model_.Set().Pinned().size()) + " pinned";
    origin.folder = loaded->folder;
    origin.matrix = "worst case of the MIN and MAX matrices";
    origin.thresholds = "mark and propose at worst |r| >= " + FormatPlain(markAt, 2) +
                        ", entropy >= " + FormatPlain(minEntropy, 2);
    origin.written = FromDisplay(QDateTime::currentDateTime().toString(Qt::ISODate));
    const std::string text =
        CommentHeader(origin) +
        (table ? ChosenSetTable(*loaded, model_.Set())
               : PinnedLine(*loaded, model_.Set()) + ChosenSetLines(*loaded, model_.Set()));
    if (!Files().WriteReplacing(QFile::encodeName(*file).toStdString(), text))
        CurrentPrompts().ShowError(
            window_, QStringLiteral("Cannot write the set to ") + *file + QStringLiteral(" (") +
                         ToDisplay(WriteFailureReason()) + QStringLiteral(")"));
}

// The set is replaced only after the file was read, its text was understood and the user agreed,
// so a failure or a refusal on the way leaves the set as it was.
void ChosenSetFiles::Open() {
    const DataFolder* loaded = model_.Folder();
    if (!loaded)
        return;
    const std::optional<QString> file =
        CurrentPrompts().ChooseOpenFile(window_, QStringLiteral("Open chosen set"),
                                        QStringLiteral("Chosen sets (*.txt *.tsv);;All files (*)"));
    if (!file)
        return;
    // A regular file of bounded size only: a FIFO or a device would wait or never end.
    FileText text;
    if (!Files().ReadText(QFile::encodeName(*file).toStdString(), text, kLargestSetFile)) {
        CurrentPrompts().ShowError(window_, QStringLiteral("Cannot read ") + *file);
        return;
    }
    ChosenSet opened;
    try {
        // A text that cannot be taken arrives as a TessalyError, whose message is shown as it
        // stands.
        opened = ReadChosenSet(*loaded, text.View(), FromDisplay(*file));
    } catch (const TessalyError& failure) {
        CurrentPrompts().ShowError(window_, ToDisplay(failure.what()));
        return;
    }
    // An empty set has nothing to lose and is replaced without a question.
    const std::size_t members = model_.Set().members.size();
    if (members > 0 &&
        !CurrentPrompts().AskYesNo(
            window_, QStringLiteral("The set opened replaces the ") + QString::number(members) +
                         QStringLiteral(" members of the chosen set. Go on?")))
        return;
    // Replace makes this one undoable step, named after the file without its folder, such as "Open
    // a.txt".
    model_.Replace(std::move(opened), QStringLiteral("Open ") + QFileInfo(*file).fileName());
}

// Gives nullopt whenever no file was written: no folder, no members, a cancelled prompt or a
// failure. The checks and WriteColumns report by throwing TessalyError, so one catch at the end
// shows the message for all of them.
std::optional<QString> ChosenSetFiles::ExportColumns() const {
    const DataFolder* loaded = model_.Folder();
    if (!loaded || model_.Set().members.empty())
        return std::nullopt;
    try {
        const SourceTables sources = SourceTablesOf(ReadAboutFile(loaded->folder),
                                                    WithDelimiter(loaded->folder) + kAboutFile);
        // A table that is gone is told before a file name is asked for.
        CheckSourceTablesPresent(sources);
        std::string suggested = ChosenSetFileName(*loaded);
        // Swaps the last four characters, so the suggested name has to end in an extension of that
        // length: "a.txt" becomes "a-columns.csv".
        suggested.replace(suggested.size() - 4, 4, "-columns.csv");
        const std::optional<QString> file = CurrentPrompts().ChooseSaveFile(
            window_, QStringLiteral("Export columns"), ToDisplay(suggested),
            QStringLiteral("Comma-separated values (*.csv);;Tab-separated values (*.tsv)"));
        if (!file)
            return std::nullopt;
        // Has to come before WriteColumns, which opens the target for writing.
        CheckExportTarget(sources, QFile::encodeName(*file).toStdString());
        const std::size_t rows = WriteColumns(sources, *file);
        const std::size_t columns = model_.Set().members.size();
        // %2 and %4 are the plural endings, as in "1 row of 3 descriptors". The file name goes in
        // last, so a "%1" inside it is not taken for a place still to be filled.
        return QStringLiteral("%1 row%2 of %3 descriptor%4 written to %5")
            .arg(rows)
            .arg(rows == 1 ? QString() : QStringLiteral("s"))
            .arg(columns)
            .arg(columns == 1 ? QString() : QStringLiteral("s"))
            .arg(*file);
    } catch (const TessalyError& failure) {
        CurrentPrompts().ShowError(window_, ToDisplay(failure.what()));
        return std::nullopt;
    }
}

std::size_t ChosenSetFiles::WriteColumns(const SourceTables& sources, const QString& file) const {
    // Builds the error only when called, so that WriteFailureReason is asked right after the step
    // that failed. Creating, writing and finishing share it.
    const auto cannotWrite = [&file] {
        return TessalyError("Cannot write the columns to " + FromDisplay(file) + " (" +
                            WriteFailureReason() + ")");
    };
    const std::unique_ptr<FileWriter> out =
        Files().CreateReplacing(QFile::encodeName(file).toStdString());
    if (!out)
        throw cannotWrite();
    // The columns are asked for by symbol, in the order of the set.
    std::vector<std::string> symbols;
    for (const ChosenMember& member : model_.Set().members)
        symbols.push_back(model_.Folder()->At(member.descriptor).symbol);
    const char delimiter = file.endsWith(QStringLiteral(".tsv"), Qt::CaseInsensitive) ? '\t' : ',';
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Override cursors stack, so each one set needs one restore. The guard does it on every way
    // out, also when a failed write throws.
    const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    // The qualified name is needed: inside the class, the member function ExportColumns hides the
    // free one.
    const std::size_t rows =
        tessaly::ExportColumns(sources, symbols, delimiter, [&](std::string_view piece) {
            // The exception passes through the running export and so ends it at the first piece
            // that cannot be written.
            if (!out->Write(piece))
                throw cannotWrite();
        });
    // The rows count as written only once Finish succeeds; otherwise the caller would announce a
    // file that is not complete.
    if (!out->Finish())
        throw cannotWrite();
    return rows;
}

} // namespace tessaly
