#pragma once

// From core texts to shown ones and back.

#include <QString>
#include <string>

namespace tessaly {

// Core texts are 8-bit: shown as UTF-8 where they are valid UTF-8, as Latin-1 otherwise.
QString ToDisplay(const std::string& text);

// Back to the core's 8-bit form (UTF-8).
std::string FromDisplay(const QString& text);

} // namespace tessaly
