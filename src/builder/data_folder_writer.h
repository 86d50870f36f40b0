#pragma once

// Writing a data folder and replacing an old one all or nothing.

#include <string>
#include <utility>
#include <vector>

namespace tessaly {

// A value as the data files hold it: 4 decimals, "." as decimal point, no "-0.0000".
std::string FormatValue(double value);

// One descriptor line of the descriptor list.
struct DescriptorEntry {
    std::string symbol;
    std::string fullName;
    double entropyMinimum = 0.0, entropyMean = 0.0, entropyMaximum = 0.0;
};

// "properties.txt": a header line, then "number TAB symbol TAB full name TAB entropy (min) TAB
// entropy (mean) TAB entropy (max)" per descriptor, numbered from 0; CR LF line ends.
std::string DescriptorListText(const std::vector<DescriptorEntry>& descriptors);

// Throws TessalyError when dir names something that is not a folder; checked before the long
// work that precedes WriteDataFolder.
void CheckDataFolderTarget(const std::string& dir);

// Throws TessalyError when writing the files named into folder dir would replace one of the
// inputs (the same file, by device and inode, whatever its name) or something that is not a
// regular file (a FIFO, a device).
void CheckInputsKept(const std::string& dir, const std::vector<std::string>& fileNames,
                     const std::vector<std::string>& inputs);

// Throws TessalyError when output, the file given with option, exists and is not a regular file
// or is one of the inputs (path, what it is: "molecule file"), by device and inode.
void CheckOutputFile(const std::string& output, const std::string& option,
                     const std::vector<std::pair<std::string, std::string>>& inputs);

// How WriteDataFolder replaced an existing folder.
struct FolderWrite {
    bool fileByFile = false; // each file was replaced on its own, not the folder in one step
    std::string why;         // why the folder could not be swapped whole
};

// Writes the files (name, contents) into folder dir, all or nothing: they are written into a
// temporary folder beside dir (".NAME.tessaly-tmp-PID"), which then becomes dir by a rename
// (a new folder) or by swapping it with the old folder in one step; entries of the old folder
// that are not among the files move into the new one. A symbolic link is followed to the
// folder it names. Where no folder can be made beside dir (a mount point, a parent that cannot
// be written), the files are written into dir and each replaced on its own, as the result says.
// Temporary folders and files of earlier runs whose process is gone are cleaned up first. On
// failure nothing in dir has changed and the temporary folder is gone. Throws TessalyError
// naming the path that failed and why.
FolderWrite WriteDataFolder(const std::string& dir,
                            const std::vector<std::pair<std::string, std::string>>& files);

} // namespace tessaly
