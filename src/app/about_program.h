#pragma once

// The texts of the program's About box.

#include <string>

namespace tessaly {

inline constexpr const char* kAboutTitle = "About Tessaly";

// Name and version, what the program is for, its licence and the Qt version it runs on.
std::string AboutProgramText(const std::string& qtVersion);

} // namespace tessaly
