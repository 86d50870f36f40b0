#pragma once

// The symbols and full names of the descriptors computed from molecules. A descriptor RDKit's
// Python list (Descriptors.descList) has keeps that list's symbol, as notebooks and papers use
// it, and every full name says what the value counts, also where RDKit's own description does
// not.

#include "molecules/fragment_table.h"

#include <cstddef>
#include <string>
#include <vector>

namespace tessaly {

struct DescriptorName {
    std::string symbol;
    std::string fullName;
};

// A descriptor of RDKit's C++ registry (Descriptors::Properties): "amw" is "MolWt". A name this
// table does not know keeps RDKit's name as symbol and full name.
DescriptorName RegistryDescriptorName(const std::string& registryName);

// The count of aromatic, saturated and aliphatic carbocycles and the heavy-atom weight, in this
// order.
std::vector<DescriptorName> RingAndWeightNames();

// The descriptors RDKit's Python list computes in Python (the E-state extremes, qed, electron
// counts, partial charge range, Morgan densities, BalabanJ, BertzCT, Chi0, Chi1, Ipc), in this
// order, which is the list's.
std::vector<DescriptorName> PythonListNames();

// Descriptors::BCUT2D, in the order of its values.
std::vector<DescriptorName> Bcut2dNames();

// The van der Waals surface area families of MolSurf and the E-state ones (areas binned by
// E-state index, E-state indices binned by area), one name per bin.
enum class VsaFamily { SlogP, Smr, Peoe, EState, VsaEState };
std::vector<DescriptorName> VsaNames(VsaFamily family);

// Descriptors::calcMQNs, in the order of its values.
std::vector<DescriptorName> MqnNames();

// Descriptors::AUTOCORR2D: four kinds x six atomic properties x lags 1 to 8, in this order.
std::vector<DescriptorName> Autocorrelation2dNames();

// RDKit's description (blanks run together), or what the pattern counts where the description
// says otherwise. The latter only for RDKit's own pattern: a table with another SMARTS under the
// same code keeps its description.
std::string FragmentFullName(const FragmentPattern& fragment);

} // namespace tessaly
