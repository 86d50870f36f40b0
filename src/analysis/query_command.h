#pragma once

// The command line of tessaly-query: the question its options ask and the answer.

#include <iosfwd>
#include <string>
#include <vector>

namespace tessaly {

// Runs the program on its arguments (without the program name): the answer, usage and
// version go to out, messages to err. Returns the exit status: 0 done, 1 out could not be
// written, 2 wrong arguments, data folder or symbol.
int RunQueryCommand(const std::vector<std::string>& arguments, std::ostream& out,
                    std::ostream& err);

} // namespace tessaly
