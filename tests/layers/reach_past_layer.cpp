// A source of the data layer: it sees the data layer's headers, and with
// TESSALY_REACH_PAST_LAYER it also names one of the analysis layer, above it.
#include "data/numbers.h"

#ifdef TESSALY_REACH_PAST_LAYER
#include "analysis/selection.h"
#endif
