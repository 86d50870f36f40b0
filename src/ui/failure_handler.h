#pragma once

// The safety net of event handlers.

#include <exception>

namespace tessaly {

// Shows a failure that escaped an event handler, with the choice to go on or end the program.
void ReportFailure(const std::exception& failure);

// Runs an event handler; a failure it throws is reported instead of unwinding through Qt.
template <class Handler> void Guarded(Handler&& handler) {
    try {
        handler();
    } catch (const std::exception& failure) {
        ReportFailure(failure);
    }
}

} // namespace tessaly
