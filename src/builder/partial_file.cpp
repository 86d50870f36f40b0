// Writing and reading the files of a build in shards.
#include "builder/partial_file.h"

#include "data/errors.h"
#include "data/file_access.h"
#include "data/text_fields.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace tessaly {

namespace {

// Turns the two kinds of partial result, ranges and sums, into text and back. A file is a header
// line, then one record per line with fields separated by tabs, then the line "end". On the way
// out, Line builds each record and RangesText or SumsText fixes their order. On the way in, Reader
// splits one line at a time and the Parse functions choose a branch by its first field. The order
// matters because some records size or index what earlier ones created, so a change to a record
// has to be made in both its writer and its parser.
constexpr std::string_view kMagic = "tessaly-partial";

// Both header() and Reader::Kind() go through these words, so writer and reader agree on them.
// Another kind would need a case here and a place in the list Kind() tries; without the case it
// would be written as "sums".
const char* kindName(PartialKind kind) {
    switch (kind) {
    case PartialKind::Ranges:
        return "ranges";
    case PartialKind::MergedRanges:
        return "merged-ranges";
    default:
        return "sums";
    }
}

// Shortest text that reads back to the same double (or float).
template <typename Number> void putNumber(std::string& out, Number value) {
    // 32 characters hold the longest output: 20 digits for a 64-bit integer, 24 characters for a
    // double in shortest form.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating zero, so the text is bounded by result.ptr.
    out.append(buffer, result.ptr);
}

// Builds one record: the constructor puts the key, each << adds a tab and a field, and To()
// appends the whole with its line end. Text fields go in as they are, so a tab inside one splits
// it into two fields on reading.
class Line {
public:
    explicit Line(std::string_view first) { text_ += first; }
    Line& operator<<(std::string_view field) {
        text_ += '\t';
        text_ += field;
        return *this;
    }
    Line& operator<<(const std::string& field) { return *this << std::string_view(field); }
    // Without this overload a char pointer would convert equally well to string_view and
    // std::string, and the call would be ambiguous.
    Line& operator<<(const char* field) { return *this << std::string_view(field); }
    // Callers convert std::size_t to uint64_t explicitly: where the two are different types, the
    // call could not choose between this overload and the floating-point ones.
    Line& operator<<(std::uint64_t value) {
        text_ += '\t';
        putNumber(text_, value);
        return *this;
    }
    Line& operator<<(double value) {
        text_ += '\t';
        putNumber(text_, value);
        return *this;
    }
    // A float keeps its own overload so that it gets the shortest text for a float: 0.1f becomes
    // "0.1", where widening to double first would give "0.10000000149011612".
    Line& operator<<(float value) {
        text_ += '\t';
        putNumber(text_, value);
        return *this;
    }
    void To(std::string& out) {
        out += text_;
        out += '\n';
    }

private:
    std::string text_;
};

// Writes key, dataset index and then every value, with no count: {1.5, 2} for dataset 0 under
// "sum" becomes the fields sum, 0, 1.5, 2. The reader takes the length from the number of fields.
template <typename Number>
void putRow(std::string& out, std::string_view key, std::size_t d,
            const std::vector<Number>& values) {
    Line line(key);
    line << std::uint64_t{d};
    for (const Number value : values) {
        if constexpr (std::is_integral_v<Number>)
            line << std::uint64_t{value};
        else
            line << value;
    }
    line.To(out);
}

std::string header(PartialKind kind) {
    return std::string(kMagic) + '\t' + std::to_string(kPartialFormat) + '\t' + kindName(kind) +
           '\n';
}

// The lines of a partial file, their fields and where they are, for messages.
class Reader {
public:
    // Keeps only a view of text, so the caller's string must outlive the Reader; path is copied.
    Reader(std::string_view text, const std::string& path) : path_(path), text_(text) {}

    // Consumes the header line, so it must be called once, before the first Next().
    PartialKind Kind() {
        if (!next() || fields_.size() != 3 || fields_[0] != kMagic)
            throw TessalyError(path_ + ": is not a partial result of tessaly-build");
        // Tested before the kind, so a file of another format is reported as such and not as one
        // with an unknown kind.
        if (fields_[1] != std::to_string(kPartialFormat))
            throw TessalyError(path_ + ": is a partial result of format " + fields_[1] +
                               ", and this tessaly-build reads format " +
                               std::to_string(kPartialFormat) + "; make it again with this one");
        for (const PartialKind kind :
             {PartialKind::Ranges, PartialKind::MergedRanges, PartialKind::Sums})
            if (fields_[2] == kindName(kind))
                return kind;
        throw Fault("unknown kind \"" + fields_[2] + "\"");
    }

    // The next record; false after "end". A file without it was cut short.
    bool Next() {
        if (!next())
            throw TessalyError(path_ + ": ends early, as a shard's job stopped while writing it "
                                       "would leave it; run that job again");
        // Lines after "end" are not looked at, and "end" itself counts only with its line break.
        return fields_[0] != "end";
    }
    // The reference, like that of Text(), holds until the following Next(), which clears the
    // fields. A line always gives at least one field, so an empty line has an empty key.
    const std::string& Key() const { return fields_[0]; }
    std::size_t Size() const { return fields_.size(); }
    const std::string& Text(std::size_t i) const {
        if (i >= fields_.size())
            throw Fault("\"" + fields_[0] + "\" has too few fields");
        return fields_[i];
    }
    template <typename Number> Number Get(std::size_t i) const {
        const std::string& field = Text(i);
        Number value{};
        // from_chars takes no leading space or plus sign and does not depend on the locale. The
        // end pointer must reach the end of the field, so "12x" fails, as does a value too large
        // for Number or a minus sign for an unsigned one. For floating-point types "inf" and "nan"
        // are read, as to_chars writes them.
        const auto result = std::from_chars(field.data(), field.data() + field.size(), value);
        if (field.empty() || result.ec != std::errc() || result.ptr != field.data() + field.size())
            throw Fault("\"" + field + "\" is not a number");
        return value;
    }
    // Fields from first on as numbers: exactly count of them.
    template <typename Number> std::vector<Number> Row(std::size_t first, std::size_t count) const {
        if (fields_.size() != first + count)
            throw Fault("\"" + fields_[0] + "\" has " + std::to_string(fields_.size() - first) +
                        " values where " + std::to_string(count) + " belong");
        std::vector<Number> values(count);
        for (std::size_t k = 0; k < count; ++k)
            values[k] = Get<Number>(first + k);
        return values;
    }
    // Every field from first on as a number.
    template <typename Number> std::vector<Number> Rest(std::size_t first) const {
        // Throws when fewer than first fields exist, which keeps the subtraction below from
        // wrapping around. With first = 2, a record of sum, 0, 1.5, 2 gives 4 - 2 = 2 values, and
        // one of sum, 0 gives an empty vector.
        Text(first - 1); // the fields before them are there
        return Row<Number>(first, fields_.size() - first);
    }
    // An index below size.
    std::size_t Index(std::size_t i, std::size_t size) const {
        // Compared as 64 bits before the cast, so a large value cannot be shortened into range.
        // With size 0 every index is refused.
        const auto value = Get<std::uint64_t>(i);
        if (value >= size)
            throw Fault(std::to_string(value) + " is out of range");
        return static_cast<std::size_t>(value);
    }
    // Returns the error for the caller to throw. The line number counts from 1 and is that of the
    // record last read.
    TessalyError Fault(const std::string& what) const {
        return TessalyError(path_ + ", line " + std::to_string(line_) +
                            ": unreadable partial result: " + what);
    }

private:
    // Splits the next complete line into fields_; false at the end of the text. Empty fields are
    // kept: "a", tab, tab, "b" gives three fields, the middle one empty.
    bool next() {
        if (at_ >= text_.size())
            return false;
        std::size_t end = text_.find('\n', at_);
        if (end == std::string::npos)
            return false; // a last line without its end: cut short
        const std::string_view line(text_.data() + at_, end - at_);
        at_ = end + 1;
        ++line_;
        fields_.clear();
        std::size_t start = 0;
        for (;;) {
            const std::size_t tab = line.find('\t', start);
            // For the last field tab is npos; the length is then larger than what is left, and
            // substr cuts it at the end of the line.
            fields_.emplace_back(line.substr(start, tab - start));
            if (tab == std::string_view::npos)
                break;
            start = tab + 1;
        }
        return true;
    }

    std::string path_;
    std::string_view text_;
    std::size_t at_ = 0, line_ = 0;
    std::vector<std::string> fields_;
};

// The inputs follow their shard's line directly, since readShard gives each input to the shard
// read last.
void putShard(std::string& out, const ShardRecord& shard) {
    (Line("shard") << shard.name << shard.rows).To(out);
    for (const ShardInput& input : shard.inputs)
        (Line("input") << input.name << input.dataset << (input.comma ? "comma" : "point")).To(out);
}

// A shard's record and its inputs' lines; false for another record.
bool readShard(const Reader& in, std::vector<ShardRecord>& shards) {
    if (in.Key() == "shard") {
        // Starts with no inputs; the "input" lines that follow fill them in.
        shards.push_back({in.Text(1), in.Get<std::uint64_t>(2), {}});
        return true;
    }
    if (in.Key() != "input")
        return false;
    if (shards.empty())
        throw in.Fault("an input before its shard");
    // Checked against both words, so that a damaged mark is not silently taken as a point.
    const std::string& mark = in.Text(3);
    if (mark != "comma" && mark != "point")
        throw in.Fault("the decimal mark is comma or point, not \"" + mark + "\"");
    shards.back().inputs.push_back({in.Text(1), in.Text(2), mark == "comma"});
    return true;
}

// The words ParseRangesPart accepts for an odd cell; they have to change together.
const char* oddName(CellKind kind) {
    return kind == CellKind::Text ? "text" : "infinite";
}

} // namespace

std::string RangesIdentity(std::string_view text) {
    // FNV-1a: a shard summed with other ranges is told, not guarded against an adversary.
    std::uint64_t hash = 14695981039346656037ULL;
    // The cast to unsigned char makes bytes from 0x80 up hash alike whether or not char is signed
    // on the platform; a negative char would otherwise set the high bits too.
    for (const char c : text)
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    // 16 hexadecimal digits, padded with zeros, and the terminating zero.
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(hash));
    return buffer;
}

// Writes the records in an order ParseRangesPart can take: symbols before datasets, because each
// dataset gets a tally per symbol, and datasets before tallies, because a tally is checked against
// the datasets read so far.
std::string RangesText(const RangesPart& part) {
    std::string out = header(part.merged ? PartialKind::MergedRanges : PartialKind::Ranges);
    for (const auto& [name, value] : part.options)
        (Line("option") << name << value).To(out);
    for (const ShardRecord& shard : part.shards)
        putShard(out, shard);
    (Line("molecule-column") << part.moleculeColumn).To(out);
    // All columns share one record, and a column's index in "tally" and "odd" is its position
    // there, counted from 0.
    Line symbols("symbols");
    for (const std::string& symbol : part.symbols)
        symbols << symbol;
    symbols.To(out);
    // rows runs parallel to datasets and must have an entry for each.
    for (std::size_t d = 0; d < part.datasets.size(); ++d)
        (Line("dataset") << part.datasets[d] << part.rows[d]).To(out);
    (Line("outside") << part.outside).To(out);
    for (std::size_t d = 0; d < part.tallies.size(); ++d)
        for (std::size_t c = 0; c < part.tallies[d].size(); ++c) {
            const TallyRecord& t = part.tallies[d][c];
            (Line("tally") << std::uint64_t{d} << std::uint64_t{c} << t.missing << t.infinite
                           << t.text << t.present << t.minimum << t.maximum << t.typical)
                .To(out);
        }
    for (const OddRecord& odd : part.odd)
        (Line("odd") << odd.input << std::uint64_t{odd.line} << std::uint64_t{odd.column}
                     << oddName(odd.kind) << CleanField(odd.quote))
            .To(out);
    for (const std::string& file : part.moleculeFiles)
        (Line("molecule-file") << file).To(out);
    for (const auto& [key, value] : part.about)
        (Line("about") << CleanField(key) << CleanField(value)).To(out);
    for (const auto& [symbol, name] : part.names)
        (Line("name") << symbol << CleanField(name)).To(out);
    // Left out when empty; the parser then leaves the field empty as well.
    if (!part.program.empty())
        (Line("program") << CleanField(part.program)).To(out);
    // The skipped text may have many lines, so each becomes a record of its own. "a\nb\n" gives
    // two records, a and b, and the parser adds the line ends again. A last line without a line
    // end gets one that way.
    std::size_t start = 0;
    while (start < part.skipped.size()) {
        const std::size_t end = part.skipped.find('\n', start);
        (Line("skipped") << part.skipped.substr(start, end - start)).To(out);
        start = end == std::string::npos ? part.skipped.size() : end + 1;
    }
    out += "end\n";
    return out;
}

// sums, counts and samples are parallel, one entry per dataset. "rows" has to come first for each
// dataset, as the parser creates the entry on it, and "sum" before "molecule", as its length tells
// how many values a molecule has.
std::string SumsText(const SumsPart& part) {
    std::string out = header(PartialKind::Sums);
    (Line("ranges") << part.ranges).To(out);
    putShard(out, part.shard);
    for (std::size_t d = 0; d < part.sums.size(); ++d) {
        const DatasetSums::Totals& t = part.sums[d];
        (Line("rows") << std::uint64_t{d} << t.rows).To(out);
        putRow(out, "sum", d, t.sum);
        putRow(out, "squares", d, t.squares);
        putRow(out, "present", d, t.present);
        putRow(out, "gram", d, t.gram);
        putRow(out, "cross", d, t.cross);
        putRow(out, "both", d, t.both);
        putRow(out, "counts", d, part.counts[d]);
        const DatasetSample& sample = part.samples[d];
        (Line("sample") << std::uint64_t{d} << sample.seen).To(out);
        // sample.values holds the rows one after another, q values each: with q = 3, value 1 of
        // row 2 is at 2 * 3 + 1 = 7.
        const std::size_t q = t.sum.size();
        for (std::size_t m = 0; m < sample.rows.size(); ++m) {
            Line line("molecule");
            line << std::uint64_t{d} << sample.rows[m];
            for (std::size_t k = 0; k < q; ++k)
                line << sample.values[m * q + k];
            line.To(out);
        }
    }
    out += "end\n";
    return out;
}

namespace {

std::string readText(const std::string& path) {
    FileText text;
    if (!Files().ReadText(path, text))
        throw TessalyError(path + ": cannot be read");
    // Copied into a string of its own, because the view belongs to the local FileText.
    return std::string(text.View());
}

} // namespace

// Reads the whole file but checks only its header, so a file cut short later on still gives its
// kind; the Parse functions find the cut.
PartialKind PartialKindOf(const std::string& path) {
    const std::string text = readText(path);
    Reader in(text, path);
    return in.Kind();
}

// identity may be null; otherwise it receives the identity of the file's text.
RangesPart ReadRangesPart(const std::string& path, std::string* identity) {
    return ParseRangesPart(readText(path), path, identity);
}

SumsPart ReadSumsPart(const std::string& path) {
    return ParseSumsPart(readText(path), path);
}

// Throws when the write fails, with the reason asked for right after the failure.
void WritePartialFile(const std::string& path, const std::string& text) {
    if (!Files().WriteReplacing(path, text))
        throw TessalyError(path + ": the partial result cannot be written (" +
                           WriteFailureReason() + ")");
}

RangesPart ParseRangesPart(std::string_view text, const std::string& path, std::string* identity) {
    Reader in(text, path);
    const PartialKind kind = in.Kind();
    if (kind == PartialKind::Sums)
        throw TessalyError(path + ": holds a shard's sums, where its ranges belong");
    RangesPart part;
    part.merged = kind == PartialKind::MergedRanges;
    // Taken over the whole text, header included, so any changed byte gives another input to the
    // hash. It is set before the records are read and so may be filled in even when parsing then
    // throws.
    if (identity)
        *identity = RangesIdentity(text);
    while (in.Next()) {
        const std::string& key = in.Key();
        if (readShard(in, part.shards))
            continue;
        if (key == "option") {
            part.options.emplace_back(in.Text(1), in.Text(2));
        } else if (key == "molecule-column") {
            part.moleculeColumn = in.Text(1);
        } else if (key == "symbols") {
            // Tallies are sized by the symbols at the moment a dataset is read; columns added
            // afterwards would leave those rows too short for the index check on "tally".
            if (!part.datasets.empty() || !part.symbols.empty())
                throw in.Fault("the columns come once, before the datasets");
            for (std::size_t i = 1; i < in.Size(); ++i)
                part.symbols.push_back(in.Text(i));
        } else if (key == "dataset") {
            part.datasets.push_back(in.Text(1));
            part.rows.push_back(in.Get<std::uint64_t>(2));
            // One default tally per column, which stays as it is if no "tally" record names it.
            part.tallies.emplace_back(part.symbols.size());
        } else if (key == "outside") {
            part.outside = in.Get<std::uint64_t>(1);
        } else if (key == "tally") {
            const std::size_t d = in.Index(1, part.tallies.size());
            const std::size_t c = in.Index(2, part.symbols.size());
            // Ten fields in all: the key, the dataset, the column and seven values.
            if (in.Size() != 10)
                throw in.Fault("a tally has 7 values");
            TallyRecord& t = part.tallies[d][c];
            t.missing = in.Get<std::uint64_t>(3);
            t.infinite = in.Get<std::uint64_t>(4);
            t.text = in.Get<std::uint64_t>(5);
            t.present = in.Get<std::uint64_t>(6);
            t.minimum = in.Get<double>(7);
            t.maximum = in.Get<double>(8);
            t.typical = in.Get<double>(9);
        } else if (key == "odd") {
            const std::string& kindText = in.Text(4);
            if (kindText != "text" && kindText != "infinite")
                throw in.Fault("an odd cell is text or infinite, not \"" + kindText + "\"");
            // The column is checked against the symbols, so "symbols" must come before the first
            // "odd" record.
            part.odd.push_back(
                {in.Text(1), in.Get<std::size_t>(2), in.Index(3, part.symbols.size()),
                 kindText == "text" ? CellKind::Text : CellKind::Infinite, in.Text(5)});
        } else if (key == "molecule-file") {
            part.moleculeFiles.push_back(in.Text(1));
        } else if (key == "about") {
            part.about.emplace_back(in.Text(1), in.Text(2));
        } else if (key == "name") {
            // A symbol given twice keeps the later name.
            part.names[in.Text(1)] = in.Text(2);
        } else if (key == "program") {
            part.program = in.Text(1);
        } else if (key == "skipped") {
            // Tabs inside a skipped line split it into fields when the record was read, so they
            // are put back between the fields, and a line end after the last.
            for (std::size_t i = 1; i < in.Size(); ++i)
                part.skipped += in.Text(i) + (i + 1 < in.Size() ? "\t" : "\n");
        } else {
            throw in.Fault("unknown record \"" + key + "\"");
        }
    }
    return part;
}

SumsPart ParseSumsPart(std::string_view text, const std::string& path) {
    Reader in(text, path);
    if (in.Kind() != PartialKind::Sums)
        throw TessalyError(path + ": holds ranges, where a shard's sums belong");
    SumsPart part;
    std::vector<ShardRecord> shards;
    // Each dataset's records come after its "rows".
    const auto dataset = [&](const Reader& line) { return line.Index(1, part.sums.size()); };
    while (in.Next()) {
        const std::string& key = in.Key();
        if (readShard(in, shards))
            continue;
        if (key == "ranges") {
            part.ranges = in.Text(1);
        } else if (key == "rows") {
            // The index must equal the number of datasets so far, so they come as 0, 1, 2 with no
            // gap or repeat.
            if (in.Get<std::uint64_t>(1) != part.sums.size())
                throw in.Fault("datasets out of order");
            // The three vectors grow together, so an index checked against sums is also valid for
            // counts and samples.
            part.sums.emplace_back();
            part.sums.back().rows = in.Get<std::uint64_t>(2);
            part.counts.emplace_back();
            part.samples.emplace_back();
        } else if (key == "sum" || key == "squares" || key == "present" || key == "gram" ||
                   key == "cross" || key == "both") {
            DatasetSums::Totals& t = part.sums[dataset(in)];
            // Picks the vector the key names; the last branch can only be "both", as the condition
            // above admits no other key.
            std::vector<double>& to = key == "sum"       ? t.sum
                                      : key == "squares" ? t.squares
                                      : key == "present" ? t.present
                                      : key == "gram"    ? t.gram
                                      : key == "cross"   ? t.cross
                                                         : t.both;
            // Replaces the vector, so a repeated record overwrites the earlier one instead of
            // adding to it.
            to = in.Rest<double>(2);
        } else if (key == "counts") {
            part.counts[dataset(in)] = in.Rest<std::size_t>(2);
        } else if (key == "sample") {
            part.samples[dataset(in)].seen = in.Get<std::uint64_t>(2);
        } else if (key == "molecule") {
            const std::size_t d = dataset(in);
            const std::size_t q = part.sums[d].sum.size();
            DatasetSample& sample = part.samples[d];
            sample.rows.push_back(in.Get<std::uint64_t>(2));
            // Exactly q values must follow the first three fields: with q = 2 the record has 5
            // fields. This keeps sample.values at q per row, which the m * q + k indexing in
            // SumsText relies on.
            const std::vector<float> values = in.Row<float>(3, q);
            sample.values.insert(sample.values.end(), values.begin(), values.end());
        } else {
            throw in.Fault("unknown record \"" + key + "\"");
        }
    }
    // readShard accepts any number of shards, as ranges may list several; sums must hold exactly
    // one, which also makes front() below valid.
    if (shards.size() != 1)
        throw TessalyError(path + ": unreadable partial result: a shard's sums name one shard");
    part.shard = std::move(shards.front());
    return part;
}

} // namespace tessaly
