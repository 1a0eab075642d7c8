// The painting of the analysis panel's graphs and maps, and their mouse read-outs.
#include "panel/fourps.h"
#include "panel/panelalignment.h"
#include "panel/panelregion.h"

#include "calc/maprange.h"
#include "data/aepoint.h"
#include "data/amute.h"
#include "panel/clusterview.h"
#include "panel/mappainter.h"
#include "plot/cbar.h"
#include "plot/chcoord.h"
#include "plot/dispabase.h"
#include "plot/disparea.h"
#include "plot/dispmbase.h"
#include "plot/drawtext.h"
#include "plot/histgram.h"
#include "plot/mousec.h"
#include "selectors/axafsfileselect.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QStylePainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QColor AllMutGridColor(200, 200, 200);
const QColor OutlineColor(200, 200, 200); // cell outlines of the maps
const QColor GridColor(200, 200, 255);    // histograms and scatter graphs
const QColor EdgeColor(80, 255, 80);
const QColor LcfPointColor(255, 0, 0);   // energy point inside the LCF fit range
const QColor OtherPointColor(0, 0, 255); // any other energy point
const QColor LcfFitColor(255, 200, 255);
const QColor HiddenEntryColor(220, 220, 220);
const QColor WholeMapBarColor(200, 255, 200);
const QColor DiagonalColor(0, 200, 0);
const QColor NewestPointColor(255, 0, 0);
const QColor DotColor(0, 0, 0);

const double Empty = 1e300; // start of a range that nothing has widened yet
const double GridStep = 0.1;
const int LegendAlignment = Qt::AlignLeft | Qt::AlignVCenter;
const double LegendWidth = 2.1; // of the left margin, from the plot area's right edge
const double BarShift = 3;      // pixels between the bars of consecutive references

int px(double v)
{
    return ChCoord::truncPixel(v);
}

int windowWidth(const ChCoord* cc)
{
    return px(std::abs(cc->sx1 - cc->sx0));
}

int windowHeight(const ChCoord* cc)
{
    return px(std::abs(cc->sy1 - cc->sy0));
}

// Fills the whole window of an area white.
void fillWindow(QPainter* p, const ChCoord* cc)
{
    p->fillRect(0, 0, windowWidth(cc), windowHeight(cc), Qt::white);
}

double number(const QLineEdit* e)
{
    return e->text().toDouble();
}


// The pixels of the rectangle from (x, y) spanning w × h, for either sign of w and h.
QRect spanRect(int x, int y, int w, int h)
{
    return QRect(std::min(x, x + w), std::min(y, y + h), std::abs(w), std::abs(h));
}

// The ellipse in the rectangle with the corners (x0, y0) and (x1, y1), both inclusive.
void ellipse(QPainter* p, int x0, int y0, int x1, int y1)
{
    p->drawEllipse(QRect(QPoint(x0, y0), QPoint(x1, y1)));
}

// Calls line(v) for the grid values v0 + k·step (k = 0, 1, …) below vEnd (up to vEnd when
// inclusive). Only values whose lines can fall inside the real span lo … hi (the window) are
// visited, so that a huge range typed into a field cannot stall the repaint. Where more lines
// than 2·pixels would fall there (closer than half a pixel), band(first, last) fills the span
// they cover instead (to within a pixel at its far end).
template <typename Line, typename Band>
void gridValues(double v0, double vEnd, bool inclusive, double step, double lo, double hi,
                int pixels, Line line, Band band)
{
    if (!(step > 0))
        return;
    if (lo > hi)
        std::swap(lo, hi);
    auto below = [vEnd, inclusive](double v) {
        return inclusive ? v <= vEnd : v < vEnd;
    };
    const double kFirst = std::max(0.0, std::floor((lo - v0) / step) - 1);
    const double kEnd = std::ceil((std::min(hi, vEnd) - v0) / step) + 2;
    if (!(kFirst < kEnd))
        return;
    if (kEnd - kFirst > 2.0 * pixels + 4) {
        const double first = std::max(v0, lo - step);
        const double last = std::min(hi + step, inclusive ? vEnd : vEnd - step / 2);
        if (first <= last)
            band(first, last);
        return;
    }
    // Counted in an int: far from v0, k + 1 may not be larger than k.
    const int n = static_cast<int>(kEnd - kFirst);
    for (int i = 0; i < n; ++i) {
        const double v = v0 + (kFirst + i) * step;
        if (!below(v))
            break;
        line(v);
    }
}

// Vertical grid lines at X(v) for the values of gridValues, from screen y0 to y1.
void verticalGrid(QPainter* p, const ChCoord* cc, double v0, double vEnd, bool inclusive,
                  double step, int y0, int y1)
{
    gridValues(
        v0, vEnd, inclusive, step, cc->toRealX(cc->sx0), cc->toRealX(cc->sx1), windowWidth(cc),
        [&](double v) {
            const int x = px(cc->toScreenX(v));
            p->drawLine(x, y0, x, y1);
        },
        [&](double first, double last) {
            const int xa = px(cc->toScreenX(first));
            const int xb = px(cc->toScreenX(last));
            p->fillRect(QRect(QPoint(std::min(xa, xb), std::min(y0, y1)),
                              QPoint(std::max(xa, xb), std::max(y0, y1))),
                        p->pen().color());
        });
}

// Horizontal grid lines at Y(v) for the values of gridValues, from screen x0 to x1.
void horizontalGrid(QPainter* p, const ChCoord* cc, double v0, double vEnd, bool inclusive,
                    double step, int x0, int x1)
{
    gridValues(
        v0, vEnd, inclusive, step, cc->toRealY(cc->sy0), cc->toRealY(cc->sy1), windowHeight(cc),
        [&](double v) {
            const int y = px(cc->toScreenY(v));
            p->drawLine(x0, y, x1, y);
        },
        [&](double first, double last) {
            const int ya = px(cc->toScreenY(first));
            const int yb = px(cc->toScreenY(last));
            p->fillRect(QRect(QPoint(std::min(x0, x1), std::min(ya, yb)),
                              QPoint(std::max(x0, x1), std::max(ya, yb))),
                        p->pen().color());
        });
}

// Geometry of the legend of the "Muts" graph: one row per valid spectrum at the upper right
// corner of the plot area.
struct Legend
{
    explicit Legend(const ChCoord* cc)
        : indent(px((cc->sx1 - cc->sx0) * cc->leftMargin))
        , row(cc->textRow())
        , fill(cc->textFill)
        , right(px(cc->px1))
        , top(px(cc->py1))
    {
    }

    // The drawn rectangle of entry j.
    QRect entry(int j) const
    {
        return spanRect(px(right - LegendWidth * indent), top - px((1 - fill) * row) - j * row,
                        2 * indent, -px(row * fill));
    }

    // Whether pos hits entry j; the hit area lies 0.1 of the left margin right of the drawn one.
    bool hit(int j, const QPoint& pos) const
    {
        const int bottom = top - row - j * row;
        return right - 2 * indent < pos.x() && pos.x() < right &&
               px(row * fill) + bottom < pos.y() && pos.y() < bottom;
    }

    int indent; // the left margin in pixels
    int row;    // one text row, negative for the upward y
    double fill;
    int right;
    int top;
};

// The real point under (x, y) as a pixel index of an nx × ny map, -1 outside the map.
qint64 mapIndex(double x, double y, int nx, int ny)
{
    if (!(x >= 0 && x < nx && y >= 0 && y < ny))
        return -1;
    return px(x) + static_cast<qint64>(px(y)) * nx;
}

// The read-out of the cell under the pointer at x, y of a map of nx × ny cells. A stack's
// maps carry each cell's image column and row, also on a crop, and are read out there, as
// the region lines are; other maps by their cells.
template <class Labels>
void readOut(DispMBase* panel, double x, double y, int nx, int ny, double value,
             const Labels* labels)
{
    const std::size_t n = std::size_t(nx) * std::size_t(ny);
    if (labels == nullptr || labels->x.size() != n || labels->y.size() != n) {
        panel->showCell(x, y, nx, ny, value);
        return;
    }
    panel->showCell(x, y, nx, ny, value, [labels, nx](int column, int row) {
        const std::size_t i = std::size_t(row) * std::size_t(nx) + std::size_t(column);
        return QPoint(int(std::lround(labels->x[i])), int(std::lround(labels->y[i])));
    });
}

// muT of pixel index of map, -1 beyond its points.
double dataValue(const A2DData& map, qint64 index)
{
    if (index < 0 || index >= map.pixelCount())
        return -1;
    return map.muT(index);
}

// The bars of hg, k = -1 (below the range) … bins (above it), shifted right by shift pixels.
void histogramBars(QPainter* p, const ChCoord* cc, const HistogramCounts& hg, double shift,
                   const QColor& colour)
{
    const double base = cc->toScreenY(0);
    for (int k = -1; k <= hg.bins; ++k) {
        const int count = k < 0 ? hg.below : k >= hg.bins ? hg.above : hg.counts.at(k);
        const double xa = cc->toScreenX(hg.from + k * hg.width);
        const double xb = cc->toScreenX(hg.from + (k + 1) * hg.width);
        p->fillRect(spanRect(px(shift + xa + 1), px(base), px(xb - xa - 1),
                             -px(base - cc->toScreenY(count))),
                    colour);
    }
}

// The grid of a histogram graph: vertical lines from xFrom every xStep below xTo, horizontal
// ones up to maxCount.
void histogramGrid(QPainter* p, const ChCoord* cc, double xFrom, double xTo, double xStep,
                   int maxCount)
{
    p->setPen(GridColor);
    verticalGrid(p, cc, xFrom, xTo, false, xStep, 0, windowHeight(cc));
    horizontalGrid(p, cc, 0, maxCount, true, cc->tickStepY(10, 20), 0, windowWidth(cc));
}

} // namespace

QList<AMutE*> FourPs::allMutSpectra() const
{
    QList<AMutE*> sets;
    for (AXafsFileSelect* s : spectra)
        sets.append(s);
    sets.append(dispSpectra);
    return sets;
}

double FourPs::resultValue(qint64 index, int m) const
{
    return resultData.value(index, m);
}

void FourPs::draw(Displays::DispId id, DispABase* dab, QStylePainter* p)
{
    switch (id) {
    case Displays::Muts:
        drawAllMut(dab, p);
        break;
    case Displays::LCFvs4PS:
        drawLcfVs4Ps(dab, p);
        break;
    case Displays::HistA:
        drawHistograms(dab, p, true);
        break;
    case Displays::HistDMut:
        drawHistograms(dab, p, false);
        break;
    case Displays::DMutVOrA:
        drawDMutVOrA(dab, p);
        break;
    case Displays::ChosenHist:
        drawChosenHistogram(dab, p);
        break;
    case Displays::Region:
        regionPart->draw(dab, p);
        break;
    default:
        break;
    }
}

void FourPs::drawAllMut(DispABase* dab, QStylePainter* p)
{
    DispArea* area = dab->area();
    ChCoord* cc = area->coord();
    cc->applyMargins();
    dab->setXYTitle(tr("Eng.[eV]"), tr("μt"));
    fillWindow(p, cc);

    const int form = normalization();
    const double e0 = number(EdgeE);
    const double ea = e0 + number(PreEEndDE);
    const double eb = e0 + number(PostEStartDE);

    const QList<AMutE*> sets = allMutSpectra();
    double ymin = Empty;
    double ymax = -Empty;
    bool any = false;
    for (const AMutE* s : sets) {
        if (s->points.isEmpty())
            continue;
        s->valueRange(form, ea, eb, ymin, ymax);
        any = true;
    }
    if (!any) {
        cc->showTitles = false;
        return;
    }
    const double d = 0.05 * (ymax - ymin);
    dab->initScale(ea, ymin - d, eb, ymax + d);

    auto x = [cc](double v) {
        return px(cc->toScreenX(v));
    };
    auto y = [cc](double v) {
        return px(cc->toScreenY(v));
    };
    const int left = px(cc->sx0);
    const int right = px(cc->sx1);
    const int bottom = px(cc->sy0);
    const int top = px(cc->sy1);

    p->setPen(AllMutGridColor);
    for (const double v : {0.0, 0.5, 1.0})
        p->drawLine(left, y(v), right, y(v));
    p->setPen(EdgeColor);
    for (const double e : {e0, ea, eb})
        p->drawLine(x(e), bottom, x(e), top);
    for (const AEPoint* point : std::as_const(ePoints)) {
        const int xe = x(number(point->Energy));
        p->setPen(QPen(point->LCFCB->isChecked() ? LcfPointColor : OtherPointColor,
                       point->UseCB->isChecked() ? 3 : 1));
        p->drawLine(xe, bottom, xe, top);
    }

    // Straight segments through the points of s at (X(E'), Y(value(j))).
    auto curve = [&](const AMutE* s, auto value) {
        for (int j = 1; j < s->points.size(); ++j) {
            const double ePrev = s->points.at(j - 1).energy - s->energyShift;
            const double e = s->points.at(j).energy - s->energyShift;
            p->drawLine(x(ePrev), y(value(j - 1)), x(e), y(value(j)));
        }
    };
    for (int i = 0; i < sets.size(); ++i) {
        const AMutE* s = sets.at(i);
        if (!s->valid || !s->visible)
            continue;
        p->setPen(QPen(colors.color(i), i < SpectrumCount ? 2 : 1));
        curve(s, [s, form](int j) { return s->value(form, j); });
    }
    if (lcfSpectrum != nullptr) {
        p->setPen(QPen(LcfFitColor, 3));
        const AMutE* s = lcfSpectrum;
        curve(s, [s](int j) { return s->points.at(j).mu; });
    }

    area->drawFrame(p, true);

    const Legend legend(cc);
    DrawText dt;
    int j = 0;
    for (int i = 0; i < sets.size(); ++i) {
        const AMutE* s = sets.at(i);
        if (!s->valid)
            continue;
        const QRect r = legend.entry(j);
        if (!s->visible)
            p->fillRect(r, HiddenEntryColor);
        p->setPen(colors.color(i));
        dt.drawText(p, r, QFont(), LegendAlignment, 1, s->fileName, -1);
        ++j;
    }
}

void FourPs::mPressedInAllMut(MouseC* m)
{
    const Legend legend(displays->disp(Displays::Muts)->area()->coord());
    int j = 0;
    for (AMutE* s : allMutSpectra()) {
        if (!s->valid)
            continue;
        // Every entry under the pointer toggles.
        if (legend.hit(j, m->pos))
            s->visible = !s->visible;
        ++j;
    }
    displays->update();
}

void FourPs::drawLcfVs4Ps(DispABase* dab, QStylePainter* p)
{
    DispArea* area = dab->area();
    ChCoord* cc = area->coord();
    cc->applyMargins();
    dab->setXYTitle(tr("LCF"), tr("MPs"));
    fillWindow(p, cc);
    if (lcfPoints.isEmpty()) {
        cc->showTitles = false;
        return;
    }

    const double va = refFiles.usedValence(0);
    const double vb = refFiles.usedValence(1);
    dab->initScale(va - 0.2, va - 0.2, vb + 0.2, vb + 0.2);

    auto x = [cc](double v) {
        return px(cc->toScreenX(v));
    };
    auto y = [cc](double v) {
        return px(cc->toScreenY(v));
    };
    p->setPen(GridColor);
    verticalGrid(p, cc, va, vb + 0.05, false, GridStep, px(cc->sy0), px(cc->sy1));
    horizontalGrid(p, cc, va, vb + 0.05, false, GridStep, px(cc->sx0), px(cc->sx1));
    p->setPen(DiagonalColor);
    p->drawLine(x(vb), y(vb), x(va), y(va));

    for (const LcfPoint& point : std::as_const(lcfPoints)) {
        const int xp = x(point.lcfValence);
        const int yp = y(point.fourPsValence);
        p->setPen(colors.color(point.colorIndex));
        ellipse(p, xp - 1, yp - 1, xp, yp);
        ellipse(p, xp - 2, yp - 2, xp + 1, yp + 1);
    }
    const LcfPoint& newest = lcfPoints.last();
    const int xn = x(newest.lcfValence);
    const int yn = y(newest.fourPsValence);
    p->setPen(NewestPointColor);
    ellipse(p, xn - 2, yn - 2, xn + 1, yn + 1);

    area->drawFrame(p, true);
}

void FourPs::drawHistograms(DispABase* dab, QStylePainter* p, bool valence)
{
    const Histgram* whole = valence ? histA : histT;
    const QList<Histgram*>& perRef = valence ? refHistA : refHistT;
    const QLineEdit* fromEdit = valence ? HgAFrom : HgTFrom;
    const QLineEdit* toEdit = valence ? HgATo : HgTTo;
    const bool wholeShown = (valence ? HgValence : HgAmount)->isChecked();
    auto refShown = [this, valence](int n) {
        return valence ? usedRefHistRatio(n) : usedRefHistDMut(n);
    };

    DispArea* area = dab->area();
    ChCoord* cc = area->coord();
    cc->applyMargins();
    dab->setXYTitle(valence ? tr("Valence") : tr("Thick."), tr("Num."));
    fillWindow(p, cc);
    if (whole->bins < 1) {
        cc->showTitles = false;
        return;
    }

    const double xFrom = number(fromEdit);
    const double xTo = number(toEdit);
    // Counts start at 0 at the bottom edge.
    double ymin = wholeShown ? 0.0 : Empty;
    double ymax = wholeShown ? 1.1 * whole->maxCount : -Empty;
    // Entry n of the per-reference lists belongs to the n-th used reference.
    const int refs = std::min<int>(validUsedRefCount(), perRef.size());
    for (int n = 0; n < refs; ++n) {
        if (!refShown(n))
            continue;
        ymin = std::min(ymin, 0.0);
        ymax = std::max(ymax, 1.1 * perRef.at(n)->maxCount);
    }
    if (ymin > 5e299 || ymax < -5e299)
        return; // no histogram shown: the titles stay, nothing else
    dab->initScale(xFrom, ymin, xTo, ymax);

    histogramGrid(p, cc, std::ceil(xFrom), std::floor(xTo), cc->tickStepX(0.1, 20),
                  whole->maxCount);
    for (int n = 0; n < refs; ++n) {
        if (refShown(n))
            histogramBars(p, cc, *perRef.at(n), (n - 1.5) * BarShift, colors.color(n + 1));
    }
    if (wholeShown)
        histogramBars(p, cc, *whole, 0, WholeMapBarColor);

    area->drawFrame(p, true);
}

void FourPs::drawChosenHistogram(DispABase* dab, QStylePainter* p)
{
    DispArea* area = dab->area();
    ChCoord* cc = area->coord();
    cc->applyMargins();
    const QAbstractButton* chosen = otherHistGroup->checkedButton();
    dab->setXYTitle(chosen != nullptr ? chosen->text() : QString(), tr("Num."));
    fillWindow(p, cc);
    const HistogramCounts& h = chosenHistogram();
    if (h.bins < 1) {
        cc->showTitles = false;
        return;
    }
    // Room for the bars of the values below and above the range, as the other histograms.
    dab->initScale(h.from - h.width, 0, h.to + h.width, 1.1 * h.maxCount);
    // Grid lines at round values, in steps of the range's own size.
    const double base = std::pow(10.0, std::floor(std::log10(h.to - h.from)) - 2);
    const double step = cc->tickStepX(base, 20);
    histogramGrid(p, cc, std::ceil(h.from / step) * step, h.to, step, h.maxCount);
    histogramBars(p, cc, h, 0, WholeMapBarColor);

    area->drawFrame(p, true);
}

void FourPs::drawDMutVOrA(DispABase* dab, QStylePainter* p)
{
    DispArea* area = dab->area();
    ChCoord* cc = area->coord();
    cc->applyMargins();
    dab->setXYTitle(tr("Valence"), tr("Thick."));
    fillWindow(p, cc);
    if (resultData.pixelCount() == 0) {
        cc->showTitles = false;
        return;
    }
    dab->initScale(number(HgAFrom), number(HgTFrom), number(HgATo), number(HgTTo));

    // The first two used references, valid or not; 0 without a second one.
    const double va = refFiles.usedValence(0);
    const double vb = refFiles.usedValence(1);
    p->setPen(GridColor);
    verticalGrid(p, cc, va, vb + 0.05, false, GridStep, px(cc->sy0), px(cc->sy1));
    for (int k = 0; k <= 10; ++k) {
        const int yg = px(cc->toScreenY(k * GridStep));
        p->drawLine(px(cc->sx0), yg, px(cc->sx1), yg);
    }

    const bool twoRefs = validUsedRefCount() >= 2;
    p->setPen(DotColor);
    for (qint64 i = 0; i < resultData.pixelCount(); ++i) {
        const double a = resultData.fractionAt(i);
        const double v = twoRefs ? a * va + (1 - a) * vb : 0;
        const int xp = px(cc->toScreenX(v));
        const int yp = px(cc->toScreenY(resultData.amountAt(i)));
        ellipse(p, xp - 1, yp - 1, xp, yp);
    }

    area->drawFrame(p, true);
}

void FourPs::drawMap(QStylePainter* p)
{
    DispArea* area = resultMap->area();
    const ChCoord* cc = area->coord();
    fillWindow(p, cc);
    if (clusters->isShown()) {
        drawClusterMap(p, OutlineColor);
        return;
    }
    const int nx = resultData.width;
    const int ny = resultData.height;
    if (resultData.pixelCount() == 0 || nx < 1 || ny < 1)
        return;
    resultMap->followCells(QSize(nx, ny));
    const int m = selectedMap();
    if (!area->scaleFixed) {
        resultMap->initScale(0, 0, nx, ny);
        if (!applyMapRange())
            autoMapRange(false);
    }
    const MapPainter cells(cc, resultMap->colorBar(), nx, ny,
                           [this, m](qint64 i) { return resultValue(i, m); });
    cells.draw(p, MapWGrid->isChecked(), OutlineColor);
    regionPart->drawOutline(p, cells, nx, ny);
}

void FourPs::drawDMap(QStylePainter* p)
{
    DispArea* area = dataMap->area();
    const ChCoord* cc = area->coord();
    fillWindow(p, cc);
    const AEPoint* point = ePoints.value(shownPoint());
    if (point == nullptr || !point->loaded)
        return;
    const A2DData& map = *alignment->shownMap(shownPoint());
    const int nx = map.width;
    const int ny = map.height;
    if (nx < 1 || ny < 1)
        return;
    dataMap->followCells(QSize(nx, ny));
    if (!area->scaleFixed) {
        // Pixels beyond the points count as -1; the others are walked once each.
        const qint64 pixels = static_cast<qint64>(nx) * ny;
        const qint64 known = std::min<qint64>(pixels, map.pixelCount());
        double lo = std::numeric_limits<double>::infinity();
        double hi = -lo;
        // Pixels without a measurement (NaN) or with an infinite one have no colour to
        // stretch the range to.
        for (qint64 i = 0; i < known; ++i) {
            const double v = map.muT(i);
            if (std::isfinite(v)) {
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
        }
        if (known < pixels) {
            lo = std::min(lo, -1.0);
            hi = std::max(hi, -1.0);
        }
        dataMap->initScale(0, 0, nx, ny);
        if (lo <= hi)
            dataMap->setZRange(lo, hi);
    }
    const MapPainter cells(cc, dataMap->colorBar(), nx, ny,
                           [&map](qint64 i) { return dataValue(map, i); });
    cells.draw(p, MapWGrid->isChecked(), OutlineColor);
    regionPart->drawOutline(p, cells, nx, ny);
}

void FourPs::autoMapRange(bool keepUpper)
{
    double dmin = 0.0;
    double dmax = 0.0;
    // Without a single finite value the range stays as it is.
    if (MapRange::ofValues(resultData, selectedMap(), dmin, dmax)) {
        const cBar* bar = resultMap->colorBar();
        if (keepUpper)
            resultMap->setZRange(std::max(bar->zmin, dmin), std::max(bar->zmax, dmax));
        else
            resultMap->setZRange(dmin, dmax);
    }
    resultMap->area()->scaleFixed = true;
}

void FourPs::dClickedInMap(MouseC* m)
{
    if (resultData.pixelCount() == 0 || m->dClickButton != Qt::LeftButton)
        return;
    const Qt::KeyboardModifiers mods =
        m->dClickModifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (mods == Qt::NoModifier) {
        autoMapRange(false);
    } else if (mods == Qt::ShiftModifier) {
        autoMapRange(true);
    } else if (mods == Qt::ControlModifier) {
        if (!applyMapRange())
            autoMapRange(false);
    }
}

void FourPs::receiveNowPosInMap(double x, double y)
{
    const bool clustered = clusters->isShown();
    if (!clustered && resultData.pixelCount() == 0)
        return;
    const int w = clustered ? clusters->width() : resultData.width;
    const int h = clustered ? clusters->height() : resultData.height;
    const qint64 i = mapIndex(x, y, w, h);
    const double value = clustered ? clusters->label(i) : resultValue(i, selectedMap());
    readOut(resultMap, x, y, w, h, value, stackPoints.isEmpty() ? nullptr : &resultData);
}

void FourPs::receiveNowPosInDMap(double x, double y)
{
    const AEPoint* point = ePoints.value(shownPoint());
    if (point == nullptr || !point->loaded)
        return;
    const A2DData& map = *alignment->shownMap(shownPoint());
    readOut(dataMap, x, y, map.width, map.height,
            dataValue(map, mapIndex(x, y, map.width, map.height)),
            stackPoints.isEmpty() ? nullptr : &map);
}
