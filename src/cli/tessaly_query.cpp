// tessaly-query: the three result lists of the correlation window, a proposed set of
// non-redundant descriptors and the figures of one pair, for scripts.
#include "analysis/query_command.h"
#include "data/numbers.h"

#include <csignal>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char* argv[]) {
    // A reader that has gone (| head) ends the program quietly, as it ends the usual tools,
    // even when the caller left SIGPIPE ignored.
    std::signal(SIGPIPE, SIG_DFL);
    // Scripts read "." whatever the user's locale.
    tessaly::SetDecimalSeparator('.');
    return tessaly::RunQueryCommand(std::vector<std::string>(argv + 1, argv + argc), std::cout,
                                    std::cerr);
}
