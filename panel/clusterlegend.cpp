/*
 * Paints one row per cluster, a colour square followed by number and size, from the counts last
 * given to setSizes(). sizeHint() and paintEvent() work out the same layout separately, so a
 * change to the spacing belongs in both.
 */
#include "panel/clusterlegend.h"

#include "stack/clustercolors.h"

#include <QPainter>

#include <algorithm>

namespace {

const int Margin = 4;
const int Gap = 4; // between swatch and text, and between rows

} // namespace

ClusterLegend::ClusterLegend(QWidget* parent)
    : QWidget(parent)
{
}

void ClusterLegend::setSizes(const std::vector<std::int64_t>& sizes)
{
    counts = sizes;
    // The hint depends on the number and length of the entries, so the layout has to ask for it
    // again.
    updateGeometry();
    update();
}

QString ClusterLegend::entryText(int c) const
{
    // Clusters count from 1, counts from 0: c must lie in 1 … counts.size().
    return tr("%1: %2 px").arg(c).arg(counts[std::size_t(c - 1)]);
}

int ClusterLegend::rowHeight() const
{
    return fontMetrics().height();
}

QRect ClusterLegend::swatch(int c) const
{
    const int h = rowHeight();
    // With rows 15 pixels high, entry 3 starts at 4 + 2 · (15 + 4) = 42.
    return QRect(Margin, Margin + (c - 1) * (h + Gap), h, h);
}

QSize ClusterLegend::sizeHint() const
{
    int text = 0;
    for (int c = 1; c <= int(counts.size()); ++c)
        text = std::max(text, fontMetrics().horizontalAdvance(entryText(c)));
    const int rows = int(counts.size());
    // The max keeps an empty legend from subtracting a gap: no rows give a height of 8, not 4.
    return QSize(2 * Margin + rowHeight() + Gap + text,
                 2 * Margin + rows * rowHeight() + std::max(rows - 1, 0) * Gap);
}

QSize ClusterLegend::minimumSizeHint() const
{
    return sizeHint();
}

void ClusterLegend::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    for (int c = 1; c <= int(counts.size()); ++c) {
        const Rgb rgb = ClusterColors::of(c);
        const QRect box = swatch(c);
        p.fillRect(box, QColor(rgb.r, rgb.g, rgb.b));
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(QRect(box.right() + 1 + Gap, box.top(), width(), box.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, entryText(c));
    }
}
