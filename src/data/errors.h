#pragma once

// The failures the user can act on, carrying the exact text shown.

#include <stdexcept>
#include <string>

namespace tessaly {

// A failure the user can act on. Its message is the exact text the user sees.
class TessalyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A text that is not a number by the program's number rule.
class ConversionError : public TessalyError {
public:
    using TessalyError::TessalyError;
};

} // namespace tessaly
