// Reporting a failure that escaped an event handler.
#include "ui/failure_handler.h"

#include "ui/display_text.h"
#include "ui/prompts.h"

#include <cstdlib>

namespace tessaly {

void ReportFailure(const std::exception& failure) {
    if (!CurrentPrompts().AskGoOnAfterFailure(ToDisplay(failure.what())))
        std::exit(EXIT_FAILURE);
}

} // namespace tessaly
