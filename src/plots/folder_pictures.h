#pragma once

// A data folder's pictures as tessaly-plot and the Python module make them: the drawing from
// the folder's values, the size it gets when none is asked for, and its title.

#include "analysis/pair_statistics.h"
#include "data/data_folder.h"
#include "plots/picture_file.h"

#include <QSize>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tessaly {

struct FolderPicture {
    Drawing draw; // holds its own values: data may go before it is drawn
    QSize size;   // when none is asked for; within the bounds of an asked size
    QString title;
};

// The pair a, b (a != b) from data's evidence file. Throws TessalyError: the evidence file's
// reason, then "(rebuild the data folder with tessaly-build to draw this)" when it cannot be
// opened.
FolderPicture PairPicture(const DataFolder& data, std::int32_t a, std::int32_t b);

// Descriptor d's histograms per dataset; throws as PairPicture.
FolderPicture DescriptorPicture(const DataFolder& data, std::int32_t d);

// The heatmap of descriptors (not empty) in matrix, which data holds (the minimum and maximum
// matrices for the worst case), with members naming them in its caption.
FolderPicture HeatmapPictureOf(const DataFolder& data, std::vector<std::int32_t> descriptors,
                               const std::string& members, RedundancyMatrix matrix);

// "5 descriptors of set.txt", "1 descriptor" without a source: a heatmap's members.
std::string HeatmapMembers(std::size_t count, const std::string& source);

} // namespace tessaly
