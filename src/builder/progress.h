#pragma once

#include <functional>
#include <string>

namespace tessaly {

// Receives one line of progress text at a time (rows read, datasets done); may be empty.
using Progress = std::function<void(const std::string&)>;

} // namespace tessaly
