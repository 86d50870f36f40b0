#pragma once

// The chosen set's files, named through the prompts: the set saved as symbols or as a table
// with the reasons, a saved set opened in place of the set, and the members' columns of the
// tables the folder was built from exported for a notebook. What a file cannot take is shown.

#include "analysis/source_columns.h"

#include <QString>

#include <cstddef>
#include <optional>

class QWidget;

namespace tessaly {

class ChosenSetModel;

class ChosenSetFiles {
public:
    // window is the prompts' parent; model holds the set, its folder and its undo history.
    ChosenSetFiles(QWidget* window, ChosenSetModel& model);

    // The set, with comment lines that name the thresholds it was made with.
    void Save(float markAt, float minEntropy) const;
    // Replaces the set, as one step, asking first when the set is not empty.
    void Open();
    // Writes the identifier columns and the members' columns of the tables the folder was
    // built from, as a CSV or TSV file; the line that says what was written, nothing when
    // nothing was.
    std::optional<QString> ExportColumns() const;

private:
    // The members' columns of the tables into file; the number of rows. Throws TessalyError.
    std::size_t WriteColumns(const SourceTables& sources, const QString& file) const;

    QWidget* window_;
    ChosenSetModel& model_;
};

} // namespace tessaly
