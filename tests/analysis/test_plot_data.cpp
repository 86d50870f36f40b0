// The values behind the pictures: a pair's sampled molecules split by dataset (missing values
// left out), and the heatmap's caption.
#include "analysis/plot_data.h"
#include "analysis/query.h"
#include "data/data_folder_loader.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tessaly;

// The expected series are rebuilt here from the raw sample and compared with what PairPlotOf
// returns, so a change to the splitting or to the left-out values shows up per dataset.
TEST(PlotData, APairsSampleIsSplitByDatasetWithItsFigures) {
    const DataFolder data =
        ReadDataFolder(TESSALY_SAMPLE_DATA, MatrixKind::Minimum, MatrixSet::None);
    const EvidenceFile evidence(data.folder);
    // A count that does not vary in three of the four datasets, and a weight.
    const std::int32_t a = *FindDescriptor(data, "fr_benzodiazepine");
    // Both lookups are dereferenced at once, so the sample folder has to hold these two symbols.
    const std::int32_t b = *FindDescriptor(data, "MolWt");
    const PairPlotData plot = PairPlotOf(data, evidence, a, b);
    EXPECT_EQ(plot.xSymbol, "fr_benzodiazepine");
    EXPECT_EQ(plot.yName, "Average molecular weight");
    EXPECT_EQ(plot.minShared, evidence.MinShared());
    EXPECT_TRUE(plot.AnyUnsupported());

    const std::vector<PairInDataset> figures = evidence.Pair(std::size_t(a), std::size_t(b));
    const PairSample sample = evidence.Sample(std::size_t(a), std::size_t(b));
    // An assertion, because the loop uses the plot's index on the evidence's datasets and on
    // figures as well; with unequal sizes it would read past their end.
    ASSERT_EQ(plot.datasets.size(), evidence.Datasets().size());
    std::size_t points = 0;
    for (std::size_t k = 0; k < plot.datasets.size(); ++k) {
        const PairSeries& series = plot.datasets[k];
        EXPECT_EQ(series.dataset, evidence.Datasets()[k]);
        EXPECT_EQ(series.molecules, figures[k].molecules);
        EXPECT_EQ(series.supported, figures[k].supported);
        std::vector<float> x, y;
        // The sample's dataset, x and y run in parallel, and dataset[m] is an index into
        // Datasets(). A molecule counts only when both values are finite, which keeps x[i] and
        // y[i] of one molecule together.
        for (std::size_t m = 0; m < sample.dataset.size(); ++m)
            if (sample.dataset[m] == k && std::isfinite(sample.x[m]) &&
                std::isfinite(sample.y[m])) {
                x.push_back(sample.x[m]);
                y.push_back(sample.y[m]);
            }
        EXPECT_EQ(series.x, x) << series.dataset;
        EXPECT_EQ(series.y, y) << series.dataset;
        // Two empty vectors would compare equal above, so this makes sure that something was
        // compared.
        EXPECT_FALSE(series.x.empty()) << series.dataset;
        points += x.size();
    }
    // Counts the points left after the filter, which can be fewer than the molecules sampled.
    EXPECT_EQ(plot.Points(), points);
}

TEST(PlotData, TheHeatmapsCaptionNamesMembersFolderAndMatrix) {
    DataFolder data;
    data.folder = "/home/someone/data/nci/";
    const struct {
        RedundancyMatrix matrix;
        const char* caption;
    } cases[] = {
        {RedundancyMatrix::Worst, "Chosen set, 5 descriptors - folder nci - worst-case "
                                  "correlation (minimum and maximum matrices), -1 blue to 1 red"},
        {RedundancyMatrix::Mean,
         "Chosen set, 5 descriptors - folder nci - correlation in the mean matrix, -1 blue to 1 "
         "red"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HeatmapCaption(data, "Chosen set, 5 descriptors", c.matrix), c.caption);
    // A trailing "/" does not yield an empty name, and a path without any "/" comes back whole.
    EXPECT_EQ(FolderName("data/"), "data");
    EXPECT_EQ(FolderName("set.txt"), "set.txt");
    EXPECT_EQ(FolderName("/tmp/x/chosen.txt"), "chosen.txt");
}
