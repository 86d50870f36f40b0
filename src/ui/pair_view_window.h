#pragma once

// The pair view: two descriptors' sampled molecules per dataset as a scatter plot, with each
// dataset's r and molecules, from the folder's evidence.

#include "data/data_folder.h"
#include "ui/evidence_window.h"

#include <cstdint>

namespace tessaly {

class PairViewWindow : public EvidenceWindow {
    Q_OBJECT
public:
    explicit PairViewWindow(QWidget* parent = nullptr);

    // Reads only the pair's figures and sample from loaded's evidence; a folder without usable
    // evidence gets the reason and how to rebuild instead.
    void ShowPair(const DataFolder& loaded, std::int32_t a, std::int32_t b);
};

} // namespace tessaly
