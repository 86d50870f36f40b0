#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tessaly {

// A value as the data files hold it: 4 decimals, "." as decimal point, no "-0.0000".
std::string FormatValue(double value);

// A symbol or full name as one field: tabs, CR and LF become blanks.
std::string CleanField(std::string text);

// One descriptor line of the descriptor list.
struct DescriptorEntry {
    std::string symbol;
    std::string fullName;
    double entropyMinimum = 0.0, entropyMean = 0.0, entropyMaximum = 0.0;
};

// "properties.txt": a header line, then "number TAB symbol TAB full name TAB entropy (min) TAB
// entropy (mean) TAB entropy (max)" per descriptor, numbered from 0; CR LF line ends.
std::string DescriptorListText(const std::vector<DescriptorEntry>& descriptors);

// A matrix file: size lines of size tab-separated values; CR LF line ends.
std::string MatrixText(const std::vector<double>& matrix, std::size_t size);

// Throws TessalyError when dir names something that is not a folder; checked before the long
// work that precedes WriteDataFolder.
void CheckDataFolderTarget(const std::string& dir);

// Writes the files (name, contents) into folder dir so that dir never holds a half-written
// file: all are written into a temporary folder beside dir first, then moved into place (the
// whole folder when dir does not exist yet; otherwise file by file, leaving other files in dir
// alone). On failure nothing in dir has changed and the temporary folder is gone.
// Throws TessalyError naming the path that failed.
void WriteDataFolder(const std::string& dir,
                     const std::vector<std::pair<std::string, std::string>>& files);

} // namespace tessaly
