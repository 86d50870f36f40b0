// tessaly-query: the three result lists of the correlation window, a proposed set of
// non-redundant descriptors and the figures of one pair, for scripts.
#include "analysis/query_command.h"
#include "data/numbers.h"

#include <csignal>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char* argv[]) {
    // A closed pipe is a write failure to report, not a silent end by signal.
    std::signal(SIGPIPE, SIG_IGN);
    // Scripts read "." whatever the user's locale.
    tessaly::SetDecimalSeparator('.');
    return tessaly::RunQueryCommand(std::vector<std::string>(argv + 1, argv + argc), std::cout,
                                    std::cerr);
}
