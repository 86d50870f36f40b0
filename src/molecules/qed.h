#pragma once

// The quantitative estimate of drug-likeness (QED) of Bickerton et al. (Nature Chemistry 4, 90,
// 2012) with the mean weights, ported from RDKit's Python QED module: eight properties, each
// mapped by an asymmetric double sigmoid to a desirability, combined as a weighted geometric mean.

#include "molecules/element_filter.h"

#include <memory>
#include <optional>
#include <vector>

namespace RDKit {
class ROMol;
}

namespace tessaly {

class QedCalculator {
public:
    QedCalculator(); // reads its SMARTS patterns
    ~QedCalculator();
    QedCalculator(const QedCalculator&) = delete;
    QedCalculator& operator=(const QedCalculator&) = delete;

    // The molecule is sanitized. rotatableBonds, where given, is the molecule's count of
    // rotatable bonds by RDKit's strict definition, already known. May throw what RDKit throws.
    double Qed(const RDKit::ROMol& molecule,
               std::optional<unsigned> rotatableBonds = std::nullopt) const;

private:
    struct Pattern {
        std::unique_ptr<RDKit::ROMol> query;
        ElementFilter filter;
    };
    std::vector<Pattern> acceptors_, alerts_;
    std::unique_ptr<RDKit::ROMol> aliphaticRings_;
};

} // namespace tessaly
