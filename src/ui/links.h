#pragma once

// What the main window's links show and open, kept together so they are changed in one place.

#include "data/about_file.h"

namespace tessaly {

namespace Links {

// The maker's address as the links panel shows it; it opens the program's About box.
inline constexpr const char* kMakerHomePageShown = "brunnhold.example/";
// The public browser of the NCI database.
inline constexpr const char* kNciBrowser = kNciBrowserUrl;

} // namespace Links

} // namespace tessaly
