// The end of a build: correlations, entries and the data folder's files.
#include "builder/finish_build.h"

#include "builder/build_steps.h"
#include "builder/data_folder_writer.h"
#include "builder/entropy.h"
#include "builder/evidence_writer.h"
#include "builder/matrix_text.h"
#include "builder/pairwise_sums.h"
#include "builder/relevance_text.h"
#include "data/about_file.h"
#include "data/folder_layout.h"
#include "tessaly_version.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <utility>

namespace tessaly {

using namespace build_steps;

namespace {

// The descriptor list's entries: symbol, full name and the three entropies over the datasets
// with minShared values of the descriptor (0 where it is constant there).
std::vector<DescriptorEntry> describeKept(const std::vector<std::string>& symbols,
                                          const std::vector<std::size_t>& kept,
                                          const std::map<std::string, std::string>& names,
                                          const FirstPass& pass, const SecondPass& second,
                                          const BuildOptions& options) {
    // Two ways of indexing meet here: the tallies are addressed by table column, kept[k], but
    // second.counts[d] holds only the kept descriptors, bins cells each, and is addressed by k.
    // Swapping them would read another descriptor's histogram.
    const std::size_t K = pass.tallies.size(), bins = options.bins;
    std::vector<DescriptorEntry> entries;
    for (std::size_t k = 0; k < kept.size(); ++k) {
        DescriptorEntry entry;
        entry.symbol = symbols[kept[k]];
        const auto name = names.find(entry.symbol);
        // A symbol without a name, or with an empty one, stands as its own full name.
        entry.fullName = name != names.end() && !name->second.empty() ? name->second : entry.symbol;
        double low = 0.0, high = 0.0, sum = 0.0;
        std::size_t counted = 0;
        for (std::size_t d = 0; d < K; ++d) {
            const ColumnRange& range = pass.tallies[d][kept[k]].range;
            // A dataset with too few values is left out altogether, of the mean's divisor too,
            // instead of entering as an entropy of 0.
            if (range.present < options.minShared)
                continue;
            // The histogram of descriptor k starts at k * bins: with 10 bins, descriptor 2 uses
            // cells 20 to 29. The total passed beside it is the dataset's count of numbers in that
            // column.
            const double e = EntropyOfCounts(&second.counts[d][k * bins], bins, range.present);
            // The first counted dataset sets both bounds; otherwise the starting 0 would win every
            // minimum. Entropies of 1.5 and 2.0 give low 1.5, high 2.0 and mean 1.75.
            low = counted == 0 ? e : std::min(low, e);
            high = counted == 0 ? e : std::max(high, e);
            sum += e;
            ++counted;
        }
        entry.entropyMinimum = low;
        // With no dataset counted, the guard avoids dividing 0 by 0, and all three entropies stay
        // 0.
        entry.entropyMean = counted > 0 ? sum / static_cast<double>(counted) : 0.0;
        entry.entropyMaximum = high;
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Names each unsupported pair in the report, then gives a single warning with their number. The
// report is filled even when there is no progress callback.
void reportNeverTogether(const PairSummary& correlation, const std::vector<std::string>& symbols,
                         const std::vector<std::size_t>& kept, std::size_t minShared,
                         std::vector<ColumnReport>& report, const Progress& progress) {
    // i and j are positions among the kept descriptors, so kept turns them into table columns
    // before symbols or report is touched. Both sides are told: with kept = {2, 5, 7}, the pair
    // (0, 2) adds symbol 7 to the report of column 2 and symbol 2 to that of column 7.
    for (const auto& [i, j] : correlation.neverTogether) {
        report[kept[i]].neverWith.push_back(symbols[kept[j]]);
        report[kept[j]].neverWith.push_back(symbols[kept[i]]);
    }
    if (progress && !correlation.neverTogether.empty())
        progress(ProgressKind::Warning,
                 Plural(correlation.neverTogether.size(),
                        "pair of descriptors has no dataset that supports it",
                        "pairs of descriptors have no dataset that supports them") +
                     " (" + std::to_string(minShared) +
                     " molecules with values of both, both varying); their correlations are "
                     "written as 0 and listed in build-report.tsv");
}

// Builds the key and value lines in the order they are to be written. Lines that do not apply to
// this kind of build are left out, not written empty.
std::vector<std::pair<std::string, std::string>> aboutLines(const BuildOptions& options,
                                                            const RowSource& source,
                                                            const BuildResult& result,
                                                            std::size_t descriptors) {
    std::string identifiers;
    // The separator goes before each symbol but the first, so two identifiers A and B become "A,
    // B" and none leaves the string empty, which drops the line further down.
    for (const std::string& symbol : result.identifiers)
        identifiers += (identifiers.empty() ? "" : ", ") + symbol;
    const bool molecules = !options.moleculeFiles.empty();
    // Tables in memory have no files: the source names them.
    std::vector<std::string> inputs = molecules ? options.moleculeFiles : options.tables;
    if (inputs.empty())
        for (std::size_t i = 0; i < source.InputCount(); ++i)
            inputs.push_back(source.InputName(i));
    // Molecule files take precedence over tables; with neither given, the input is a frame in
    // memory. The key gains an "s" for more than one input.
    const char* kind = molecules ? "molecule file" : options.tables.empty() ? "frame" : "table";
    std::vector<std::pair<std::string, std::string>> about = {
        {std::string(kind) + (inputs.size() > 1 ? "s" : ""), InputNames(inputs)},
        {"molecules", std::to_string(result.molecules)},
        {"datasets", std::to_string(result.datasets.size())},
        {"split", source.RuleName()},
        {"min shared", std::to_string(options.minShared)},
    };
    if (!molecules && options.tablePaths) {
        // Where the tables are, for an export of their columns from the viewer.
        for (std::size_t t = 0; t < options.tables.size(); ++t)
            about.emplace(about.begin() + static_cast<std::ptrdiff_t>(t + 1), TablePathKey(t + 1),
                          AbsoluteTablePath(options.tables[t]));
    }
    // Datasets are numbered from 1 in the keys. moleculesPerDataset must run parallel to datasets,
    // since both are read with the same d.
    for (std::size_t d = 0; d < result.datasets.size(); ++d) {
        const std::string key = "dataset " + std::to_string(d + 1);
        about.emplace_back(key, result.datasets[d]);
        about.emplace_back(key + " molecules", std::to_string(result.moleculesPerDataset[d]));
    }
    about.insert(
        about.end(),
        {{"descriptors", std::to_string(descriptors)},
         {"dropped", std::to_string(result.dropped.size())},
         {"method", options.method == CorrelationMethod::Spearman ? "Spearman" : "Pearson"}});
    // Only table builds have a delimiter to tell, and a delimiter of 0 writes no line.
    if (!molecules && options.delimiter != 0)
        about.emplace_back(kDelimiterKey, DelimiterName(options.delimiter));
    if (!identifiers.empty())
        about.emplace_back("identifiers", identifiers);
    if (!options.sourceProgram.empty())
        about.emplace_back("program", options.sourceProgram);
    if (!result.activity.empty()) {
        about.emplace_back("activity", result.activity);
        if (!options.activityFile.empty())
            about.emplace_back("activity file", FileNameOf(options.activityFile));
    }
    // The caller's own lines follow all those derived from the build and come before the date and
    // the builder.
    about.insert(about.end(), options.about.begin(), options.about.end());
    about.emplace_back("built", BuildDate());
    about.emplace_back("builder", std::string("tessaly-build ") + kTessalyVersion);
    return about;
}

// An entry of an earlier build that this one would leave speaking of another folder.
void removeStale(const BuildOptions& options, const char* name, const char* earlier,
                 const Progress& progress) {
    const std::filesystem::path stale = std::filesystem::path(options.outDir) / name;
    std::error_code error;
    // remove returns false without an error when the file is not there, which is the usual case
    // and stays silent. Only a real failure warns; it does not throw, as the new folder is already
    // written by then.
    if (!std::filesystem::remove(stale, error) && error && progress)
        progress(ProgressKind::Warning, stale.string() + " is left from an earlier build " +
                                            earlier + " and cannot be removed (" + error.message() +
                                            ")");
}

// The order of these texts is a contract with DataFolderFiles(): writeFolder pairs the two lists
// by position, so a file added or moved in one must be added or moved in the other.
std::vector<std::string>
folderContents(const std::vector<DescriptorEntry>& entries, const PairSummary& correlation,
               const std::vector<std::pair<std::string, std::string>>& about,
               const std::vector<ColumnReport>& report, const std::vector<std::string>& datasets,
               const FirstPass& pass, const std::vector<std::size_t>& kept,
               const SecondPass& second, const BuildOptions& options) {
    const std::size_t size = correlation.size;
    return {DescriptorListText(entries),
            FormatMatrixText(correlation.minimum, size),
            FormatMatrixText(correlation.mean, size),
            FormatMatrixText(correlation.maximum, size),
            AboutText(about),
            BuildReportText(report, datasets),
            EvidenceBytes(datasets, pass, kept, second, options)};
}

// The folder's files replace outDir all or nothing; a table build drops the list of skipped
// molecules, which would speak of molecules the folder no longer holds.
void writeFolder(const BuildOptions& options, std::vector<std::string> contents,
                 std::optional<std::string> relevance, std::size_t descriptors,
                 const Progress& progress) {
    std::vector<std::pair<std::string, std::string>> files;
    // contents needs an entry for each name in DataFolderFiles(), as the loop runs over the names
    // and moves the text at the same index.
    for (std::size_t k = 0; k < DataFolderFiles().size(); ++k)
        files.emplace_back(DataFolderFiles()[k], std::move(contents[k]));
    if (relevance)
        files.emplace_back(kRelevanceFile, std::move(*relevance));
    files.insert(files.end(), options.extraFiles.begin(), options.extraFiles.end());
    // Removing stale files waits until this call has returned; if it throws, neither removal below
    // is reached.
    const FolderWrite written = WriteDataFolder(options.outDir, files);
    if (options.moleculeFiles.empty())
        removeStale(options, kSkippedMoleculesFile, "from molecules", progress);
    // Without an activity, a relevance file kept from an earlier build would describe descriptors
    // and sums that are not this folder's.
    if (!relevance)
        removeStale(options, kRelevanceFile, "with an activity", progress);
    if (progress && written.fileByFile)
        progress(ProgressKind::Warning,
                 options.outDir + ": the files were replaced one by one, not the " +
                     "folder in one step, since " + written.why +
                     "; a build stopped while replacing them would leave old and new files mixed");
    if (progress)
        progress(ProgressKind::Step,
                 "wrote " + std::to_string(descriptors) + " descriptors to " + options.outDir);
}

// An empty optional means more than no text: writeFolder takes it as the sign to remove an earlier
// relevance file.
std::optional<std::string> relevanceText(bool activity, const SecondPass& second,
                                         const std::vector<DescriptorEntry>& entries,
                                         const std::vector<std::string>& datasets,
                                         const BuildOptions& options) {
    if (!activity)
        return std::nullopt;
    // The entries are in kept order, the same as the columns of the sums, so symbols and
    // correlations line up.
    std::vector<std::string> symbols;
    for (const DescriptorEntry& entry : entries)
        symbols.push_back(entry.symbol);
    // entries.size() doubles as the activity's column in the sums, since it follows the kept ones:
    // with 3 descriptors in columns 0 to 2, the activity is column 3.
    return RelevanceText(symbols, datasets,
                         CorrelateWithActivity(second.sums, entries.size(), options.minShared));
}

} // namespace

// Summarizes the pairs, completes the report, makes every text and only then writes. names may
// lack symbols; report must hold one entry per table column, as MarkIdentifiers returns it.
void FinishBuild(const RowSource& source, const BuildOptions& options,
                 const std::map<std::string, std::string>& names, const PassesDone& passes,
                 std::vector<ColumnReport>& report, const std::string& correlationsStep,
                 const Progress& progress) {
    const std::vector<std::string>& symbols = source.Symbols();
    const std::vector<std::size_t>& kept = passes.kept;
    // The count given is that of the kept descriptors, so an activity column after them in the
    // sums stays out of the matrices.
    const PairSummary correlation =
        SummarizePairs(passes.second.sums, options.minShared, kept.size());
    if (progress)
        progress(ProgressKind::Step, correlationsStep);
    const std::vector<DescriptorEntry> entries =
        describeKept(symbols, kept, names, passes.first, passes.second, options);
    // Must come before folderContents, which turns the report into text; pairs added later would
    // be missing from the file.
    reportNeverTogether(correlation, symbols, kept, options.minShared, report, progress);
    const std::vector<std::string>& datasets = passes.result.datasets;
    // All arguments are evaluated before writeFolder starts, so an exception while a text is being
    // made leaves the output folder as it was.
    writeFolder(options,
                folderContents(entries, correlation,
                               aboutLines(options, source, passes.result, correlation.size), report,
                               datasets, passes.first, kept, passes.second, options),
                relevanceText(passes.activity, passes.second, entries, datasets, options),
                correlation.size, progress);
}

} // namespace tessaly
