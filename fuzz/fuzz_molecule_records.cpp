// Any bytes as a molecule file, given a few at a time: cut into records whose texts, names and
// lines stay within their bounds; each record is read or skipped with a reason, never both.
#include "builder/molecule_records.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace tessaly;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    // The first byte picks the format and the size of the pieces the bytes come in; small
    // bounds make the fuzzer meet them.
    const MoleculeFormat format = data[0] & 1 ? MoleculeFormat::SdFile : MoleculeFormat::Smiles;
    const std::size_t piece = 1 + (data[0] >> 1);
    MoleculeLimits limits;
    limits.longestLine = 64;
    limits.longestRecord = 256;
    limits.maxAtoms = 1 + data[1] % 64;
    const char* text = reinterpret_cast<const char*>(data + 2);
    const std::size_t length = size - 2;
    std::size_t at = 0;
    MoleculeRecordReader reader(
        format,
        [&](char* buffer, std::size_t capacity) {
            const std::size_t n = std::min({capacity, length - at, piece});
            std::memcpy(buffer, text + at, n);
            at += n;
            return n;
        },
        limits);
    std::vector<MoleculeRecord> records;
    std::size_t lastLine = 0;
    while (reader.Next(records, 3)) {
        if (records.empty() || records.size() > 3 || reader.Line() < lastLine)
            std::abort();
        lastLine = reader.Line();
        for (const MoleculeRecord& r : records) {
            const std::size_t longest =
                format == MoleculeFormat::Smiles ? limits.longestLine : limits.longestRecord;
            if (r.where.empty() || r.text.size() > longest || r.name.size() > limits.longestLine)
                std::abort();
            if (!r.skip.empty() && !r.text.empty())
                std::abort();
            if (format == MoleculeFormat::Smiles && r.skip.empty() &&
                (r.text.empty() || SmilesHeavyAtoms(r.text) > limits.maxAtoms))
                std::abort();
        }
    }
    return 0;
}
