/*
 * Defines the state the windows share and sets it back to its start-up values.
 */
#include "app/sharedstate.h"

TVectorDesc Descriptors;
std::int32_t DescriptorCount = 0;
TMatrixSingle Correlations;
std::int32_t MatrixKind = 0;
std::string DataPath;

void ResetSharedState() {
    Descriptors.clear();
    DescriptorCount = 0;
    Correlations.clear();
    MatrixKind = 0;
    DataPath.clear();
}
