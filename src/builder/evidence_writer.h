// The evidence a build keeps beside the matrices (evidence.bin): per dataset, each pair's
// correlation and molecules, each descriptor's values, range, entropy and histogram, and a
// sample of molecules' values.
#pragma once

#include "builder/first_pass.h"
#include "builder/second_pass.h"

#include <cstddef>
#include <string>
#include <vector>

namespace tessaly {

struct BuildOptions;

// The bytes of evidence.bin (see data/evidence_format.h) for the kept columns of a build.
std::string EvidenceBytes(const std::vector<std::string>& datasets, const FirstPass& pass,
                          const std::vector<std::size_t>& kept, const SecondPass& second,
                          const BuildOptions& options);

} // namespace tessaly
