#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One molecular descriptor: its symbol, its full name and one entropy per matrix kind.
class TDesc {
public:
    std::string FullName;
    std::string Symbol;

    void SetSymbol(std::string Value) { Symbol = std::move(Value); }
    void SetFullName(std::string Value) { FullName = std::move(Value); }
    // Index 0 belongs to the minimum matrix, 1 to the mean, 2 to the maximum.
    float GetEntropy(int Index) const { return Entropy.at(static_cast<std::size_t>(Index)); }
    void SetEntropy(int Index, float Value) { Entropy.at(static_cast<std::size_t>(Index)) = Value; }

private:
    std::array<float, 3> Entropy{0.0f, 0.0f, 0.0f};
};

using TVectorDesc = std::vector<TDesc>;
using TVectorSingle = std::vector<float>;
using TVectorDouble = std::vector<double>;
using TVectorInteger = std::vector<std::int32_t>;
using TVectorBoolean = std::vector<bool>;
using TVectorString = std::vector<std::string>;
using TMatrixSingle = std::vector<TVectorSingle>;
using TMatrixDouble = std::vector<TVectorDouble>;
using TMatrixInteger = std::vector<TVectorInteger>;

// Number of characters of Text equal to Delimiter; 0 unless Delimiter is one character.
std::int32_t CountDelimiter(std::string_view Text, std::string_view Delimiter);

// Cuts Text at every delimiter character. One empty last field is dropped, so a line ending
// in a single delimiter has no trailing empty field and an empty text has no field at all.
TVectorString Split(std::string_view Text, std::string_view Delimiter);

// Positions of Values ordered by value: Direction 0 descending, anything else ascending.
// The gap-halving exchange procedure fixes the order among equal values, which callers show.
// Comparisons, when asked for, counts the value comparisons made (for benchmarks).
TVectorInteger SortIndex(std::int32_t Direction, const TVectorSingle& Values,
                         std::int64_t* Comparisons = nullptr);
