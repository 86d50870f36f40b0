// SMILES lines and SD records, read through zlib so that gzipped files need no step of their own.
#include "molecules/molecule_file.h"

#include "data/errors.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <sys/stat.h>

namespace tessaly {

namespace {

std::string lowered(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string trimmed(const std::string& text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// The first and second fields: tabs separate them when there are any, else runs of blanks.
std::pair<std::string, std::string> smilesAndName(const std::string& line) {
    if (line.find('\t') != std::string::npos) {
        const std::size_t tab = line.find('\t');
        const std::size_t next = line.find('\t', tab + 1);
        return {trimmed(line.substr(0, tab)),
                trimmed(line.substr(tab + 1, next == std::string::npos ? next : next - tab - 1))};
    }
    const std::string text = trimmed(line);
    std::size_t end = 0;
    while (end < text.size() && !isBlank(text[end]))
        ++end;
    std::size_t begin = end;
    while (begin < text.size() && isBlank(text[begin]))
        ++begin;
    std::size_t nameEnd = begin;
    while (nameEnd < text.size() && !isBlank(text[nameEnd]))
        ++nameEnd;
    return {text.substr(0, end), text.substr(begin, nameEnd - begin)};
}

} // namespace

MoleculeFormat MoleculeFormatOf(const std::string& path) {
    std::string name = lowered(path);
    if (endsWith(name, ".gz"))
        name.resize(name.size() - 3);
    for (const char* end : {".smi", ".smiles", ".txt"})
        if (endsWith(name, end))
            return MoleculeFormat::Smiles;
    for (const char* end : {".sdf", ".sd"})
        if (endsWith(name, end))
            return MoleculeFormat::SdFile;
    throw TessalyError(path + ": the name does not say which molecule file it is: SMILES files "
                              "end in .smi, .smiles or .txt, SD files in .sdf or .sd (either "
                              "also with .gz)");
}

MoleculeFile::MoleculeFile(const std::string& path) : path_(path), format_(MoleculeFormatOf(path)) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        (file_ = gzopen(path.c_str(), "rb")) == nullptr)
        throw TessalyError(path + ": the molecule file cannot be read");
    size_ = static_cast<std::uint64_t>(info.st_size);
    gzbuffer(file_, 1 << 18);
}

MoleculeFile::~MoleculeFile() {
    if (file_ != nullptr)
        gzclose(file_);
}

double MoleculeFile::Fraction() const {
    if (atEnd_ || size_ == 0)
        return 1.0;
    const auto offset = gzoffset(file_);
    return offset <= 0 ? 0.0 : std::min(1.0, double(offset) / double(size_));
}

// One line without its end (LF, or CR LF); false at the end of the file.
bool MoleculeFile::readLine(std::string& line) {
    line.clear();
    if (atEnd_)
        return false;
    char buffer[4096];
    for (;;) {
        if (gzgets(file_, buffer, sizeof buffer) == nullptr) {
            int code = Z_OK;
            const char* message = gzerror(file_, &code);
            if (code != Z_OK && code != Z_STREAM_END)
                throw TessalyError(path_ + ", line " + std::to_string(line_ + 1) +
                                   ": the molecule file cannot be read on: " + message);
            atEnd_ = true;
            if (line.empty())
                return false;
            break;
        }
        line += buffer;
        if (!line.empty() && line.back() == '\n')
            break;
    }
    ++line_;
    if (!line.empty() && line.back() == '\n')
        line.pop_back();
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

bool MoleculeFile::Next(std::vector<MoleculeRecord>& records, std::size_t count) {
    records.clear();
    std::string line;
    while (records.size() < count) {
        if (format_ == MoleculeFormat::Smiles) {
            if (!readLine(line))
                break;
            auto [smiles, name] = smilesAndName(line);
            if (smiles.empty())
                continue;
            const bool header = first_ && lowered(smiles).find("smiles") != std::string::npos;
            first_ = false;
            if (!header)
                records.push_back(
                    {std::move(smiles), std::move(name), "line " + std::to_string(line_)});
            continue;
        }
        MoleculeRecord record;
        bool any = false, ended = false;
        std::size_t firstLine = 0;
        while (readLine(line)) {
            if (!any)
                firstLine = line_;
            any = true;
            if (line.rfind("$$$$", 0) == 0) {
                ended = true;
                break;
            }
            record.text += line;
            record.text += '\n';
        }
        const bool empty = record.text.find_first_not_of(" \t\r\n\v\f") == std::string::npos;
        if (!any || (!ended && empty))
            break;
        ++records_;
        if (empty)
            record.text.clear();
        record.name = trimmed(record.text.substr(0, record.text.find('\n')));
        record.where =
            "record " + std::to_string(records_) + " (line " + std::to_string(firstLine) + ")";
        records.push_back(std::move(record));
    }
    return !records.empty();
}

} // namespace tessaly
