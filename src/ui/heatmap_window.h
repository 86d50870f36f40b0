#pragma once

// The heatmap window: a scrollable picture of a group of descriptors' worst-case correlations,
// ordered by clustering, that can be saved as a PNG file.

#include "data/data_folder.h"

#include <QWidget>

#include <cstdint>
#include <vector>

class QLabel;
class QPushButton;
class QScrollArea;

namespace tessaly {

class HeatmapView;

class HeatmapWindow : public QWidget {
    Q_OBJECT
public:
    explicit HeatmapWindow(QWidget* parent = nullptr);

    // Shows the picture of the descriptors, captioned with what they are; its PNG file is
    // offered under fileName.
    void ShowMap(const DataFolder& loaded, const std::vector<std::int32_t>& descriptors,
                 const QString& caption, const QString& fileName);
    // Asks for a file name and writes the whole picture there.
    void ExportPicture();

    HeatmapView* view = nullptr;
    QScrollArea* scroller = nullptr;
    QLabel* captionLabel = nullptr;
    QPushButton* exportButton = nullptr;

private:
    QString fileName_;
};

} // namespace tessaly
