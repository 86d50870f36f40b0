#pragma once

// Reads a molecule file a few records at a time: SMILES lines or SD records, the file plain or
// gzipped.

#include "builder/molecule_records.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct gzFile_s;

namespace tessaly {

class MoleculeFile {
public:
    // Throws TessalyError when the file cannot be opened, is no regular file or its name says
    // no format.
    explicit MoleculeFile(const std::string& path, const MoleculeLimits& limits = {});
    ~MoleculeFile();
    MoleculeFile(const MoleculeFile&) = delete;
    MoleculeFile& operator=(const MoleculeFile&) = delete;

    MoleculeFormat Format() const { return format_; }

    // As MoleculeRecordReader::Next. Throws TessalyError naming the line when the file cannot
    // be read on (a damaged gzip stream).
    bool Next(std::vector<MoleculeRecord>& records, std::size_t count);

    // The share of the file's bytes read so far, from 0 to 1.
    double Fraction() const;

private:
    std::string path_;
    MoleculeFormat format_;
    gzFile_s* file_ = nullptr; // zlib reads plain files as they are
    std::uint64_t size_ = 0;
    bool atEnd_ = false;
    std::unique_ptr<MoleculeRecordReader> reader_;
};

} // namespace tessaly
