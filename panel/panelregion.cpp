/*
 * Turns mouse gestures on the two map panels into a rectangle of cells, keeps the spectrum
 * computed for it, and draws or saves what it keeps. Panel signals reach selecting() and
 * released(), which convert pixels to cells and end in setRegion() or clear(). setRegion() stores
 * the clipped rectangle and calls update(), which fills regionData; draw(), drawOutline() and
 * save() only read that state. The result map is held by reference but the spectrum is a computed
 * copy, so update() has to run again whenever the map changes.
 */
#include "panel/panelregion.h"

#include "calc/outputfiles.h"
#include "calc/resultmap.h"
#include "panel/mappainter.h"
#include "plot/chcoord.h"
#include "plot/dispabase.h"
#include "plot/disparea.h"
#include "plot/dispmbase.h"
#include "plot/mousec.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QStylePainter>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

const QColor RegionOutlineColor(255, 0, 255);
const QColor RegionMeanColor(0, 0, 255);
const QColor RegionFitColor(255, 0, 0);
const int OutlineWidth = 2;   // pixels of the region's outline on the maps
const int MeanMarkRadius = 3; // a mean point is a square of 2·r + 1 pixels
// Cells further out than this are as far outside as it gets; keeps the arithmetic in int.
const double FarCell = 1e9;

int px(double v)
{
    return ChCoord::truncPixel(v);
}

// The region as the user reads it: on the maps of a stack the images' columns and rows (the
// coordinates its maps were given), elsewhere the cells of the map.
PixelRegion shownRegion(const PixelRegion& cells, const ResultMap& result, bool stack)
{
    // Without stored positions there is nothing to translate into, so the cell numbers themselves
    // are shown.
    if (!stack || result.x.empty())
        return cells;
    // Row by row index of a cell: in a map 100 cells wide, cell (3, 2) is 203. The product is
    // taken in 64 bits so that a large map does not overflow int.
    const auto at = [&](int x, int y) {
        return std::int64_t(y) * result.width + x;
    };
    const std::int64_t a = at(cells.x0, cells.y0);
    const std::int64_t b = at(cells.x1, cells.y1);
    // Positions may run against the cell numbers, which would swap the corners, hence the ordering
    // at the end.
    return PixelRegion{int(result.xAt(a)), int(result.yAt(a)), int(result.xAt(b)),
                       int(result.yAt(b))}
        .ordered();
}

int cellOf(double real)
{
    // The negated comparison also catches NaN, which then counts as far outside on the negative
    // side. Converting NaN or a huge value to int would be undefined.
    if (!(std::abs(real) < FarCell))
        return real > 0 ? int(FarCell) : -int(FarCell);
    // Rounds down rather than towards zero: -0.5 becomes cell -1, outside the map, where a plain
    // cast would give cell 0.
    return int(std::floor(real));
}

} // namespace

PanelRegion::PanelRegion(QWidget* window, const ResultMap& result, DispABase* graph,
                         DispMBase* resultPanel, DispMBase* dataPanel)
    : QObject(window)
    , resultData(result)
    , graph(graph)
    , resultMap(resultPanel)
    , dataMap(dataPanel)
{
    saveB = new QPushButton(tr("Save spectrum…"));
    saveB->setToolTip(tr("Writes the region's mean absorbance and the fit at the used "
                         "energy points as a CSV file"));
    graph->addToHeader(saveB);

    // Not modal, as the program's other file dialogs.
    dialog = new QFileDialog(window, Qt::Window);
    dialog->setWindowTitle(tr("zela – Save spectrum"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(tr("CSV files (*.csv)"));
    dialog->setDefaultSuffix(QStringLiteral("csv"));
    // The button only opens the dialog; save() runs once a path has been chosen there.
    connect(saveB, &QPushButton::clicked, dialog, &QFileDialog::show);
    connect(dialog, &QFileDialog::fileSelected, this, &PanelRegion::save);

    for (DispMBase* panel : {resultMap, dataMap}) {
        // A press only arms the click. selecting() disarms it and released() uses it up, so a
        // release without a fresh press selects nothing.
        connect(panel, &DispMBase::mPressed, this, [this] { clickPending = true; });
        connect(panel, &DispMBase::mSelecting, this,
                [this, panel](MouseC* m) { selecting(panel, m); });
        connect(panel, &DispMBase::mReleased, this,
                [this, panel](MouseC* m) { released(panel, m); });
        connect(panel, &DispMBase::escapePressed, this, &PanelRegion::clear);
    }
}

QSize PanelRegion::mapCells(const DispMBase* panel) const
{
    // A missing result gives a default QSize, which isEmpty() reports as empty; the mouse handlers
    // rely on that test.
    if (panel == resultMap)
        return resultData.pixelCount() > 0 ? QSize(resultData.width, resultData.height) : QSize();
    return dataMapCells();
}

QPoint PanelRegion::cellAt(const DispMBase* panel, const QPoint& pos)
{
    // As the pointer read-out finds the cell under the pointer.
    const ChCoord* cc = panel->area()->coord();
    return QPoint(cellOf(cc->toRealX(pos.x())), cellOf(cc->toRealY(pos.y())));
}

void PanelRegion::selecting(DispMBase* panel, MouseC* m)
{
    clickPending = false;
    if (mapCells(panel).isEmpty())
        return;
    // The rectangle is built anew from the press point on every move. It is left unclipped, since
    // a drag may start or go outside the map; drawOutline() clips it for each map it paints.
    const QPoint a = cellAt(panel, m->pressPos);
    const QPoint b = cellAt(panel, m->pos);
    dragRegion = {a.x(), a.y(), b.x(), b.y()};
    dragging = true;
    // The region is held in cells, not pixels, so a drag in one panel shows its outline in both.
    resultMap->update();
    dataMap->update();
}

void PanelRegion::released(DispMBase* panel, MouseC* m)
{
    if (m->releaseButton != Qt::LeftButton)
        return;
    if (dragging) {
        dragging = false;
        // The corners are taken from the mouse positions again instead of from dragRegion, so the
        // release point counts even if no selecting signal came for it.
        const QPoint a = cellAt(panel, m->pressPos);
        const QPoint b = cellAt(panel, m->releasePos);
        setRegion({a.x(), a.y(), b.x(), b.y()});
        return;
    }
    // Only the release of a plain press is a click; that of a double click is not.
    if (!clickPending)
        return;
    clickPending = false;
    // A press that wandered is no click. With a drag distance of 10, a move by (6, 3) still
    // counts, one by (6, 4) does not.
    if ((m->releasePos - m->pressPos).manhattanLength() >= QApplication::startDragDistance())
        return;
    const QSize cells = mapCells(panel);
    if (cells.isEmpty())
        return;
    const QPoint c = cellAt(panel, m->releasePos);
    // Tested against the map that was clicked; setRegion() then clips to the result map, which may
    // have another size. A click beside the cells removes the region.
    if (c.x() >= 0 && c.x() < cells.width() && c.y() >= 0 && c.y() < cells.height())
        setRegion({c.x(), c.y(), c.x(), c.y()});
    else
        clear();
}

void PanelRegion::setRegion(const PixelRegion& region)
{
    dragging = false;
    // The spectrum needs the map of the inputs as they are; it is there unless something
    // changed without a calculation (a map loaded, say).
    if (!currentMap()) {
        clear();
        return;
    }
    // The size is read only after currentMap(), which may have replaced the map's contents.
    PixelRegion cells;
    if (resultData.pixelCount() == 0 ||
        !region.clippedTo(resultData.width, resultData.height, cells)) {
        clear();
        return;
    }
    regionCells = cells;
    // Has to be set before update(), which clears everything when no region is set.
    regionSet = true;
    update(true);
}

void PanelRegion::clear()
{
    // Noted before the flags are reset, so that clearing when nothing is shown costs no repaint.
    // Dropping clickPending as well keeps a press that is still held from selecting a cell on
    // release.
    const bool shown = regionSet || dragging;
    regionSet = false;
    dragging = false;
    clickPending = false;
    regionData = RegionSpectrum();
    if (shown)
        repaint();
}

void PanelRegion::repaint()
{
    graph->update();
    resultMap->update();
    dataMap->update();
}

void PanelRegion::update(bool announce)
{
    PixelRegion cells;
    // Clips again because the map may have shrunk since: columns 8 to 12 on a map now 10 wide
    // become 8 to 9. The trimmed region is what is kept, so it does not grow back with a larger
    // map.
    if (!regionSet || resultData.pixelCount() == 0 ||
        !regionCells.clippedTo(resultData.width, resultData.height, cells)) {
        clear();
        return;
    }
    regionCells = cells;
    regionData = Analysis(input()).regionSpectrum(resultData, regionCells);
    if (announce)
        emit message(
            Analysis::regionLine(shownRegion(regionCells, resultData, imageRows()), regionData));
    // A new spectrum takes its own range.
    graph->clearScale();
    repaint();
}

void PanelRegion::drawOutline(QPainter* p, const MapPainter& cells, int nx, int ny) const
{
    if (!dragging && !regionSet)
        return;
    PixelRegion r;
    // A running drag takes precedence over the set region. Clipping uses the size of the map being
    // painted, and nothing is drawn if the region misses it.
    if (!(dragging ? dragRegion : regionCells).clippedTo(nx, ny, r))
        return;
    const QRect a = cells.cellRect(r.x0, r.y0);
    const QRect b = cells.cellRect(r.x1, r.y1);
    // Cells narrower than a pixel have empty rectangles, but their places still count.
    const int left = std::min(a.x(), b.x());
    // The last pixel is inclusive: cells at x 10 and 30, each 4 wide, give left 10, right 33 and a
    // width of 24. Taking the minimum and maximum of both corners makes it work whichever way the
    // rows or columns run on screen.
    const int right = std::max(a.x() + a.width(), b.x() + b.width()) - 1;
    const int top = std::min(a.y(), b.y());
    const int bottom = std::max(a.y() + a.height(), b.y() + b.height()) - 1;
    if (right < left || bottom < top)
        return;
    const int w = right - left + 1;
    const int h = bottom - top + 1;
    // Keeps the strips inside a region smaller than the outline: one pixel wide, it gets strips of
    // one pixel.
    const int t = std::min({OutlineWidth, w, h});
    p->fillRect(left, top, w, t, RegionOutlineColor);
    p->fillRect(left, bottom - t + 1, w, t, RegionOutlineColor);
    p->fillRect(left, top, t, h, RegionOutlineColor);
    p->fillRect(right - t + 1, top, t, h, RegionOutlineColor);
}

void PanelRegion::draw(DispABase* dab, QStylePainter* p) const
{
    DispArea* area = dab->area();
    ChCoord* cc = area->coord();
    cc->applyMargins();
    dab->setXYTitle(tr("Eng.[eV]"), tr("μt"));
    p->fillRect(0, 0, px(std::abs(cc->sx1 - cc->sx0)), px(std::abs(cc->sy1 - cc->sy0)), Qt::white);
    const RegionSpectrum& s = regionData;
    const std::size_t n = s.energies.size();
    // The fit is drawn only with one value per energy; otherwise the graph shows the mean alone.
    const bool withFit = s.fitted.size() == n;
    double xmin = qInf();
    double xmax = -qInf();
    double ymin = qInf();
    double ymax = -qInf();
    for (std::size_t i = 0; i < n; ++i) {
        xmin = std::min(xmin, s.energies[i]);
        xmax = std::max(xmax, s.energies[i]);
        for (const double y :
             {i < s.mean.size() ? s.mean[i] : qQNaN(), withFit ? s.fitted[i] : qQNaN()}) {
            if (std::isfinite(y)) {
                ymin = std::min(ymin, y);
                ymax = std::max(ymax, y);
            }
        }
    }
    // With no finite value the bounds are still the infinities they started from, so the negated
    // comparisons end the drawing here.
    if (!regionSet || s.pixels == 0 || !(xmin <= xmax) || !(ymin <= ymax)) {
        cc->showTitles = false;
        return;
    }
    // Room around the data: energies from 7100 to 7200 give 5 on each side, a single energy gets
    // 1. A flat curve at 0.5 gets 0.1 above and below, one at 3 gets 0.3.
    const double dx = xmax > xmin ? 0.05 * (xmax - xmin) : 1.0;
    const double dy = ymax > ymin ? 0.1 * (ymax - ymin) : std::max(0.1 * std::abs(ymax), 0.1);
    dab->initScale(xmin - dx, ymin - dy, xmax + dx, ymax + dy);

    auto x = [cc](double v) {
        return px(cc->toScreenX(v));
    };
    auto y = [cc](double v) {
        return px(cc->toScreenY(v));
    };
    if (withFit) {
        // The rows may come in any order of energy; the curve goes along it.
        std::vector<std::size_t> order(n);
        // Sorts indices, not values, because energies and fitted are parallel lists that must stay
        // matched.
        std::iota(order.begin(), order.end(), std::size_t(0));
        std::stable_sort(order.begin(), order.end(), [&s](std::size_t i, std::size_t j) {
            return s.energies[i] < s.energies[j];
        });
        p->setPen(QPen(RegionFitColor, 2));
        // A segment needs both its ends finite, so one missing fit value leaves a gap on both
        // sides of it. Fewer than two points draw no line.
        for (std::size_t k = 1; k < n; ++k) {
            const std::size_t i = order[k - 1];
            const std::size_t j = order[k];
            if (std::isfinite(s.fitted[i]) && std::isfinite(s.fitted[j]))
                p->drawLine(x(s.energies[i]), y(s.fitted[i]), x(s.energies[j]), y(s.fitted[j]));
        }
    }
    // Drawn after the curve so that the marks lie on top of it.
    for (std::size_t i = 0; i < n && i < s.mean.size(); ++i) {
        if (!std::isfinite(s.mean[i]))
            continue;
        p->fillRect(x(s.energies[i]) - MeanMarkRadius, y(s.mean[i]) - MeanMarkRadius,
                    2 * MeanMarkRadius + 1, 2 * MeanMarkRadius + 1, RegionMeanColor);
    }
    area->drawFrame(p, true);
}

void PanelRegion::save(const QString& path)
{
    if (!regionSet || regionData.pixels == 0) {
        emit message(tr("There is no region spectrum to save."));
        return;
    }
    const QString problem = OutputFiles::problem(path);
    if (!problem.isEmpty()) {
        emit error(problem);
        return;
    }
    // The writer below holds a reference to this copy, so it must live until files.save() has
    // returned.
    const RegionSpectrum spectrum = regionData;
    OutputFiles files;
    files.add(path, [&spectrum](QIODevice& out) {
        QTextStream text(&out);
        writeRegionCsv(text, spectrum);
        text.flush();
    });
    // The dialog has asked whether to replace a file that is there.
    QStringList lines;
    if (!files.save(OutputFiles::Replace, lines)) {
        emit messages(lines);
        return;
    }
    emit message(tr("The spectrum is saved as %1.").arg(QFileInfo(path).fileName()));
}
