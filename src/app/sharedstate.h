#pragma once

#include "data/VarObject.h"

#include <cstdint>
#include <string>

// What the windows share for the whole run; each load replaces it.
extern TVectorDesc Descriptors;      // descriptor number i is element i
extern std::int32_t DescriptorCount; // records read by the last load
extern TMatrixSingle Correlations;   // [i][j]: row i, column j of the chosen matrix file
extern std::int32_t MatrixKind;      // 1 minimum, 2 mean, 3 maximum; 0 before the first load
extern std::string DataPath;         // data folder in use, ending with "/"

// Back to the start-up state.
void ResetSharedState();
