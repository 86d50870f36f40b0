/*
 * Puts an exception's text to the user and ends the program with a failure status unless they
 * choose to go on.
 */
#include "ui/failurehandler.h"

#include "ui/displaytext.h"
#include "ui/prompts.h"

#include <cstdlib>

void ReportFailure(const std::exception& failure) {
    if (!prompts().AskGoOnAfterFailure(ToDisplay(failure.what())))
        std::exit(EXIT_FAILURE);
}
