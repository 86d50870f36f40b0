#pragma once

// Progress lines of a build.

#include <cstddef>
#include <functional>
#include <string>

namespace tessaly {

// What a progress line tells: a step done (shown on a terminal only), a summary of the result
// (shown unless the user asks for quiet), or a warning (always shown, marked as one).
enum class ProgressKind { Step, Summary, Warning };

// Receives one line of progress text at a time, without its mark; may be empty.
using Progress = std::function<void(ProgressKind kind, const std::string& text)>;

// Receives the share done (0 to 1) of the long step named; may be empty.
using Meter = std::function<void(const std::string& step, double done)>;

// "1 row", "2 rows": a count in a progress line.
inline std::string Plural(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

} // namespace tessaly
