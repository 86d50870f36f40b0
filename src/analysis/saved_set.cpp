// A data folder's set, thresholds and choices, kept between runs.
#include "analysis/saved_set.h"

#include "analysis/chosen_set_file.h"
#include "data/errors.h"
#include "data/numbers.h"
#include "data/text_fields.h"
#include "data/text_lines.h"

#include <cstdint>
#include <unordered_set>

namespace tessaly {

namespace {

// ReadSavedSet goes over from key lines to table rows at a line equal to this, so it has to match
// the header ChosenSetTable writes, tabs included. If the two differed, no row would be collected
// and the set would be lost on reading.
constexpr std::string_view kTableHeader = "status\tsymbol\tentropy\tpartner\tredundancy";

std::string hex(std::uint64_t value) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out(16, '0');
    // Fills from the right with the low four bits each time, so leading zeros stay and the length
    // is always 16: 0x1f ends in "1f" after fourteen zeros. The test compares before it
    // decrements, so the body sees 15 down to 0 although the index is unsigned.
    for (std::size_t i = 16; i-- > 0; value >>= 4)
        out[i] = kDigits[value & 0xf];
    return out;
}

// FNV-1a: stable across runs and builds, unlike std::hash.
std::uint64_t pathHash(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : text) {
        // The cast makes a byte above 127 count as 128 to 255 whether char is signed or not;
        // without it a path with accented letters could hash differently on another platform. The
        // multiplication wraps modulo 2^64, as the hash intends.
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

// Gives the readable half of the file name. "/work/set 1/" loses its closing slash, is cut to "set
// 1" and becomes "set_1"; a path without a slash is taken whole, because npos + 1 is 0. The cut at
// 40 and the replacement work on bytes, so a two-byte letter gives two underscores. The root
// folder leaves nothing and is called "folder".
std::string lastPart(const std::string& folder) {
    std::string_view path(folder);
    while (!path.empty() && path.back() == '/')
        path.remove_suffix(1);
    path = path.substr(path.find_last_of('/') + 1);
    std::string out;
    for (const char c : path.substr(0, 40)) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
        out += plain ? c : '_';
    }
    return out.empty() ? std::string("folder") : out;
}

float numberOr(std::string_view text, float fallback) {
    long double value = 0;
    float stored = 0;
    // Both settings lie between 0 and 1, ends included. A text such as "1.5" gives the fallback,
    // and so would a NaN, which fails both comparisons.
    if (TryReadNumber(text, value) && FitsSingle(value, stored) && stored >= 0.0f && stored <= 1.0f)
        return stored;
    return fallback;
}

} // namespace

std::string SavedSetFileName(const std::string& absoluteFolder) {
    std::string key = absoluteFolder;
    // With the closing slash added, "/work/a" and "/work/a/" give the same name. Changing this
    // key, the hash or lastPart would give folders new file names, and the sets already saved
    // would no longer be found.
    if (key.empty() || key.back() != '/')
        key += '/';
    return "sets/" + lastPart(key) + "-" + hex(pathHash(key)) + ".tsv";
}

std::string SavedSetText(const DataFolder& data, const SavedSet& saved,
                         const std::string& absoluteFolder) {
    std::string out = "# The chosen set of a data folder, rewritten by Tessaly at every change\n";
    out += "folder\t" + absoluteFolder + "\n";
    out += "mark\t" + FormatPlain(saved.markAt, 2) + "\n";
    out += "min-entropy\t" + FormatPlain(saved.minEntropy, 2) + "\n";
    // The line has six fields: the key, the symbol and four thresholds. ReadSavedSet takes it only
    // with exactly six, so a fifth threshold means changing the count there as well.
    if (!saved.choices.descriptor.empty()) {
        out += "correlation\t" + saved.choices.descriptor;
        for (const std::string& threshold : saved.choices.thresholds)
            out += "\t" + threshold;
        out += "\n";
    }
    return out + ChosenSetTable(data, saved.set);
}

SavedSet ReadSavedSet(const DataFolder& data, std::string_view text,
                      const std::string& absoluteFolder) {
    std::unordered_set<std::string> symbols;
    for (const Descriptor& descriptor : data.descriptors)
        symbols.insert(descriptor.symbol);
    const auto known = [&](const std::string& symbol) { return symbols.count(symbol) > 0; };

    SavedSet saved;
    std::string table;
    bool inTable = false;
    bool sameFolder = false;
    LineCursor lines(StripByteOrderMark(text));
    while (!lines.AtEnd()) {
        const std::string_view line = lines.Next();
        if (line.empty() || line.front() == '#')
            continue;
        const std::vector<std::string> fields = Split(line, "\t");
        if (inTable) {
            // Rows naming a symbol the folder lost go; so do reasons naming a lost partner.
            if (fields.size() >= 2 && known(fields[1]) &&
                (fields.size() < 4 || fields[3].empty() || known(fields[3])))
                table += std::string(line) + "\n";
            // Past the header a line is never read as a key, so the keys have to stand before the
            // table.
            continue;
        }
        if (line == kTableHeader) {
            inTable = true;
            table = std::string(line) + "\n";
        } else if (fields.size() == 2 && fields[0] == "folder") {
            sameFolder = fields[1] == absoluteFolder;
        } else if (fields.size() == 2 && fields[0] == "mark") {
            // The fallback is the value held so far, so an unreadable number leaves the default in
            // place.
            saved.markAt = numberOr(fields[1], saved.markAt);
        } else if (fields.size() == 2 && fields[0] == "min-entropy") {
            saved.minEntropy = numberOr(fields[1], saved.minEntropy);
        } else if (fields.size() == 6 && fields[0] == "correlation" && known(fields[1])) {
            saved.choices.descriptor = fields[1];
            for (std::size_t i = 0; i < 4; ++i)
                saved.choices.thresholds[i] = fields[i + 2];
        }
    }
    // Tested after the loop, so the folder line may stand anywhere among the keys; a text without
    // one also gives the defaults.
    if (!sameFolder)
        return {};
    try {
        // The table was filtered above, so the rows given here name only symbols that data holds.
        saved.set = ReadChosenSet(data, table);
    } catch (const TessalyError&) {
        // A damaged file: the thresholds and choices still hold, the set starts empty.
        saved.set = {};
    }
    return saved;
}

std::vector<std::string> MissingSymbols(const ChosenSet& set, const std::vector<Descriptor>& from,
                                        const DataFolder& to) {
    std::unordered_set<std::string> symbols;
    for (const Descriptor& descriptor : to.descriptors)
        symbols.insert(descriptor.symbol);
    std::vector<std::string> missing;
    for (const ChosenMember& member : set.members) {
        // The member's number counts in from, and the same descriptor may have another number in
        // to, so the two folders are compared by symbol. A negative number turns into a huge one
        // in the cast and is passed over by the size test.
        const auto d = static_cast<std::size_t>(member.descriptor);
        if (d < from.size() && symbols.count(from[d].symbol) == 0)
            missing.push_back(from[d].symbol);
    }
    return missing;
}

} // namespace tessaly
