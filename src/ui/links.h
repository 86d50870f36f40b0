#pragma once

// What the main window's links show and open, kept together so they are changed in one place.

namespace tessaly {

namespace Links {

// The maker's address as the links panel shows it; it opens the program's About box.
inline constexpr const char* kMakerHomePageShown = "brunnhold.example/";
// The page of the data (the bundled data's: the NCI database browser) comes from its
// about.txt: see LinkOf.

} // namespace Links

} // namespace tessaly
