#pragma once

// tessaly-query's options, each declared once with the modes that read it and its help; the
// parser and the help text are made from this table.

#include "data/command_line.h"

#include <string>
#include <vector>

namespace tessaly {

// Which question the command asks: --descriptor (the default), --propose, --pair or
// --descriptor-info.
enum class QueryMode { Descriptor, Propose, Pair, DescriptorInfo };

struct QueryOption {
    OptionSpec spec;
    std::vector<QueryMode> modes; // the modes that read it; empty: every mode
};

const std::vector<QueryOption>& QueryOptions();

// The table as the parser reads it.
std::vector<OptionSpec> QueryOptionSpecs();

std::string QueryUsage();

} // namespace tessaly
