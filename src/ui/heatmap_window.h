#pragma once

// The heatmap window: a group of descriptors' correlations, ordered by clustering, filling the
// window at any size; zoomed by the wheel or Ctrl and +/-, exported as PNG (at a size the user
// picks) or SVG with its caption.

#include "data/data_folder.h"

#include <QWidget>

#include <cstdint>
#include <optional>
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

    // Shows the picture of the descriptors; caption says what they are ("Chosen set, 5
    // descriptors"), in the title and, with the folder and matrix, under the picture. Its file
    // is offered under fileName.
    void ShowMap(const DataFolder& loaded, const std::vector<std::int32_t>& descriptors,
                 const QString& caption, const QString& fileName);
    // Draws the picture again, for descriptors that changed, leaving the window where it is.
    void RedrawMap(const DataFolder& loaded, const std::vector<std::int32_t>& descriptors,
                   const QString& caption, const QString& fileName);
    // Asks for a file name (PNG or SVG) and, for a PNG, its size, and writes the picture with
    // its caption there.
    void ExportPicture();

    // 1 fits the window; each step in multiplies by kZoomStep, up to kMostZoom.
    double Zoom() const { return zoom_; }
    void ZoomBy(int steps, const QPoint& anchor);
    void FitToWindow();

    static constexpr double kZoomStep = 1.25;
    static constexpr double kMostZoom = 20.0;

    HeatmapView* view = nullptr;
    QScrollArea* scroller = nullptr;
    QLabel* captionLabel = nullptr;
    QPushButton* exportButton = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Sizes the view to the zoom; the point of the view at anchor stays under it.
    void ApplyZoom(std::optional<QPoint> anchor = std::nullopt);

    double zoom_ = 1.0;
    QString fileName_;
};

} // namespace tessaly
