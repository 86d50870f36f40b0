#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The texts of the detail report on one listed descriptor.
struct TDescReport {
    std::string Title;           // " Descriptor : " + symbol
    std::string NameLine;        // "Name : " + full name
    std::string EntropyLine;     // "entropy = %7.3f", the entropy for the loaded matrix
    std::string CorrelationLine; // "correlation with %s = %7.3f", chosen symbol, signed value
};

// The descriptor number shown in `row` of the list box of `kind` (1, 2 or 3): list[order[row]].
// Nothing when `row` is not one of the shown rows, for instance -1 when no row is selected.
std::optional<std::int32_t> DescriptorAtRow(std::int32_t kind, std::int32_t row);

// The report on descriptor `d` against the chosen descriptor `s`. The correlation is the entry
// in row s, column d, signed as stored.
TDescReport ComposeReport(std::int32_t d, std::int32_t s);
