#pragma once

// A small hand-made data folder on which every step of the proposal rule shows, as file texts.

#include "support/temp_dir.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tessaly {

// Descriptors in list order A B C D E F P Q; entropies (min, mean, max) and the smallest:
//   A .95 .95 .95 (.95)   B .8 .96 .8 (.8)   C .8 .7 .9 (.7)   D .7 .7 .7 (.7)
//   E .35 .5 .5 (.35)     F .34 .9 .9 (.34)  P and Q .1 .1 .1 (.1)
// Every correlation off the diagonal is 0.1 in all three matrices except:
//   max[Q][P] 0.95                      two pins that are too close
//   min[A][B] 0.2, min[B][A] -0.92      an asymmetric pair, strong in B's row only
//   max[A][C] 0.9, min[C][Q] -0.9       C exactly at 0.9 with A and with Q
//   max[D][A] 0.89                      D just below 0.9
//   min[P][E] 0.91, max[D][E] 0.93      E above 0.9 with P and more so with D
//   mean[F][B] 0.9                      under the mean matrix, F exactly at 0.9 with B
//   max[A][D] 0.5, min[A][D] 0.3        a pair with a spread
// With R 0.9 and E 0.35 the stored values 0.9 and 0.35 lie below their decimal texts, so a
// rule that compared in double precision would keep C and drop E.
inline constexpr std::array<const char*, 8> kProposalSymbols{"A", "B", "C", "D",
                                                             "E", "F", "P", "Q"};

// The descriptor number of one of the symbols above.
inline std::int32_t ProposalIndex(const char* symbol) {
    return static_cast<std::int32_t>(
        std::find(kProposalSymbols.begin(), kProposalSymbols.end(), std::string(symbol)) -
        kProposalSymbols.begin());
}

// Into folder, or into its subfolder under (ending with "/").
inline void WriteProposalFolder(const TempDir& folder, const std::string& under = "") {
    const char* entropies[] = {"0.95\t0.95\t0.95", "0.8\t0.96\t0.8", "0.8\t0.7\t0.9",
                               "0.7\t0.7\t0.7",    "0.35\t0.5\t0.5", "0.34\t0.9\t0.9",
                               "0.1\t0.1\t0.1",    "0.1\t0.1\t0.1"};
    std::string list = "n\tsym\tname\te_min\te_mean\te_max\r\n";
    for (std::size_t d = 0; d < kProposalSymbols.size(); ++d)
        list += std::to_string(d) + "\t" + kProposalSymbols[d] + "\tName of " +
                kProposalSymbols[d] + "\t" + entropies[d] + "\r\n";
    folder.write(under + "properties.txt", list);

    struct Entry {
        const char* file;
        std::size_t row, column;
        const char* value;
    };
    enum { A, B, C, D, E, F, P, Q };
    const std::vector<Entry> entries = {
        {"corrmat_max.txt", Q, P, "0.95"},  {"corrmat_min.txt", A, B, "0.2"},
        {"corrmat_min.txt", B, A, "-0.92"}, {"corrmat_max.txt", A, C, "0.9"},
        {"corrmat_min.txt", C, Q, "-0.9"},  {"corrmat_max.txt", D, A, "0.89"},
        {"corrmat_min.txt", P, E, "0.91"},  {"corrmat_max.txt", D, E, "0.93"},
        {"corrmat_mean.txt", F, B, "0.9"},  {"corrmat_max.txt", A, D, "0.5"},
        {"corrmat_min.txt", A, D, "0.3"},
    };
    const std::size_t n = kProposalSymbols.size();
    for (const char* file : {"corrmat_min.txt", "corrmat_mean.txt", "corrmat_max.txt"}) {
        std::string text;
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < n; ++j) {
                std::string value = i == j ? "1" : "0.1";
                for (const Entry& e : entries)
                    if (std::string(e.file) == file && e.row == i && e.column == j)
                        value = e.value;
                text += value + (j + 1 < n ? "\t" : "\r\n");
            }
        folder.write(under + file, text);
    }
}

} // namespace tessaly
