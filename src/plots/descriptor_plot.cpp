// The descriptor's histograms, one panel per dataset over that dataset's own range.
#include "plots/descriptor_plot.h"

#include "plots/plot_style.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace tessaly {

// Draws one histogram panel per dataset under a common heading, as far as the area has room.
// DrawDescriptorPlot takes the font size from the area and measures most other distances in lines
// of that font. panelCount then says how many places there are, and drawPanel fills each with a
// heading (the text made here), the bars and their range. When datasets are left over, the last
// place holds a line counting them instead of a panel. drawPanel measures with the painter's
// current font, so the plain font must be set before it is called.
QString DescriptorPanelText(const DescriptorInDataset& dataset, std::size_t minShared) {
    QString text = PlotCount(dataset.values) +
                   (dataset.values == 1 ? QStringLiteral(" value") : QStringLiteral(" values"));
    // Without values there is no range or entropy to tell, so a dataset of 0 values with minShared
    // 30 reads "0 values - not counted: fewer than 30 values".
    if (dataset.values > 0)
        text += QStringLiteral(", range ") + PlotValue(dataset.minimum) + QStringLiteral(" to ") +
                PlotValue(dataset.maximum) + QStringLiteral(", entropy ") +
                PlotNumber(dataset.entropy, 3);
    if (dataset.values < minShared)
        text += QStringLiteral(" - not counted: fewer than ") + PlotCount(minShared) +
                QStringLiteral(" values");
    return text;
}

namespace {

void drawPanel(QPainter& painter, const QRectF& panel, const DescriptorInDataset& dataset,
               std::size_t minShared, const QColor& colour) {
    const QFontMetricsF metrics(painter.font());
    const double line = metrics.height();
    painter.fillRect(QRectF(panel.left(), panel.top() + line * 0.2, line * 0.6, line * 0.6),
                     colour);
    QFont bold = painter.font();
    bold.setBold(true);
    const QString name = PlotText(dataset.dataset) + QStringLiteral(": ");
    // The bold font is only for the name; restoring brings back the plain font that metrics was
    // measured with and that the later texts are drawn in.
    painter.save();
    painter.setFont(bold);
    painter.setPen(Qt::black);
    const double nameLeft = panel.left() + line;
    painter.drawText(QRectF(nameLeft, panel.top(), panel.width() - line, line),
                     Qt::AlignLeft | Qt::AlignVCenter, name);
    // Measured in the bold font the name was drawn in; the plain metrics would give another width,
    // and the text that follows would not start where the name ends.
    const double nameWidth = QFontMetricsF(bold).horizontalAdvance(name);
    painter.restore();
    painter.setPen(QColor(60, 60, 60));
    painter.drawText(
        QRectF(nameLeft + nameWidth, panel.top(), panel.width() - line - nameWidth, line),
        Qt::AlignLeft | Qt::AlignVCenter, DescriptorPanelText(dataset, minShared));

    std::uint32_t highest = 0;
    for (const std::uint32_t count : dataset.histogram)
        highest = std::max(highest, count);
    const QString top = PlotCount(highest);
    const double countWidth = metrics.horizontalAdvance(top) + 6;
    // The bars start 1.7 lines down, below the heading and the upper half of the highest count's
    // label, and end 1.2 lines above the panel's bottom, which leaves room for the range. With a
    // line of 16 and a panel of 100 they run from 27.2 to 80.8.
    const QRectF bars(panel.left() + countWidth, panel.top() + line * 1.7,
                      panel.width() - countWidth, panel.height() - line * 2.9);
    // In a panel this low the heading stands alone. Returning here also keeps the division by the
    // histogram's size below from meeting zero.
    if (bars.height() < 4 || dataset.histogram.empty())
        return;
    painter.setPen(QColor(60, 60, 60));
    painter.drawText(QRectF(panel.left(), bars.top() - line / 2, countWidth - 6, line),
                     Qt::AlignRight | Qt::AlignVCenter, top);
    painter.drawText(QRectF(panel.left(), bars.bottom() - line / 2, countWidth - 6, line),
                     Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("0"));
    if (dataset.values == 0) {
        painter.drawText(bars, Qt::AlignCenter, QStringLiteral("no values"));
    } else {
        const double width = bars.width() / double(dataset.histogram.size());
        for (std::size_t b = 0; b < dataset.histogram.size(); ++b) {
            // Heights are relative to this dataset's own highest bin, so bars of different panels
            // do not compare by height: with a highest count of 50, a bin of 25 gets half the
            // height.
            const double height =
                highest == 0 ? 0.0 : bars.height() * dataset.histogram[b] / double(highest);
            const QRectF bar(bars.left() + double(b) * width, bars.bottom() - height, width,
                             height);
            // Bars wider than 3 pixels give up their last pixel as a gap; narrower ones touch,
            // since the gap would eat much of them.
            painter.fillRect(bar.adjusted(0, 0, width > 3 ? -1 : 0, 0), colour);
        }
        painter.drawText(QRectF(bars.left(), bars.bottom() + 2, bars.width(), line),
                         Qt::AlignLeft | Qt::AlignTop, PlotValue(dataset.minimum));
        painter.drawText(QRectF(bars.left(), bars.bottom() + 2, bars.width(), line),
                         Qt::AlignRight | Qt::AlignTop, PlotValue(dataset.maximum));
    }
    painter.setPen(QColor(150, 150, 150));
    painter.drawLine(bars.bottomLeft(), bars.bottomRight());
}

// The panels that fit in height, each at least two lines high, and at most kMostDescriptorPanels;
// when some datasets are left out, the last panel's place counts them.
std::size_t panelCount(std::size_t datasets, double height, double line) {
    // The floor of two places holds even where the height has no room for them: one for a panel
    // and one for the count of the rest. DrawDescriptorPlot relies on it when it takes one place
    // away. No datasets still give 0, and one gives 1.
    const auto fit = static_cast<std::size_t>(std::max(0.0, height / (2 * line)));
    return std::min({datasets, kMostDescriptorPanels, std::max<std::size_t>(fit, 2)});
}

} // namespace

void DrawDescriptorPlot(QPainter& painter, const QRectF& area, const DescriptorPlotData& plot) {
    painter.save();
    painter.fillRect(area, Qt::white);
    // One pixel of font per 44 of the shorter side, from 8 to 18: an area of 900 by 650 gives 14,
    // one of 900 by 200 would give 4 and gets 8.
    const int size = std::clamp(int(std::min(area.width(), area.height()) / 44), 8, 18);
    const QFont font = PlotFont(size);
    QFont bold = font;
    bold.setBold(true);
    const double line = QFontMetricsF(font).height();
    const QRectF rest = area.adjusted(line / 2, line / 2, -line / 2, -line / 2);
    painter.setFont(bold);
    painter.setPen(Qt::black);
    // The heading names one number of bins for all panels, taken from the first dataset's
    // histogram.
    const std::size_t bins = plot.datasets.empty() ? 0 : plot.datasets.front().histogram.size();
    painter.drawText(QRectF(rest.left(), rest.top(), rest.width(), line),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     PlotText(plot.symbol) +
                         (plot.name != plot.symbol
                              ? QStringLiteral(" (") + PlotText(plot.name) + QStringLiteral(")")
                              : QString()) +
                         QStringLiteral(": histogram per dataset, the entropy's ") +
                         QString::number(bins) + QStringLiteral(" bins"));
    painter.setFont(font);
    const double top = rest.top() + line * 1.5;
    const std::size_t panels = panelCount(plot.datasets.size(), rest.bottom() - top, line);
    // One place is given up for the closing line when datasets are left over. With 45 datasets and
    // height for 50, there are 40 places, 39 panels and "and 6 more datasets". At least two are
    // always left out then, so the plural holds.
    const std::size_t drawn = panels < plot.datasets.size() ? panels - 1 : panels;
    // The height is shared among the places, not the panels drawn, so the closing line has its own
    // share at the end.
    const double each = panels == 0 ? 0.0 : (rest.bottom() - top) / double(panels);
    for (std::size_t k = 0; k < drawn; ++k)
        drawPanel(painter,
                  QRectF(rest.left(), top + each * double(k), rest.width(), each - line * 0.4),
                  plot.datasets[k], plot.minShared, DatasetColour(k));
    if (drawn < plot.datasets.size()) {
        painter.setPen(QColor(60, 60, 60));
        painter.drawText(QRectF(rest.left(), top + each * double(drawn), rest.width(), line),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("and ") + PlotCount(plot.datasets.size() - drawn) +
                             QStringLiteral(" more datasets, not drawn"));
    }
    painter.restore();
}

} // namespace tessaly
