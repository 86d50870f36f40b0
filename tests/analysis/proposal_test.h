#pragma once

// A GoogleTest fixture holding the hand-made proposal folder loaded with all three matrices.

#include "analysis/proposal_fixture.h"
#include "data/data_folder_loader.h"
#include "data/numbers.h"

#include <gtest/gtest.h>

namespace tessaly {

class ProposalFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetDecimalSeparator('.');
        WriteProposalFolder(folder);
        data = ReadDataFolder(folder.folder(), MatrixKind::Minimum, MatrixSet::All);
    }
    std::int32_t at(const char* symbol) const { return ProposalIndex(symbol); }

    TempDir folder;
    DataFolder data;
};

} // namespace tessaly
