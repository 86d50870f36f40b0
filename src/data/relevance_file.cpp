// Reading relevance.tsv: a header naming the datasets, then one row per descriptor.
#include "data/relevance_file.h"

#include "data/about_file.h"
#include "data/descriptor.h"
#include "data/errors.h"
#include "data/file_access.h"
#include "data/folder_layout.h"
#include "data/text_fields.h"
#include "data/text_lines.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace tessaly {

namespace {

// Data columns come in pairs, and the text after these two prefixes is the dataset's name.
// readHeader requires it to be the same in both columns of a pair.
constexpr std::string_view kRPrefix = "r in ";
constexpr std::string_view kMoleculesPrefix = "molecules in ";

[[noreturn]] void fail(const std::string& fileName, std::size_t line, const std::string& what) {
    throw TessalyError(fileName + ", line " + std::to_string(line) + ": " + what);
}

std::vector<std::string> readHeader(std::string_view line, const std::string& fileName) {
    const std::vector<std::string_view> fields = SplitViews(line, "\t");
    // K datasets make 1 + 2K fields, so the count is odd and at least 3; two datasets give 5. An
    // odd count also means fields[k + 1] exists for each k the loop below visits.
    if (fields.empty() || fields[0] != "symbol" || fields.size() % 2 == 0 || fields.size() < 3)
        fail(fileName, 1,
             "the header is not \"symbol\" followed by \"r in\" and \"molecules in\" "
             "columns per dataset");
    std::vector<std::string> datasets;
    for (std::size_t k = 1; k < fields.size(); k += 2) {
        const std::string_view r = fields[k], n = fields[k + 1];
        // substr(0, n) of a shorter name yields the whole name, so it just compares unequal. The
        // names are cut out only after both prefixes matched, which keeps the start position
        // within the string.
        if (r.substr(0, kRPrefix.size()) != kRPrefix ||
            n.substr(0, kMoleculesPrefix.size()) != kMoleculesPrefix ||
            r.substr(kRPrefix.size()) != n.substr(kMoleculesPrefix.size()))
            fail(fileName, 1,
                 "columns " + std::to_string(k + 1) + " and " + std::to_string(k + 2) +
                     " are not \"r in NAME\" and \"molecules in NAME\"");
        datasets.emplace_back(r.substr(kRPrefix.size()));
    }
    return datasets;
}

// An empty field becomes NaN, the mark Relevance::Stable skips; anything else must be a complete
// number from -1 to 1.
float readR(std::string_view text, const std::string& fileName, std::size_t line) {
    if (text.empty())
        return std::numeric_limits<float>::quiet_NaN();
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so "0.5x" is caught by comparing end
    // with the end of the text. The range test is negated because from_chars also accepts "nan",
    // for which a plain "> 1.0" would be false.
    if (error != std::errc() || end != text.data() + text.size() || !(std::fabs(value) <= 1.0))
        fail(fileName, line, QuoteField(text) + " is no correlation");
    return static_cast<float>(value);
}

// Unlike r, a count may not be empty, even where the dataset does not support the descriptor. A
// minus sign, trailing characters or a value beyond 64 bits fail as well.
std::uint64_t readCount(std::string_view text, const std::string& fileName, std::size_t line) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        fail(fileName, line, QuoteField(text) + " is no count of molecules");
    return value;
}

} // namespace

float Relevance::Stable(std::size_t descriptor) const {
    float smallest = std::numeric_limits<float>::infinity();
    // value == value is false only for NaN, so unsupported datasets drop out. With r of 0.62, NaN
    // and -0.41 the result is 0.41. Infinity means no dataset counted, which a parsed r cannot
    // imitate as it stays within 1.
    for (std::size_t d = 0; d < datasets.size(); ++d)
        if (const float value = At(descriptor, d); value == value)
            smallest = std::min(smallest, std::fabs(value));
    return smallest == std::numeric_limits<float>::infinity() ? 0.0f : smallest;
}

Relevance ParseRelevance(std::string_view text, const std::string& fileName) {
    LineCursor lines(StripTrailingLineEnds(StripByteOrderMark(text)));
    if (lines.AtEnd())
        fail(fileName, 1, "the file is empty");
    Relevance relevance;
    relevance.datasets = readHeader(lines.Next(), fileName);
    const std::size_t K = relevance.datasets.size();
    for (std::size_t line = 2; !lines.AtEnd(); ++line) {
        const std::vector<std::string_view> fields = SplitViews(lines.Next(), "\t");
        // Exactly K pairs per row keep r and molecules in step with the index At and MoleculesAt
        // compute. With K = 2, descriptor 3 in dataset 1 is element 3 * 2 + 1 = 7.
        if (fields.size() != 1 + 2 * K)
            fail(fileName, line,
                 std::to_string(fields.size()) + " fields, not " + std::to_string(1 + 2 * K));
        if (fields[0].empty())
            fail(fileName, line, "no symbol");
        relevance.symbols.emplace_back(fields[0]);
        for (std::size_t d = 0; d < K; ++d) {
            relevance.r.push_back(readR(fields[1 + 2 * d], fileName, line));
            relevance.molecules.push_back(readCount(fields[2 + 2 * d], fileName, line));
        }
    }
    return relevance;
}

std::optional<Relevance> ReadRelevance(const std::string& folder,
                                       const std::vector<Descriptor>& descriptors) {
    const std::string path = folder + kRelevanceFile;
    if (!Files().IsRegularFile(path))
        return std::nullopt;
    FileText text;
    if (!Files().ReadText(path, text))
        throw TessalyError(path + ": cannot be read");
    Relevance relevance = ParseRelevance(text.View(), path);
    // Comparing the counts first keeps symbols[i] in range in the loop below.
    if (relevance.symbols.size() != descriptors.size())
        throw TessalyError(path + ": has " + std::to_string(relevance.symbols.size()) +
                           " descriptors, " + kDescriptorListFile + " " +
                           std::to_string(descriptors.size()) + "; rebuild the data folder");
    for (std::size_t i = 0; i < descriptors.size(); ++i)
        if (relevance.symbols[i] != descriptors[i].symbol)
            throw TessalyError(path + ", line " + std::to_string(i + 2) + ": " +
                               QuoteField(relevance.symbols[i]) + " where " + kDescriptorListFile +
                               " has " + QuoteField(descriptors[i].symbol) +
                               "; rebuild the data folder");
    // ParseRelevance leaves the activity's name empty because the table does not hold it.
    relevance.activity = ReadAboutFile(folder).Value("activity");
    if (relevance.activity.empty())
        relevance.activity = "activity";
    return relevance;
}

} // namespace tessaly
