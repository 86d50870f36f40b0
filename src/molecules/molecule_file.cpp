// Molecule files read through zlib, so that gzipped files need no step of their own.
#include "molecules/molecule_file.h"

#include "data/errors.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <sys/stat.h>

namespace tessaly {

// Reads a molecule file, plain or gzipped, through zlib and feeds its text to a record reader that
// pulls it through a callback. The constructor opens the file before it builds the reader, Next
// hands the call on to that reader, and Fraction tells how much of the file has been used. The
// callback holds this object's pointer and shares file_, reader_ and atEnd_ with it, so the reader
// is tied to the object's address.
MoleculeFile::MoleculeFile(const std::string& path, const MoleculeLimits& limits)
    : path_(path), format_(MoleculeFormatOf(path)) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        (file_ = gzopen(path.c_str(), "rb")) == nullptr)
        throw TessalyError(path + ": the molecule file cannot be read");
    // The size on disk, compressed if the file is, which is what gzoffset is measured against.
    size_ = static_cast<std::uint64_t>(info.st_size);
    // zlib accepts a new buffer size only before the first read.
    gzbuffer(file_, 1 << 18);
    const MoleculeTextSource source = [this](char* buffer, std::size_t capacity) -> std::size_t {
        // gzread returns an int, so a larger request is cut to what that can hold.
        const int got =
            gzread(file_, buffer, static_cast<unsigned>(std::min<std::size_t>(capacity, INT_MAX)));
        if (got < 0) {
            int code = Z_OK;
            const char* message = gzerror(file_, &code);
            throw TessalyError(path_ + ", line " + std::to_string(reader_->Line() + 1) +
                               ": the molecule file cannot be read on: " + message);
        }
        if (got == 0) {
            // A stream cut short ends without an error of gzread's own.
            int code = Z_OK;
            const char* message = gzerror(file_, &code);
            if (code != Z_OK && code != Z_STREAM_END)
                throw TessalyError(path_ + ", line " + std::to_string(reader_->Line() + 1) +
                                   ": the molecule file cannot be read on: " + message);
            // Lets Fraction report exactly 1 from here on.
            atEnd_ = true;
        }
        return static_cast<std::size_t>(got);
    };
    reader_ = std::make_unique<MoleculeRecordReader>(format_, source, limits);
}

MoleculeFile::~MoleculeFile() {
    if (file_ != nullptr)
        gzclose(file_);
}

double MoleculeFile::Fraction() const {
    if (atEnd_ || size_ == 0)
        return 1.0;
    const auto offset = gzoffset(file_);
    // gzoffset counts bytes of the file itself, including those zlib has buffered ahead, so the
    // value can run ahead of the records: 3 MB of 12 give 0.25. Its error value, -1, reads as 0.
    return offset <= 0 ? 0.0 : std::min(1.0, double(offset) / double(size_));
}

bool MoleculeFile::Next(std::vector<MoleculeRecord>& records, std::size_t count) {
    return reader_->Next(records, count);
}

} // namespace tessaly
