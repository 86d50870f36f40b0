// Reading a data folder into a Dataset, with what the observer wants to know.
#include "data/dataset_loader.h"

#include "data/descriptor_list.h"
#include "data/file_access.h"
#include "data/matrix_reader.h"

#include <chrono>
#include <future>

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

// readFile on another thread when the observer wants rows, telling it every 20 ms that none is
// read yet, so that a window goes on answering while a large file is read; false when the
// observer abandoned the load meanwhile (the reading itself cannot be cut short).
bool readFileTelling(const std::string& path, FileText& contents, LoadObserver& observer) {
    if (!observer.WantsRows()) {
        readFile(path, contents);
        return true;
    }
    std::future<void> reading = std::async(std::launch::async, [&] { readFile(path, contents); });
    bool abandoned = false;
    while (reading.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
        abandoned = abandoned || !observer.RowsRead(0);
    reading.get();
    return !abandoned;
}

// One matrix file into the dataset, read through contents; false when the observer abandoned it.
bool readMatrixFile(Dataset& dataset, MatrixKind kind, LoadObserver& observer, FileText& contents) {
    const std::string path = dataset.folder + MatrixFileName(kind);
    requireFile(path);
    std::optional<CorrelationMatrix> matrix;
    try {
        if (!readFileTelling(path, contents, observer))
            return false;
        observer.ProgressStarting("Loading correlation file: (" + path + ")", dataset.Count());
        matrix = ReadMatrix(contents.View(), dataset.Count(),
                            observer.WantsRows()
                                ? [&observer](std::int32_t rows) { return observer.RowsRead(rows); }
                                : std::function<bool(std::int32_t)>());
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
        return readMatrixFile(dataset, kind, observer, contents) ? std::optional(std::move(dataset))
                                                                 : std::nullopt;
    if (matrices == MatrixSet::ChosenAndPresent) {
        if (!readMatrixFile(dataset, kind, observer, contents))
            return std::nullopt;
        ExtraMatrixObserver extra(observer);
        for (MatrixKind k : kMatrixKinds) {
            if (k == kind || !Files().IsFile(folder + MatrixFileName(k)))
                continue;
            try {
                if (!readMatrixFile(dataset, k, extra, contents))
                    return std::nullopt;
            } catch (const DataFolderError&) {
                // The user asked for one matrix only; the others merely add to it.
            }
        }
        return dataset;
    }
    // One buffer for the three files: only the first one's pages are fresh.
    for (MatrixKind k : kMatrixKinds)
        if (!readMatrixFile(dataset, k, observer, contents))
            return std::nullopt;
    return dataset;
}

Dataset ReadDataFolder(const std::string& folder, MatrixKind kind, MatrixSet matrices) {
    LoadObserver silent;
    // A silent observer never abandons the load.
    return std::move(*ReadDataset(folder, kind, silent, matrices));
}
