#pragma once

// Progress lines of a build.

#include <functional>
#include <string>

namespace tessaly {

// Receives one line of progress text at a time (rows read, datasets done); may be empty.
using Progress = std::function<void(const std::string&)>;

// Receives the share done (0 to 1) of the long step named; may be empty.
using Meter = std::function<void(const std::string& step, double done)>;

} // namespace tessaly
