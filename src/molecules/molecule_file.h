#pragma once

// Reads a molecule file a few records at a time: SMILES lines or SD records, the file plain or
// gzipped.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct gzFile_s;

namespace tessaly {

enum class MoleculeFormat { Smiles, SdFile };

// One molecule as the file holds it, not yet read by the chemistry library.
struct MoleculeRecord {
    std::string text;  // the SMILES, or the record up to its "$$$$" line
    std::string name;  // the name after the SMILES, or the record's first line; may be empty
    std::string where; // "line 3" or "record 2 (line 40)"
};

// The format by the name: .smi, .smiles and .txt hold SMILES, .sdf and .sd records, each also
// with .gz after it (any case). Throws TessalyError for other names.
MoleculeFormat MoleculeFormatOf(const std::string& path);

class MoleculeFile {
public:
    // Throws TessalyError when the file cannot be opened or its name says no format.
    explicit MoleculeFile(const std::string& path);
    ~MoleculeFile();
    MoleculeFile(const MoleculeFile&) = delete;
    MoleculeFile& operator=(const MoleculeFile&) = delete;

    MoleculeFormat format() const { return format_; }

    // Reads up to count more records into records (replacing what it held); false when the
    // file has no more. SMILES files: blank lines are skipped, the SMILES and the name are
    // separated by tabs (then the second field is the name) or else by blanks, and a first
    // line whose first field has "smiles" in it (any case) is a header. SD files: a record
    // ends at a "$$$$" line; an empty record is passed on (its text empty) so that it is
    // counted, blank lines after the last one are not a record. Throws TessalyError naming the
    // line when the file cannot be read on (a damaged gzip stream).
    bool Next(std::vector<MoleculeRecord>& records, std::size_t count);

    // The share of the file's bytes read so far, from 0 to 1.
    double Fraction() const;

private:
    bool readLine(std::string& line);

    std::string path_;
    MoleculeFormat format_;
    gzFile_s* file_ = nullptr; // zlib reads plain files as they are
    std::uint64_t size_ = 0;
    std::size_t line_ = 0, records_ = 0;
    bool first_ = true, atEnd_ = false;
};

} // namespace tessaly
