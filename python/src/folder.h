// An opened data folder, shared by the parts of the extension that answer from it.
#pragma once

#include "analysis/matrix_choice.h"
#include "data/data_folder.h"

#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <string>

namespace tessaly::python {

// The descriptor list and the minimum matrix are read at once, every other matrix when it is
// first needed; a folder rebuilt meanwhile is refused rather than mixed. Called with the
// interpreter's lock held; the folder changes only under it.
class Folder {
public:
    explicit Folder(const std::string& path);

    const DataFolder& Data() const { return data_; }

    // The data with the matrices the question reads; kind becomes the matrix of the lists.
    const DataFolder& With(std::initializer_list<MatrixKind> kinds, MatrixKind kind);

    // The descriptor with symbol; throws TessalyError with the closest symbols.
    std::int32_t Find(const std::string& symbol) const;

private:
    void readMatrix(MatrixKind kind);

    DataFolder data_;
    std::mutex mutex_;
};

// The matrix a question names: "min", "mean" or "max", "worst" where worstAllowed; throws
// ValueError with tessaly-query's text.
MatrixChoice MatrixNamed(const std::string& text, bool worstAllowed);

} // namespace tessaly::python
