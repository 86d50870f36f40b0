// An opened data folder: its matrices read when first asked for, under a lock of its own.
#include "folder.h"

#include "analysis/query.h"
#include "analysis/symbol_suggestions.h"
#include "data/data_folder_loader.h"
#include "data/errors.h"
#include "data/folder_layout.h"

#include <pybind11/pybind11.h>

#include <optional>

namespace py = pybind11;

namespace tessaly::python {

Folder::Folder(const std::string& path) {
    const std::string folder = WithDelimiter(path.empty() ? std::string("./") : path);
    py::gil_scoped_release unlocked;
    data_ = ReadDataFolder(folder, MatrixKind::Minimum, MatrixSet::Chosen);
}

const DataFolder& Folder::With(std::initializer_list<MatrixKind> kinds, MatrixKind kind) {
    // The lock is waited for without the interpreter's, which a thread reading a matrix under
    // the lock needs back to finish.
    std::unique_lock lock(mutex_, std::defer_lock);
    {
        py::gil_scoped_release unlocked;
        lock.lock();
    }
    for (const MatrixKind k : kinds)
        if (!data_.Has(k))
            readMatrix(k);
    data_.kind = kind;
    return data_;
}

std::int32_t Folder::Find(const std::string& symbol) const {
    if (const std::optional<std::int32_t> d = FindDescriptor(data_, symbol))
        return *d;
    throw TessalyError(NoSuchSymbolText(data_, symbol));
}

MatrixChoice MatrixNamed(const std::string& text, bool worstAllowed) {
    if (const std::optional<MatrixChoice> choice = FindMatrixChoice(text, worstAllowed))
        return *choice;
    throw py::value_error(MatrixChoiceError(text, worstAllowed));
}

void Folder::readMatrix(MatrixKind kind) {
    DataFolder other;
    {
        py::gil_scoped_release unlocked;
        other = ReadDataFolder(data_.folder, kind, MatrixSet::Chosen);
    }
    bool same = other.descriptors.size() == data_.descriptors.size();
    for (std::size_t d = 0; same && d < other.descriptors.size(); ++d)
        same = other.descriptors[d].symbol == data_.descriptors[d].symbol;
    if (!same)
        throw TessalyError("the data folder " + data_.folder +
                           " has changed since it was opened; open it again");
    data_.matrices[KindIndex(kind)] = std::move(other.matrices[KindIndex(kind)]);
}

} // namespace tessaly::python
