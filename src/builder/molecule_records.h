#pragma once

// A molecule file's text cut into molecules as it arrives: SMILES lines or SD records, each
// line and record of bounded length, so that no file (a gzip bomb, a record without its end)
// can take more memory than that; molecules too large for the descriptors are set aside too.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tessaly {

enum class MoleculeFormat { Smiles, SdFile };

// The format by the name: .smi, .smiles and .txt hold SMILES, .sdf and .sd records, each also
// with .gz after it (any case). Throws TessalyError for other names.
MoleculeFormat MoleculeFormatOf(const std::string& path);

// One molecule as the file holds it, not yet read by the chemistry library.
struct MoleculeRecord {
    std::string text;  // the SMILES, or the record up to its "$$$$" line
    std::string name;  // the name after the SMILES, or the record's first line; may be empty
    std::string where; // "line 3" or "record 2 (line 40)"
    std::string skip;  // why the molecule is skipped unread (its text then empty); or empty
};

// The default of --max-atoms: far above drug-like molecules, far below those whose
// descriptors take minutes (a chain of 3,000 carbons takes minutes to read).
inline constexpr std::size_t kDefaultMaxAtoms = 500;

struct MoleculeLimits {
    std::size_t longestLine = std::size_t(1) << 20;    // a SMILES line, or a line of a record
    std::size_t longestRecord = std::size_t(16) << 20; // an SD record
    std::size_t maxAtoms = kDefaultMaxAtoms;           // heavy atoms of a molecule read
};

// Where a molecule file's bytes come from: puts the next ones, at most capacity, into buffer and
// returns how many, 0 at the end. May throw; the reading then fails with that.
using MoleculeTextSource = std::function<std::size_t(char* buffer, std::size_t capacity)>;

class MoleculeRecordReader {
public:
    MoleculeRecordReader(MoleculeFormat format, MoleculeTextSource source,
                         const MoleculeLimits& limits = {});

    // Reads up to count more records into records (replacing what it held), fewer when their
    // text grows large; false when the text has no more. Lines end with LF, CR LF or CR alone.
    // SMILES: blank lines are skipped, the SMILES and the name are separated by tabs (then the
    // second field is the name) or else by blanks, and a first line whose first field has
    // "smiles" in it (any case) is a header. SD: a record ends at a "$$$$" line; an empty
    // record is passed on (its text empty) so that it is counted, blank lines after the last
    // one are not a record. A line or record over its limit, or a molecule of more heavy atoms
    // than maxAtoms, is passed on with the reason it is skipped, its text dropped.
    bool Next(std::vector<MoleculeRecord>& records, std::size_t count);

    // The number of the last line read, counted from 1.
    std::size_t Line() const { return line_; }

private:
    bool readLine(std::string& line, bool& tooLong);
    bool refill();
    void tooManyAtoms(MoleculeRecord& record, std::size_t atoms) const;

    MoleculeFormat format_;
    MoleculeTextSource source_;
    MoleculeLimits limits_;
    std::vector<char> buffer_;
    std::size_t position_ = 0, filled_ = 0;
    std::size_t line_ = 0, records_ = 0;
    bool atEnd_ = false, skipLineFeed_ = false, first_ = true;
};

// The value of an SD record's data item "> <name>" (any further text on that line aside): its
// first line, blanks around it trimmed; empty when the record has no such item.
std::string SdProperty(std::string_view record, std::string_view name);

// Heavy atoms (all but hydrogens) as a SMILES writes them, counted from its text.
std::size_t SmilesHeavyAtoms(std::string_view smiles);

// Heavy atoms of a molfile record (V2000 or V3000), counted from its atom block; 0 when the
// record has none that can be told.
std::size_t RecordHeavyAtoms(std::string_view record);

} // namespace tessaly
