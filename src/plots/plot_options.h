#pragma once

// tessaly-plot's options, each declared once with the pictures that read it and its help; the
// parser and the help text are made from this table.

#include "data/command_line.h"

#include <string>
#include <vector>

namespace tessaly {

// The picture asked for: --pair, --descriptor-info or --heatmap.
enum class PlotMode { Pair, Descriptor, Heatmap };

struct PlotOption {
    OptionSpec spec;
    std::vector<PlotMode> modes; // the pictures that read it; empty: every picture
};

const std::vector<PlotOption>& PlotOptions();

// The table as the parser reads it.
std::vector<OptionSpec> PlotOptionSpecs();

std::string PlotUsage();

} // namespace tessaly
