// The heatmap window: the view in a scroll area sized by the zoom, and the export.
#include "ui/heatmap_window.h"
#include "ui/picture_export.h"

#include "analysis/plot_data.h"
#include "data/errors.h"
#include "plots/heatmap_picture.h"
#include "plots/picture_file.h"
#include "ui/display_text.h"
#include "ui/heatmap_view.h"
#include "ui/prompts.h"

#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tessaly {

HeatmapWindow::HeatmapWindow(QWidget* parent) : QWidget(parent) {
    setWindowFlags(Qt::Window);
    setWindowTitle(QStringLiteral("Heatmap"));
    view = new HeatmapView;
    scroller = new QScrollArea(this);
    scroller->setWidget(view);
    // The view's size is the zoom's: the window's, or a multiple of it to scroll over.
    scroller->setWidgetResizable(false);
    // Keeps the view in the top left corner, so a point's place in the view is its place in the
    // viewport plus the scroll bar's value, as ApplyZoom reckons.
    scroller->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Resizes of the scroll area reach eventFilter, which sizes the view again.
    scroller->installEventFilter(this);
    captionLabel = new QLabel(this);
    captionLabel->setTextFormat(Qt::PlainText);
    captionLabel->setWordWrap(true);
    exportButton = new QPushButton(QStringLiteral("&Export..."), this);
    exportButton->setToolTip(QStringLiteral("Save the picture with its caption as PNG or SVG"));

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(captionLabel, 1);
    bottom->addWidget(exportButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(scroller, 1);
    layout->addLayout(bottom);
    resize(640, 600);

    connect(exportButton, &QPushButton::clicked, this, [this] { ExportPicture(); });
    connect(view, &HeatmapView::ZoomRequested, this,
            [this](int steps, const QPoint& point) { ZoomBy(steps, point); });
    connect(view, &HeatmapView::Dragged, this, [this](const QPoint& delta) {
        // Subtracting makes the picture follow the pointer: a drag 10 pixels to the right lowers
        // the bar's value by 10.
        scroller->horizontalScrollBar()->setValue(scroller->horizontalScrollBar()->value() -
                                                  delta.x());
        scroller->verticalScrollBar()->setValue(scroller->verticalScrollBar()->value() - delta.y());
    });
    const auto shortcut = [this](const QKeySequence& keys, auto action) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this, action);
    };
    // The middle of what is visible, in the view's coordinates; worked out at each key press,
    // since scrolling and zooming change it.
    const auto centre = [this] {
        return view->mapFrom(scroller->viewport(), scroller->viewport()->rect().center());
    };
    shortcut(QKeySequence::ZoomIn, [this, centre] { ZoomBy(1, centre()); });
    // On many keyboards plus is the shifted equals key; this spares the user Shift.
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Equal), [this, centre] { ZoomBy(1, centre()); });
    shortcut(QKeySequence::ZoomOut, [this, centre] { ZoomBy(-1, centre()); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_0), [this] { FitToWindow(); });
    shortcut(QKeySequence(Qt::Key_Escape), [this] { close(); });
}

void HeatmapWindow::ShowMap(const DataFolder& loaded, const std::vector<std::int32_t>& descriptors,
                            const QString& caption, const QString& fileName) {
    // Checked before anything changes, so a refused call leaves the picture, title and file name
    // as they were.
    if (!HasAllMatrices(loaded)) {
        CurrentPrompts().ShowError(
            this, QStringLiteral("The heatmap needs all three correlation files."));
        return;
    }
    RedrawMap(loaded, descriptors, caption, fileName);
    show();
    raise();
    activateWindow();
    // Comes after show(), when the layout has given the scroll area its size, and drops a zoom
    // left from the picture before.
    FitToWindow();
}

void HeatmapWindow::RedrawMap(const DataFolder& loaded,
                              const std::vector<std::int32_t>& descriptors, const QString& caption,
                              const QString& fileName) {
    // Returns without a message, unlike ShowMap, and keeps the old picture.
    if (!HasAllMatrices(loaded))
        return;
    fileName_ = fileName;
    HeatmapPlotData plot = HeatmapPlotOf(loaded, descriptors, FromDisplay(caption));
    // The picture's text alternative: its members and its worst pair.
    view->setAccessibleDescription(ToDisplay(MapSummary(loaded, plot.map)));
    captionLabel->setText(ToDisplay(plot.caption));
    // plot is moved from here, so its map and caption have to be read before this line.
    view->SetPicture(HeatmapPicture(std::move(plot)));
    setWindowTitle(QStringLiteral("Heatmap - ") + caption);
    // zoom_ is not reset, so a redraw keeps the magnification the user chose.
    ApplyZoom();
}

void HeatmapWindow::FitToWindow() {
    zoom_ = 1.0;
    ApplyZoom();
}

void HeatmapWindow::ZoomBy(int steps, const QPoint& anchor) {
    // Two steps in from 1 give 1.25 * 1.25 = 1.5625, and one step out returns to 1.25. Thirteen
    // steps give about 18.2; the fourteenth, about 22.7, is held at 20. The lower bound keeps the
    // picture from getting smaller than the window.
    zoom_ = std::clamp(zoom_ * std::pow(kZoomStep, steps), 1.0, kMostZoom);
    // Back at the start a step's rounding would leave a sliver to scroll.
    if (zoom_ < 1.0 + 1e-9)
        zoom_ = 1.0;
    ApplyZoom(anchor);
}

void HeatmapWindow::ApplyZoom(std::optional<QPoint> anchor) {
    // The viewport's size as if no scroll bars were shown, so that the fit does not change when
    // the bars come and go with the zoom.
    const QSize fit = scroller->maximumViewportSize();
    const QSize old = view->size();
    // Taken before the resize, which can move the view within the viewport.
    const QPoint inViewport = anchor ? view->mapTo(scroller->viewport(), *anchor) : QPoint();
    view->resize(zoom_ == 1.0 ? fit
                              : QSize(int(std::lround(fit.width() * zoom_)),
                                      int(std::lround(fit.height() * zoom_))));
    // Without an anchor the bars are left to Qt; an empty old size would divide by zero below.
    if (!anchor || old.isEmpty())
        return;
    // The same point of the picture stays under the pointer.
    const double x = anchor->x() * double(view->width()) / old.width();
    // Worked across: a view widened from 600 to 750 takes an anchor at 200 to 250; if that point
    // was at 100 in the viewport, the bar is set to 150.
    const double y = anchor->y() * double(view->height()) / old.height();
    // The bars hold the value to their range, so near an edge the point can slip from under the
    // pointer.
    scroller->horizontalScrollBar()->setValue(int(std::lround(x)) - inViewport.x());
    scroller->verticalScrollBar()->setValue(int(std::lround(y)) - inViewport.y());
}

bool HeatmapWindow::eventFilter(QObject* watched, QEvent* event) {
    // The scroll area already has its new size when this event arrives. It is passed on below, so
    // the area still handles its own resize.
    if (watched == scroller && event->type() == QEvent::Resize)
        ApplyZoom();
    return QWidget::eventFilter(watched, event);
}

void HeatmapWindow::ExportPicture() {
    const HeatmapPicture& picture = view->Picture();
    // Drawn into the area ExportDrawing supplies and sized by FileSize, so the window's size and
    // zoom play no part.
    ExportDrawing(
        this, QStringLiteral("Export heatmap"), fileName_, picture.FileSize(),
        [&picture](QPainter& painter, const QRectF& area) { picture.Draw(painter, area, true); },
        ToDisplay(picture.Data().caption));
}

} // namespace tessaly
