// The options that shape what a shard's rows add to a build, which every shard of one build
// shares: as the partial files keep them ("--name" and value), and back.
#pragma once

#include "builder/data_builder.h"
#include "builder/partial_file.h"

#include <string>
#include <utility>
#include <vector>

namespace tessaly {

// The options that shape what a shard's rows add to the build, in the order partial results
// keep them (the option table's keptAt): every shard shares them.
std::vector<std::pair<std::string, std::string>> ShapingOptions(const BuildOptions& o);

// The options as a message shows them: --name "value", separated by spaces.
std::string OptionsText(const std::vector<std::pair<std::string, std::string>>& options);

// The build's options as the ranges keep them, but the delimiter: a merge reads no table.
void TakeOptions(const RangesPart& ranges, BuildOptions& o);

} // namespace tessaly
