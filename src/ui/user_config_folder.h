#pragma once

// The user's configuration folder for Tessaly, where an installed copy keeps its settings.

#include <string>

namespace tessaly {

// QStandardPaths::AppConfigLocation for the application name "Tessaly"; empty when unknown.
std::string UserConfigFolder();

} // namespace tessaly
