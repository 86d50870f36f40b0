// tessaly-plot's option table and the help text made from it.
#include "plots/plot_options.h"

namespace tessaly {

namespace {

// Labels end at this column, less the indent.
constexpr std::size_t kLabelWidth = 25;

// The raw string keeps its line breaks and spaces as typed. The text opens right after the
// delimiter, so the usage starts without an empty line, and the blank line before the closing
// delimiter separates the description from the option list that PlotUsage appends.
constexpr const char* kSynopsis =
    R"(Usage: tessaly-plot --data DIR --pair SYMBOL SYMBOL --plot FILE [--size WxH]
       tessaly-plot --data DIR --descriptor-info SYMBOL --plot FILE [--size WxH]
       tessaly-plot --data DIR --heatmap SYMBOLS_FILE --plot FILE [--size WxH]
                    [--matrix worst|min|mean|max]

Draws a picture of a data folder without a display, the same drawing the viewer's windows
show, and writes it to FILE: a PNG image for a name ending in .png, an SVG drawing for .svg.

)";

// The literal starts with a line break of its own, unlike the synopsis, because it follows the
// generated option list. The three statuses repeat what RunPlotCommand returns, so a change there
// has to be made here as well.
constexpr const char* kExitStatus = R"(
Numbers are drawn with "." as the decimal point.

Exit status:
  0  the picture is written
  1  the picture could not be written (the reason goes to standard error)
  2  the arguments, the data folder, a symbol or the evidence are wrong or missing (the
     reason goes to standard error, with the closest symbols for an unknown one)
)";

// Each entry pairs an OptionSpec with the pictures that read the option; empty braces in second
// place mean every picture, as for --data and --size. The order of the entries carries over to
// PlotOptionSpecs and from there to the help. Continuation lines are broken by hand with "\n", so
// a longer text needs its own breaks. Sizes and defaults quoted in the help, such as 900x650, are
// plain text: changing them here changes no picture.
std::vector<PlotOption> makeTable() {
    return {
        {{"--data",
          OptionKind::Value,
          {{"--data DIR", "data folder holding properties.txt (and, for --pair and\n"
                          "--descriptor-info, evidence.bin; for --heatmap the matrices)"}}},
         {}},
        {{"--pair",
          OptionKind::Pair,
          {{"--pair A B", "the sampled molecules' values of A and B, one colour per dataset;\n"
                          "the legend gives each dataset's r and molecules with values of\n"
                          "both, and the datasets where too few molecules support the pair\n"
                          "(the build's --min-shared) are marked"}},
          "two symbols"},
         {PlotMode::Pair}},
        {{"--descriptor-info",
          OptionKind::Value,
          {{"--descriptor-info A", "A's histogram per dataset (the bins of its entropy), with its\n"
                                   "values, range and entropy there"}}},
         {PlotMode::Descriptor}},
        {{"--heatmap",
          OptionKind::Value,
          {{"--heatmap FILE",
            "the worst-case correlations of the descriptors in FILE, ordered so\n"
            "that correlated ones sit together, with a caption (members, folder,\n"
            "matrix); FILE holds one symbol per line, as the chosen-set window\n"
            "saves a set (\"#\" lines and blank lines are skipped)"}}},
         {PlotMode::Heatmap}},
        {{"--matrix",
          OptionKind::Value,
          {{"--matrix KIND", "for --heatmap: worst (default; the largest magnitude in the\n"
                             "minimum and maximum matrices, with its sign), min, mean or max"}}},
         {PlotMode::Heatmap}},
        {{"--plot", OptionKind::Value, {{"--plot FILE", "the picture to write (.png or .svg)"}}},
         {}},
        {{"--size",
          OptionKind::Value,
          {{"--size WxH", "its size in pixels, each 16 to 20000 (default 900x650 for --pair,\n"
                          "900 by 140 a dataset for --descriptor-info, up to 40 datasets\n"
                          "(the rest counted below them), 16 pixels a cell for\n"
                          "--heatmap, smaller cells where that would pass 4000 pixels)"}}},
         {}},
        {{"--version", OptionKind::Flag, {{"--version", "the program's version"}}}, {}},
        {{"--help", OptionKind::Flag, {{"--help", "this text"}}}, {}},
    };
}

} // namespace

// The table is built on the first call and kept for the rest of the program, so the reference and
// pointers into the entries stay valid. Initialising a local static is thread-safe in C++.
const std::vector<PlotOption>& PlotOptions() {
    static const std::vector<PlotOption> table = makeTable();
    return table;
}

// Returns copies of the specs in table order and drops the modes. Whether an option suits the
// chosen picture can therefore not be told from this result; that takes PlotOptions.
std::vector<OptionSpec> PlotOptionSpecs() {
    std::vector<OptionSpec> specs;
    for (const PlotOption& option : PlotOptions())
        specs.push_back(option.spec);
    return specs;
}

// The list is made from the same specs the parser gets, so a new table entry appears in the help
// without further work; only the synopsis is written by hand.
std::string PlotUsage() {
    return kSynopsis + OptionList(PlotOptionSpecs(), 0, kLabelWidth) + kExitStatus;
}

} // namespace tessaly
