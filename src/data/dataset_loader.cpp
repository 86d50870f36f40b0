// Reading a data folder into a Dataset, with what the observer wants to know.
#include "data/dataset_loader.h"

#include "data/descriptor_list.h"
#include "data/file_access.h"
#include "data/matrix_reader.h"

#include <algorithm>
#include <memory>

namespace {

// The file into contents, whose buffer is reused when large enough.
void readFile(const std::string& path, FileText& contents) {
    if (!Files().ReadText(path, contents))
        throw TessalyError("Unable to read data file (" + path + ")");
}

void requireFile(const std::string& path) {
    if (!Files().IsFile(path))
        throw DataFolderError("Data file (" + path + ") is missing");
    // A FIFO or a device would block the reading or never end.
    if (!Files().IsRegularFile(path))
        throw DataFolderError("Data file (" + path + ") is not a regular file");
}

std::string matrixFailureText(const std::string& path, const std::exception& failure) {
    std::string text = "Error loading data file (" + path + ")";
    if (dynamic_cast<const MatrixFileError*>(&failure))
        text += std::string("\n") + failure.what();
    return text;
}

// The matrix file read in pieces, so that its text never needs a buffer of its own size.
std::optional<CorrelationMatrix> readMatrixPieces(const std::string& path, std::int32_t count,
                                                  LoadObserver& observer) {
    const std::unique_ptr<FileReader> reader = Files().OpenRegular(path);
    if (!reader)
        throw TessalyError("Unable to read data file (" + path + ")");
    const MatrixTextSource source = [&](char* buffer, std::size_t capacity) {
        const long got = reader->Read(buffer, capacity);
        if (got < 0)
            throw TessalyError("Unable to read data file (" + path + ")");
        return static_cast<std::size_t>(got);
    };
    return ReadMatrix(source, count,
                      observer.WantsRows()
                          ? [&observer](std::int32_t rows) { return observer.RowsRead(rows); }
                          : std::function<bool(std::int32_t)>(),
                      0, std::min(kMatrixPieceBytes, reader->Size() + 1));
}

// One matrix file into the dataset; false when the observer abandoned it.
bool readMatrixFile(Dataset& dataset, MatrixKind kind, LoadObserver& observer) {
    const std::string path = dataset.folder + MatrixFileName(kind);
    requireFile(path);
    std::optional<CorrelationMatrix> matrix;
    try {
        observer.ProgressStarting("Loading correlation file: (" + path + ")", dataset.Count());
        matrix = readMatrixPieces(path, dataset.Count(), observer);
    } catch (const std::exception& failure) {
        throw DataFolderError(matrixFailureText(path, failure));
    }
    observer.ProgressEnded();
    if (!matrix)
        return false;
    dataset.matrices[KindIndex(kind)] = std::move(*matrix);
    return true;
}

// Reads the other matrices with the observer's events and its say in abandoning, but without
// their own progress: what the user waits for is the matrix they chose.
class ExtraMatrixObserver : public LoadObserver {
public:
    explicit ExtraMatrixObserver(LoadObserver& main) : main_(main) {}
    bool WantsRows() const override { return main_.WantsRows(); }
    bool RowsRead(std::int32_t rows) override { return main_.RowsRead(rows); }

private:
    LoadObserver& main_;
};

} // namespace

const char* MatrixFileName(MatrixKind kind) {
    switch (kind) {
    case MatrixKind::Minimum:
        return "corrmat_min.txt";
    case MatrixKind::Mean:
        return "corrmat_mean.txt";
    case MatrixKind::Maximum:
        break;
    }
    return "corrmat_max.txt";
}

std::optional<Dataset> ReadDataset(const std::string& folder, MatrixKind kind,
                                   LoadObserver& observer, MatrixSet matrices) {
    Dataset dataset;
    dataset.folder = folder;
    dataset.kind = kind;
    const std::string listPath = folder + kDescriptorListFile;
    requireFile(listPath);
    FileText contents;
    readFile(listPath, contents);
    ParseDescriptorList(contents.View(), listPath, dataset.descriptors);
    if (dataset.descriptors.empty())
        throw DataFolderError("The descriptor list holds no descriptors (" + listPath + ")");

    observer.MatricesStarting();
    if (matrices == MatrixSet::Chosen)
        return readMatrixFile(dataset, kind, observer) ? std::optional(std::move(dataset))
                                                       : std::nullopt;
    if (matrices == MatrixSet::ChosenAndPresent) {
        if (!readMatrixFile(dataset, kind, observer))
            return std::nullopt;
        ExtraMatrixObserver extra(observer);
        for (MatrixKind k : kMatrixKinds) {
            if (k == kind || !Files().IsFile(folder + MatrixFileName(k)))
                continue;
            try {
                if (!readMatrixFile(dataset, k, extra))
                    return std::nullopt;
            } catch (const DataFolderError&) {
                // The user asked for one matrix only; the others merely add to it.
            }
        }
        return dataset;
    }
    for (MatrixKind k : kMatrixKinds)
        if (!readMatrixFile(dataset, k, observer))
            return std::nullopt;
    return dataset;
}

Dataset ReadDataFolder(const std::string& folder, MatrixKind kind, MatrixSet matrices) {
    LoadObserver silent;
    // A silent observer never abandons the load.
    return std::move(*ReadDataset(folder, kind, silent, matrices));
}
