// tessaly-query's option table and the help text made from it.
#include "analysis/query_options.h"

namespace tessaly {

namespace {

// The help text's lists of options: the correlation lists', then the proposal's.
constexpr int kListsHelp = 0;
// A help entry carries one of these numbers as its third value, and QueryUsage passes the same
// number to OptionList to get that list. An option can so be described differently in both:
// --matrix has one entry for the correlation lists and two for the proposal. Entries meant for the
// first list give no number and count on the default matching kListsHelp.
constexpr int kProposalHelp = 1;

// Labels end at this column, less the indent.
constexpr std::size_t kLabelWidth = 19;

// Printed as it stands, line breaks included: the text starts right after the opening parenthesis
// so that the help has no blank first line, and its empty last line sets it apart from the option
// list that follows. A new option has to be added to the usage lines by hand, since only the lists
// are made from the table.
constexpr const char* kSynopsis =
    R"(Usage: tessaly-query --data DIR --matrix min|mean|max --descriptor SYMBOL
                     [--pos T] [--nocorr T] [--neg T] [--entropy T] [--format lines|tsv]
       tessaly-query --data DIR --propose --max-r R [--min-entropy E]
                     [--matrix worst|min|mean|max] [--keep SYM,SYM,...] [--format lines|tsv]
                     [--rank entropy|relevance] [--min-relevance V]
       tessaly-query --data DIR --pair SYMBOL SYMBOL
       tessaly-query --data DIR --descriptor-info SYMBOL [--format lines|tsv]

Prints the descriptors positively correlated with SYMBOL (correlation >= --pos), those not
correlated with it (|correlation| <= --nocorr) and those negatively correlated with it
(correlation <= --neg), counting only descriptors whose entropy for the chosen matrix is at
least --entropy: the same lists, in the same order, as the correlation window shows.

)";

// The line break after the opening parenthesis sets this text apart from the option list before
// it. The word "below" settles the boundary, in step with the --max-r and --keep rows: with
// --max-r 0.80 a candidate at 0.79 is described as kept, one at exactly 0.80 as dropped.
constexpr const char* kProposal = R"(
--propose proposes a set of descriptors that stay apart. The pinned descriptors are kept
first, in the order given. The others are candidates when their entropy is at least
--min-entropy, and are taken by entropy, highest first (equal entropies in list order); a
candidate is kept when its redundancy with every descriptor kept so far is below --max-r,
otherwise it is dropped because of the kept descriptor most redundant with it.

)";

// The table gives --pair and --descriptor-info no help entries, so this prose is where the help
// explains them. The exit statuses repeat those of RunQueryCommand and have to change with them.
// The 141 follows from the shell's rule of 128 plus the signal number, SIGPIPE being 13.
constexpr const char* kPairAndInfo = R"(
--pair prints, tab-separated with 4 decimals: "pair" and the two symbols; "min", "mean" and
"max" with the correlation of A with B, then of B with A; "worst", the largest of their
magnitudes in the minimum and maximum matrices; "spread", max minus min for A with B; and
"entropy SYMBOL" with each descriptor's min, mean and max entropies; then, from the folder's
evidence.bin, one row per dataset: "dataset", its name, the pair's r there ("NA" where it is
undefined), the molecules with values of both, and "supported" or "unsupported" (a dataset
supports a pair with at least the build's --min-shared molecules, both varying).

--descriptor-info prints, from evidence.bin, the descriptor per dataset: its values, range,
entropy (and whether that dataset counts for the entropies in properties.txt) and histogram
(the counts of the entropy's bins). --format tsv gives a header "dataset values minimum
maximum entropy counted histogram" and one row per dataset, the histogram comma-separated.
In a data folder built with an activity it also prints the descriptor's stable relevance and,
per dataset, its r with the activity ("NA" where the dataset does not support the pair) and
the molecules with values of both; --format tsv then adds the columns "relevance" and
"relevance molecules".

Numbers are read with "." as the decimal point.

Exit status:
  0  success
  1  the output could not be written (a full disk); the reason goes to standard error
  2  the arguments, the data folder or a symbol are wrong (the reason goes to standard
     error, with the closest symbols for an unknown one in --keep or --pair)
A reader that stops early (tessaly-query ... | head) ends the program quietly by the signal
SIGPIPE, as it ends other commands; a shell shows the status 141.
)";

using enum QueryMode;

// In the order of the help's lists.
std::vector<QueryOption> makeTable() {
    // A row holds the option's spec, then its modes; --data, --version and --help leave the modes
    // empty because they belong to no single question. --format leaves out Pair, whose output has
    // one fixed form. One row may give several help entries, and a row with none, such as
    // --propose, shows in neither list. Defaults like 0.90 appear here only as help words, so a
    // changed default needs its text changed too.
    return {
        {{"--data",
          OptionKind::Value,
          {{"--data DIR", "data folder holding properties.txt and corrmat_min/mean/max.txt"}}},
         {}},
        {{"--max-r",
          OptionKind::Value,
          {{"--max-r R", "the redundancy a kept descriptor stays below", kProposalHelp}}},
         {Propose}},
        {{"--min-entropy",
          OptionKind::Value,
          {{"--min-entropy E", "the entropy a candidate needs (default 0.0)", kProposalHelp}}},
         {Propose}},
        {{"--matrix",
          OptionKind::Value,
          {{"--matrix KIND", "min, mean or max: the correlation matrix to read"},
           {"--matrix worst",
            "(default) redundancy is the largest |correlation| of the pair in the\n"
            "minimum and maximum matrices, both directions; the entropy is the\n"
            "smallest of the descriptor's three",
            kProposalHelp},
           {"--matrix KIND",
            "min, mean or max: the larger |correlation| of the pair in that matrix,\n"
            "both directions, and that matrix's entropy",
            kProposalHelp}}},
         {Descriptor, Propose}},
        {{"--descriptor",
          OptionKind::Value,
          {{"--descriptor SYM", "the descriptor's symbol; the first one wins if it occurs twice"}}},
         {Descriptor}},
        {{"--pos", OptionKind::Value, {{"--pos T", "positive threshold (default 0.90)"}}},
         {Descriptor}},
        {{"--nocorr",
          OptionKind::Value,
          {{"--nocorr T", "no-correlation threshold (default 0.10)"}}},
         {Descriptor}},
        {{"--neg", OptionKind::Value, {{"--neg T", "negative threshold (default -0.90)"}}},
         {Descriptor}},
        {{"--entropy", OptionKind::Value, {{"--entropy T", "minimum entropy (default 0.0)"}}},
         {Descriptor}},
        {{"--keep",
          OptionKind::Value,
          {{"--keep SYM,...",
            "descriptors to keep whatever their entropy or correlation; two pinned\n"
            "descriptors not below --max-r are reported on standard error",
            kProposalHelp}}},
         {Propose}},
        {{"--format",
          OptionKind::Value,
          {{"--format lines",
            "(default) \"[positive]\", its lines, \"[uncorrelated]\", its lines,\n"
            "\"[negative]\", its lines; each line \"%7.3f  -  SYMBOL\" as in the window"},
           {"--format tsv",
            "a header \"kind rank symbol correlation entropy name\" and one row per\n"
            "listed descriptor, tab-separated, numbers with 4 decimals"},
           {"--format tsv",
            "a header \"status symbol entropy partner redundancy\" and one row per\n"
            "descriptor: pinned, then candidates as taken, then the low-entropy ones;\n"
            "status pinned, kept, dropped or low-entropy; partner and redundancy\n"
            "only for dropped rows; numbers with 4 decimals",
            kProposalHelp},
           {"--format lines", "(default) the kept symbols, pinned ones included, one per line",
            kProposalHelp}}},
         {Descriptor, Propose, DescriptorInfo}},
        {{"--rank",
          OptionKind::Value,
          {{"--rank entropy", "(default) candidates by entropy, as above", kProposalHelp},
           {"--rank relevance",
            "for a data folder built with an activity (tessaly-build --activity):\n"
            "candidates by stable relevance, highest first, the smallest |r| of the\n"
            "descriptor with the activity over the datasets that support that pair,\n"
            "as relevance.tsv holds it (4 decimals; 0 where no dataset supports it);\n"
            "equal ones by the smallest of their three entropies, highest first,\n"
            "then in list order. Kept or dropped as above. --format tsv adds a last\n"
            "column \"relevance\", and the status low-relevance after the low-entropy\n"
            "rows",
            kProposalHelp}}},
         {Propose}},
        {{"--min-relevance",
          OptionKind::Value,
          {{"--min-relevance V",
            "with --rank relevance: the stable relevance a candidate needs (default\n"
            "0.0); those below it are left out as low-relevance",
            kProposalHelp}}},
         {Propose}},
        {{"--version", OptionKind::Flag, {{"--version", "the program's version"}}}, {}},
        {{"--help", OptionKind::Flag, {{"--help", "this text"}}}, {}},
        // The modes, told in the help's prose.
        {{"--propose", OptionKind::Flag, {}}, {Propose}},
        {{"--pair", OptionKind::Pair, {}, "two symbols"}, {QueryMode::Pair}},
        {{"--descriptor-info", OptionKind::Value, {}}, {DescriptorInfo}},
    };
}

} // namespace

// Hands out the table itself, not a copy, so references into it stay good until the program ends.
const std::vector<QueryOption>& QueryOptions() {
    // Built on the first call, and only once even if several threads make that call together,
    // since C++ guards a local static. A table at namespace scope would be built at startup, in an
    // order between source files that the language does not fix.
    static const std::vector<QueryOption> table = makeTable();
    return table;
}

// Drops the modes and keeps the specs, which is the form OptionList works on. Whether an option
// fits the mode asked for cannot be told from the result; that takes the modes in QueryOptions.
std::vector<OptionSpec> QueryOptionSpecs() {
    std::vector<OptionSpec> specs;
    // The specs are copied because the shared table is const and must stay whole. Their order is
    // kept, so moving a row in makeTable moves its lines in the help.
    for (const QueryOption& option : QueryOptions())
        specs.push_back(option.spec);
    return specs;
}

std::string QueryUsage() {
    const std::vector<OptionSpec> specs = QueryOptionSpecs();
    // The same specs are listed twice, each call picking the entries of its number, so that a list
    // stands under the prose that explains it. The additions run from left to right and two plain
    // C strings cannot be added, so a std::string has to be among the first two operands.
    return kSynopsis + OptionList(specs, kListsHelp, kLabelWidth) + kProposal +
           OptionList(specs, kProposalHelp, kLabelWidth) + kPairAndInfo;
}

} // namespace tessaly
