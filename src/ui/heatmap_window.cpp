// The heatmap window: the scrollable picture and its PNG export.
#include "ui/heatmap_window.h"

#include "analysis/correlation_map.h"
#include "analysis/pair_statistics.h"
#include "ui/display_text.h"
#include "ui/heatmap_view.h"
#include "ui/prompts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tessaly {

HeatmapWindow::HeatmapWindow(QWidget* parent) : QWidget(parent) {
    setWindowFlags(Qt::Window);
    setWindowTitle(QStringLiteral("Heatmap"));
    view = new HeatmapView;
    scroller = new QScrollArea(this);
    scroller->setWidget(view);
    scroller->setWidgetResizable(false);
    captionLabel = new QLabel(this);
    captionLabel->setTextFormat(Qt::PlainText);
    exportButton = new QPushButton(QStringLiteral("&Export PNG..."), this);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(captionLabel, 1);
    bottom->addWidget(exportButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(scroller, 1);
    layout->addLayout(bottom);
    resize(640, 600);
    connect(exportButton, &QPushButton::clicked, this, [this] { ExportPicture(); });
}

void HeatmapWindow::ShowMap(const DataFolder& loaded, const std::vector<std::int32_t>& descriptors,
                            const QString& caption, const QString& fileName) {
    if (!HasAllMatrices(loaded)) {
        prompts().ShowError(this, QStringLiteral("The heatmap needs all three correlation files."));
        return;
    }
    fileName_ = fileName;
    CorrelationMap map = MapCorrelations(loaded, descriptors);
    QStringList symbols;
    for (std::int32_t d : map.descriptors)
        symbols << ToDisplay(loaded.At(d).symbol);
    // The picture's text alternative: its members and its worst pair.
    view->setAccessibleDescription(ToDisplay(MapSummary(loaded, map)));
    view->SetMap(std::move(map), std::move(symbols));
    captionLabel->setText(caption + QStringLiteral(" - worst-case correlation, -1 blue to 1 red"));
    show();
    raise();
    activateWindow();
}

void HeatmapWindow::ExportPicture() {
    const std::optional<QString> file = prompts().ChooseSaveFile(
        this, QStringLiteral("Export heatmap"), fileName_, QStringLiteral("PNG image (*.png)"));
    if (!file)
        return;
    if (!view->Picture().save(*file, "PNG"))
        prompts().ShowError(this, QStringLiteral("Cannot write the picture to ") + *file);
}

} // namespace tessaly
