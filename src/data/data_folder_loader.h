#pragma once

// Reading a data folder into a DataFolder: the same steps for the windows (with progress, events
// and questions) and for the command-line tools (without), told apart by their observers.

#include "data/data_folder.h"
#include "data/errors.h"
#include "data/folder_layout.h"

#include <cstdint>
#include <exception>
#include <optional>
#include <string>

namespace tessaly {

// A data folder that cannot be used, with the text shown for it: a missing file ("Data file
// (path) is missing"), one that is not a regular file ("Data file (path) is not a regular
// file"), an empty descriptor list, or any failure reading a matrix file ("Error
// loading data file (path)", with a second line for a matrix of the wrong shape or a value that
// does not convert). The
// descriptor list's own failures are plain TessalyErrors.
class DataFolderError : public TessalyError {
public:
    using TessalyError::TessalyError;
};

// What a load tells while it reads; each step does nothing unless overridden.
class LoadObserver {
public:
    virtual ~LoadObserver() = default;

    // The descriptor list is read; the matrices come next.
    virtual void MatricesStarting() {}
    // A matrix file is open; its rows follow.
    virtual void ProgressStarting(const std::string& /*caption*/, std::int32_t /*rows*/) {}
    // Whether RowsRead is wanted.
    virtual bool WantsRows() const { return false; }
    // When wanted: the rows of the matrix read so far, told on the thread that called
    // ReadDataFolder every 20 ms while other threads read the file (0 before ProgressStarting)
    // and its rows, and once all rows are read; false abandons the load.
    virtual bool RowsRead(std::int32_t /*rows*/) { return true; }
    // The matrix file is read, or the load was abandoned.
    virtual void ProgressEnded() {}
};

// None: the descriptor list only (for what reads the evidence file instead). Chosen: the matrix
// of kind only. All: all three. ChosenAndPresent: the matrix of kind, as
// Chosen, then each other one that can be read, without progress captions of its own (rows are
// still reported, so events go on and the load can be abandoned); one that cannot be read is
// left out.
enum class MatrixSet { None, Chosen, All, ChosenAndPresent };

// Whether folder (ending with "/") holds a descriptor list that can be read: a regular file.
bool DescriptorListIsReadable(const std::string& folder);

// Reads the descriptor list of folder (ending with "/") and the matrices of the set. Nothing when
// the observer abandoned it. Throws DataFolderError, and the descriptor list's own failures
// (TessalyError).
std::optional<DataFolder> ReadDataFolder(const std::string& folder, MatrixKind kind,
                                         LoadObserver& observer,
                                         MatrixSet matrices = MatrixSet::Chosen);

// ReadDataFolder without an observer.
DataFolder ReadDataFolder(const std::string& folder, MatrixKind kind,
                          MatrixSet matrices = MatrixSet::Chosen);

} // namespace tessaly
