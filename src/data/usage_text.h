// Texts of the programs' command lines, shared by those that parse with CLI11.
#pragma once

#include <string>
#include <string_view>

namespace tessaly {

// CLI11's "--out: 1 required TEXT missing" says an option's value is missing: "--out needs a
// value", or "OPTION " + needs for the option named. Any other message stays as it is.
inline std::string MissingValueText(std::string message, std::string_view option = {},
                                    std::string_view needs = {}) {
    const std::size_t colon = message.find(": ");
    if (message.find("required") == std::string::npos || colon == std::string::npos)
        return message;
    const std::string name = message.substr(0, colon);
    return name + " " +
           (!option.empty() && name == option ? std::string(needs) : std::string("needs a value"));
}

} // namespace tessaly
