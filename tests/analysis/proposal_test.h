#pragma once

// A GoogleTest fixture holding the hand-made proposal folder loaded with all three matrices.

#include "analysis/proposal_fixture.h"
#include "data/dataset_loader.h"
#include "data/numbers.h"

#include <gtest/gtest.h>

class ProposalFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetDecimalSeparator('.');
        WriteProposalFolder(folder);
        data = ReadDataFolder(folder.folder(), MatrixKind::Minimum, MatrixSet::All);
    }
    std::int32_t at(const char* symbol) const { return ProposalIndex(symbol); }

    TempDir folder;
    Dataset data;
};
