#include "data/dataset_loader.h"

#include "data/descriptor_list.h"
#include "data/file_access.h"
#include "data/matrix_reader.h"

namespace {

FileText readFile(const std::string& path) {
    FileText contents;
    if (!Files().ReadText(path, contents))
        throw TessalyError("Unable to read data file (" + path + ")");
    return contents;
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

// One matrix file into the dataset; false when the observer abandoned it.
bool readMatrixFile(Dataset& dataset, MatrixKind kind, LoadObserver& observer) {
    const std::string path = dataset.folder + MatrixFileName(kind);
    requireFile(path);
    std::optional<CorrelationMatrix> matrix;
    try {
        const FileText contents = readFile(path);
        observer.ProgressStarting("Loading correlation file: (" + path + ")", dataset.Count());
        matrix = ReadMatrix(contents.View(), dataset.Count(),
                            observer.WantsRows() ? [&observer] { return observer.RowRead(); }
                                                 : std::function<bool()>());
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
    bool RowRead() override { return main_.RowRead(); }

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
    ParseDescriptorList(readFile(listPath).View(), listPath, dataset.descriptors);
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
