// What the windows say of a descriptor's relevance to the activity of its folder.
#pragma once

#include "data/data_folder.h"

#include <cstdint>
#include <string>

namespace tessaly {

// "relevance to NAME: 0.442 0.505 NA 0.135": r with the activity in each dataset, 3 decimals,
// NA where the dataset does not support it; empty for a folder without an activity.
std::string RelevanceCaption(const DataFolder& data, std::int32_t d);

// "Stable relevance to NAME: 0.135" (4 decimals); empty without an activity.
std::string StableRelevanceCaption(const DataFolder& data, std::int32_t d);

} // namespace tessaly
