/*
 * Keeps the file names of a data folder together; the folder's list takes its three matrix names
 * from the same switch that answers for a single kind.
 */
#include "data/folder_layout.h"

namespace tessaly {

const char* MatrixFileName(MatrixKind kind) {
    switch (kind) {
    case MatrixKind::Minimum:
        return "corrmat_min.txt";
    case MatrixKind::Mean:
        return "corrmat_mean.txt";
    case MatrixKind::Maximum:
        // Maximum leaves the switch for the last return, so a value outside the enumerators gets a
        // name too.
        break;
    }
    return "corrmat_max.txt";
}

const std::vector<std::string>& DataFolderFiles() {
    static const std::vector<std::string> files = {
        kDescriptorListFile,
        MatrixFileName(MatrixKind::Minimum),
        MatrixFileName(MatrixKind::Mean),
        MatrixFileName(MatrixKind::Maximum),
        kAboutFile,
        kBuildReportFile,
        kEvidenceFile,
    };
    return files;
}

std::string WithDelimiter(std::string folder) {
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

} // namespace tessaly
