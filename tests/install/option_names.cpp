// Prints each program's options from its option table, "PROGRAM OPTION" a line, for the test
// that every option is described in its man page.
#include "analysis/query_options.h"
#include "builder/build_options.h"
#ifdef TESSALY_PLOTS
#include "plots/plot_options.h"
#endif

#include <iostream>
#include <string>
#include <vector>

namespace {

void print(const std::string& program, const std::vector<tessaly::OptionSpec>& table) {
    for (const tessaly::OptionSpec& spec : table)
        std::cout << program << ' ' << spec.name << '\n';
}

} // namespace

int main() {
    print("tessaly-query", tessaly::QueryOptionSpecs());
    print("tessaly-build", tessaly::BuildOptionSpecs());
#ifdef TESSALY_PLOTS
    print("tessaly-plot", tessaly::PlotOptionSpecs());
#endif
}
