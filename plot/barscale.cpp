#include "plot/barscale.h"

#include "plot/cbar.h"

#include <QPainter>

#include <cmath>

namespace {
// Labels need room: one tick per this many text lines of the bar's height.
const double LinesPerTick = 2.5;
// Digits of a label: enough for the round numbers of any step.
const int LabelDigits = 6;
// Between a tick and its label, so that a minus sign is not read as part of the tick.
const int LabelGap = 4;
} // namespace

BarScale::BarScale(const cBar* bar, QWidget* parent)
    : QWidget(parent)
    , bar(bar)
{
    setObjectName(QStringLiteral("BarScale"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    connect(bar, &cBar::newScale, this, qOverload<>(&QWidget::update));
}

QList<double> BarScale::ticks(double lo, double hi, int maxCount)
{
    QList<double> t;
    if (!(std::isfinite(lo) && std::isfinite(hi)) || maxCount < 1)
        return t;
    if (lo > hi)
        std::swap(lo, hi);
    const double span = hi - lo;
    if (span <= 0 || !std::isfinite(span)) {
        t.append(lo);
        return t;
    }
    const double decade = std::pow(10.0, std::floor(std::log10(span / maxCount)));
    double step = 0;
    for (const double m : {1.0, 2.0, 5.0, 10.0, 20.0, 50.0}) {
        step = decade * m;
        if (std::floor(hi / step) - std::ceil(lo / step) + 1 <= maxCount)
            break;
    }
    const double first = std::ceil(lo / step);
    const double last = std::floor(hi / step);
    for (double k = first; k <= last; ++k) {
        // Whole multiples, so that 0 reads 0 and not a rounding remainder.
        t.append(k == 0 ? 0.0 : k * step);
    }
    return t;
}

int BarScale::rowOf(double z, double zmin, double zmax, int height)
{
    if (!(zmax > zmin))
        return height / 2;
    const double f = (z - zmin) / (zmax - zmin);
    return std::clamp(int(std::lround((1.0 - f) * (height - 1))), 0, std::max(height - 1, 0));
}

QList<double> BarScale::shownTicks() const
{
    const int most = int(height() / (LinesPerTick * fontMetrics().lineSpacing()));
    return ticks(bar->zmin, bar->zmax, std::max(most, 2));
}

QString BarScale::label(double v) const
{
    return QString::number(v, 'g', LabelDigits);
}

QSize BarScale::sizeHint() const
{
    // Wide enough for a label with sign and exponent.
    const int text = fontMetrics().horizontalAdvance(QStringLiteral("-8.88e-88"));
    return QSize(TickLength + LabelGap + text, 0);
}

QSize BarScale::minimumSizeHint() const
{
    return sizeHint();
}

void BarScale::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics fm = fontMetrics();
    const int h = height();
    for (const double v : shownTicks()) {
        const int y = rowOf(v, bar->zmin, bar->zmax, h);
        p.drawLine(0, y, TickLength, y);
        // The label centred on its tick, kept inside the scale at both ends.
        const int top = std::clamp(y - fm.height() / 2, 0, std::max(h - fm.height(), 0));
        p.drawText(QRect(TickLength + LabelGap, top, width() - TickLength - LabelGap, fm.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, label(v));
    }
}
