#pragma once

// The descriptor view: a descriptor's histogram per dataset (the bins its entropy uses), with
// each dataset's values, range and entropy, from the folder's evidence.

#include "data/data_folder.h"
#include "ui/evidence_window.h"

#include <cstdint>

namespace tessaly {

class DescriptorViewWindow : public EvidenceWindow {
    Q_OBJECT
public:
    explicit DescriptorViewWindow(QWidget* parent = nullptr);

    // Reads only the descriptor's figures from loaded's evidence; a folder without usable
    // evidence gets the reason and how to rebuild instead.
    void ShowDescriptor(const DataFolder& loaded, std::int32_t d);
};

} // namespace tessaly
