/*
 * Converts between data values and pixels with one straight-line mapping per axis, set by the
 * plot-area ends and the real ends. The window has to be set before the margins are applied.
 * Conversions read the current fields, so a changed range takes effect at the next call.
 */
#include "plot/chcoord.h"

#include <cmath>

ChCoord::ChCoord(QObject* parent)
    : QObject(parent)
{
}

int ChCoord::truncPixel(double v)
{
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(v))
        return 0;
    if (v >= PixelLimit)
        return PixelLimit;
    if (v <= -PixelLimit)
        return -PixelLimit;
    return static_cast<int>(v);
}

void ChCoord::setWindow(double x0, double y0, double x1, double y1)
{
    // The plot area is reset too, so margins must be applied again after each call.
    sx0 = px0 = x0;
    sy0 = py0 = y0;
    sx1 = px1 = x1;
    sy1 = py1 = y1;
}

void ChCoord::applyMargins()
{
    const double w = sx1 - sx0;
    const double h = sy1 - sy0;
    // Measured from the window, so repeated calls do not shrink the area further. With sy0 = 400
    // and sy1 = 0, h is -400 and the default margins give py0 = 360 and py1 = 20.
    px0 = sx0 + truncPixel(leftMargin * w);
    px1 = sx1 - truncPixel(rightMargin * w);
    py0 = sy0 + truncPixel(bottomMargin * h);
    py1 = sy1 - truncPixel(topMargin * h);
}

void ChCoord::setRealRange(double x0, double y0, double x1, double y1)
{
    rx0 = x0;
    ry0 = y0;
    rx1 = x1;
    ry1 = y1;
}

void ChCoord::setRealXRange(double x0, double x1)
{
    rx0 = x0;
    rx1 = x1;
}

void ChCoord::setRealYRange(double y0, double y1)
{
    ry0 = y0;
    ry1 = y1;
}

double ChCoord::toScreenX(double x) const
{
    return (px1 - px0) / (rx1 - rx0) * (x - rx0) + px0;
}

double ChCoord::toScreenY(double y) const
{
    return (py1 - py0) / (ry1 - ry0) * (y - ry0) + py0;
}

double ChCoord::toScreenDY(double d) const
{
    return (py1 - py0) / (ry1 - ry0) * d;
}

double ChCoord::toRealX(double s) const
{
    return (rx1 - rx0) / (px1 - px0) * (s - px0) + rx0;
}

double ChCoord::toRealY(double s) const
{
    return (ry1 - ry0) / (py1 - py0) * (s - py0) + ry0;
}

bool ChCoord::nearEdge(double s, double e0, double e1, double band)
{
    // The ends may come in falling order: 360 and 20 with band 0.1 give b = 34, so positions below
    // 54 or above 326 count as near.
    const double lo = std::min(e0, e1);
    const double hi = std::max(e0, e1);
    const double b = std::abs(e1 - e0) * band;
    return s < lo + b || s > hi - b;
}

bool ChCoord::nearPlotXEdge(double s) const
{
    return nearEdge(s, px0, px1, plotEdgeBand);
}

bool ChCoord::nearPlotYEdge(double s) const
{
    return nearEdge(s, py0, py1, plotEdgeBand);
}

double ChCoord::tickStep(double base, int minPixels, double pixelsPerUnit)
{
    double d = 1;
    for (int decade = 0; decade < 8; decade++) {
        const double t = base * d;
        // With base 1, 8 pixels per unit and minPixels 50, the lengths 8, 16 and 40 fail and 10
        // units (80 pixels) are returned.
        for (const double c : {t, 2 * t, 5 * t}) {
            if (c * pixelsPerUnit > minPixels)
                return c;
        }
        d *= 10;
    }
    return base * 1e8;
}

double ChCoord::tickStepX(double base, int minPixels) const
{
    return tickStep(base, minPixels, (px1 - px0) / (rx1 - rx0));
}

double ChCoord::tickStepY(double base, int minPixels) const
{
    // With upward real y the pixel span is negative and could not exceed a positive minPixels,
    // hence the magnitudes.
    return tickStep(base, minPixels, std::abs(py1 - py0) / std::abs(ry1 - ry0));
}

int ChCoord::textRow() const
{
    return truncPixel((py1 - py0) / textRows);
}
