// Regions of the maps: Control and a drag (or a click on one cell) in the result or data map
// picks cells of the result map; the "Region" graph shows their mean absorbance at the used
// energy points with the fit over it, "Save spectrum…" writes both as CSV.
#include "panel/fourps.h"
#include "panel/panelalignment.h"

#include "calc/outputfiles.h"
#include "data/aepoint.h"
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
#include <QScopedValueRollback>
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
    if (!stack || result.x.empty())
        return cells;
    const auto at = [&](int x, int y) {
        return std::int64_t(y) * result.width + x;
    };
    const std::int64_t a = at(cells.x0, cells.y0);
    const std::int64_t b = at(cells.x1, cells.y1);
    return PixelRegion{int(result.xAt(a)), int(result.yAt(a)), int(result.xAt(b)),
                       int(result.yAt(b))}
        .ordered();
}

int cellOf(double real)
{
    if (!(std::abs(real) < FarCell))
        return real > 0 ? int(FarCell) : -int(FarCell);
    return int(std::floor(real));
}

} // namespace

void FourPs::buildRegion()
{
    DispABase* graph = displays->disp(Displays::Region);
    saveSpectrumB = new QPushButton(tr("Save spectrum…"));
    saveSpectrumB->setToolTip(tr("Writes the region's mean absorbance and the fit at the used "
                                 "energy points as a CSV file"));
    graph->addToHeader(saveSpectrumB);

    // Not modal, as the program's other file dialogs.
    spectrumSaveDialog = new QFileDialog(this, Qt::Window);
    spectrumSaveDialog->setWindowTitle(tr("zela – Save spectrum"));
    spectrumSaveDialog->setAcceptMode(QFileDialog::AcceptSave);
    spectrumSaveDialog->setFileMode(QFileDialog::AnyFile);
    spectrumSaveDialog->setNameFilter(tr("CSV files (*.csv)"));
    spectrumSaveDialog->setDefaultSuffix(QStringLiteral("csv"));
    connect(saveSpectrumB, &QPushButton::clicked, spectrumSaveDialog, &QFileDialog::show);
    connect(spectrumSaveDialog, &QFileDialog::fileSelected, this, &FourPs::saveSpectrum);

    for (DispMBase* panel : {resultMap, dataMap}) {
        connect(panel, &DispMBase::mPressed, this, &FourPs::pressedInMap);
        connect(panel, &DispMBase::mSelecting, this,
                [this, panel](MouseC* m) { selectingInMap(panel, m); });
        connect(panel, &DispMBase::mReleased, this,
                [this, panel](MouseC* m) { releasedInMap(panel, m); });
        connect(panel, &DispMBase::escapePressed, this, &FourPs::clearRegion);
    }
}

QSize FourPs::mapCells(const DispMBase* panel) const
{
    if (panel == resultMap)
        return resultData.pixelCount() > 0 ? QSize(resultData.width, resultData.height) : QSize();
    const AEPoint* point = ePoints.value(shownPoint());
    if (point == nullptr || !point->loaded)
        return QSize();
    const A2DData& map = *alignment->shownMap(shownPoint());
    return QSize(map.width, map.height);
}

QPoint FourPs::cellAt(const DispMBase* panel, const QPoint& pos) const
{
    // As the pointer read-out finds the cell under the pointer.
    const ChCoord* cc = panel->area()->coord();
    return QPoint(cellOf(cc->toRealX(pos.x())), cellOf(cc->toRealY(pos.y())));
}

void FourPs::pressedInMap(MouseC*)
{
    clickPending = true;
}

void FourPs::selectingInMap(DispMBase* panel, MouseC* m)
{
    clickPending = false;
    if (mapCells(panel).isEmpty())
        return;
    const QPoint a = cellAt(panel, m->pressPos);
    const QPoint b = cellAt(panel, m->pos);
    dragRegion = {a.x(), a.y(), b.x(), b.y()};
    selecting = true;
    resultMap->update();
    dataMap->update();
}

void FourPs::releasedInMap(DispMBase* panel, MouseC* m)
{
    if (m->releaseButton != Qt::LeftButton)
        return;
    if (selecting) {
        selecting = false;
        const QPoint a = cellAt(panel, m->pressPos);
        const QPoint b = cellAt(panel, m->releasePos);
        setRegion({a.x(), a.y(), b.x(), b.y()});
        return;
    }
    // Only the release of a plain press is a click; that of a double click is not.
    if (!clickPending)
        return;
    clickPending = false;
    if ((m->releasePos - m->pressPos).manhattanLength() >= QApplication::startDragDistance())
        return;
    const QSize cells = mapCells(panel);
    if (cells.isEmpty())
        return;
    const QPoint c = cellAt(panel, m->releasePos);
    if (c.x() >= 0 && c.x() < cells.width() && c.y() >= 0 && c.y() < cells.height())
        setRegion({c.x(), c.y(), c.x(), c.y()});
    else
        clearRegion();
}

void FourPs::setRegion(const PixelRegion& region)
{
    selecting = false;
    // The spectrum needs the map of the inputs as they are; it is there unless something
    // changed without a calculation (a map loaded, say).
    const QScopedValueRollback<bool> awaited(mapAwaited, true);
    if (runMap(true) == MapOutcome::Refused) {
        clearRegion();
        return;
    }
    PixelRegion cells;
    if (resultData.pixelCount() == 0 ||
        !region.clippedTo(resultData.width, resultData.height, cells)) {
        clearRegion();
        return;
    }
    regionCells = cells;
    regionSet = true;
    updateRegion(true);
}

void FourPs::clearRegion()
{
    const bool shown = regionSet || selecting;
    regionSet = false;
    selecting = false;
    clickPending = false;
    regionData = RegionSpectrum();
    if (!shown)
        return;
    displays->update();
    resultMap->update();
    dataMap->update();
}

void FourPs::updateRegion(bool announce)
{
    PixelRegion cells;
    if (!regionSet || resultData.pixelCount() == 0 ||
        !regionCells.clippedTo(resultData.width, resultData.height, cells)) {
        clearRegion();
        return;
    }
    regionCells = cells;
    const AnalysisInput input = analysisInput();
    regionData = Analysis(input).regionSpectrum(resultData, regionCells);
    if (announce)
        showMessage(Analysis::regionLine(
            shownRegion(regionCells, resultData, !stackPoints.isEmpty()), regionData));
    // A new spectrum takes its own range.
    displays->disp(Displays::Region)->clearScale();
    displays->update();
    resultMap->update();
    dataMap->update();
}

void FourPs::drawRegionOutline(QPainter* p, const MapPainter& cells, int nx, int ny) const
{
    if (!selecting && !regionSet)
        return;
    PixelRegion r;
    if (!(selecting ? dragRegion : regionCells).clippedTo(nx, ny, r))
        return;
    const QRect a = cells.cellRect(r.x0, r.y0);
    const QRect b = cells.cellRect(r.x1, r.y1);
    // Cells narrower than a pixel have empty rectangles, but their places still count.
    const int left = std::min(a.x(), b.x());
    const int right = std::max(a.x() + a.width(), b.x() + b.width()) - 1;
    const int top = std::min(a.y(), b.y());
    const int bottom = std::max(a.y() + a.height(), b.y() + b.height()) - 1;
    if (right < left || bottom < top)
        return;
    const int w = right - left + 1;
    const int h = bottom - top + 1;
    const int t = std::min({OutlineWidth, w, h});
    p->fillRect(left, top, w, t, RegionOutlineColor);
    p->fillRect(left, bottom - t + 1, w, t, RegionOutlineColor);
    p->fillRect(left, top, t, h, RegionOutlineColor);
    p->fillRect(right - t + 1, top, t, h, RegionOutlineColor);
}

void FourPs::drawRegion(DispABase* dab, QStylePainter* p)
{
    DispArea* area = dab->area();
    ChCoord* cc = area->coord();
    cc->applyMargins();
    dab->setXYTitle(tr("Eng.[eV]"), tr("μt"));
    p->fillRect(0, 0, px(std::abs(cc->sx1 - cc->sx0)), px(std::abs(cc->sy1 - cc->sy0)), Qt::white);
    const RegionSpectrum& s = regionData;
    const std::size_t n = s.energies.size();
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
    if (!regionSet || s.pixels == 0 || !(xmin <= xmax) || !(ymin <= ymax)) {
        cc->showTitles = false;
        return;
    }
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
        std::iota(order.begin(), order.end(), std::size_t(0));
        std::stable_sort(order.begin(), order.end(), [&s](std::size_t i, std::size_t j) {
            return s.energies[i] < s.energies[j];
        });
        p->setPen(QPen(RegionFitColor, 2));
        for (std::size_t k = 1; k < n; ++k) {
            const std::size_t i = order[k - 1];
            const std::size_t j = order[k];
            if (std::isfinite(s.fitted[i]) && std::isfinite(s.fitted[j]))
                p->drawLine(x(s.energies[i]), y(s.fitted[i]), x(s.energies[j]), y(s.fitted[j]));
        }
    }
    for (std::size_t i = 0; i < n && i < s.mean.size(); ++i) {
        if (!std::isfinite(s.mean[i]))
            continue;
        p->fillRect(x(s.energies[i]) - MeanMarkRadius, y(s.mean[i]) - MeanMarkRadius,
                    2 * MeanMarkRadius + 1, 2 * MeanMarkRadius + 1, RegionMeanColor);
    }
    area->drawFrame(p, true);
}

void FourPs::saveSpectrum(const QString& path)
{
    if (!regionSet || regionData.pixels == 0) {
        showMessage(tr("There is no region spectrum to save."));
        return;
    }
    const QString problem = OutputFiles::problem(path);
    if (!problem.isEmpty()) {
        showError(problem);
        return;
    }
    const RegionSpectrum spectrum = regionData;
    OutputFiles files;
    files.add(path, [&spectrum](QIODevice& out) {
        QTextStream text(&out);
        writeRegionCsv(text, spectrum);
        text.flush();
    });
    // The dialog has asked whether to replace a file that is there.
    QStringList messages;
    if (!files.save(OutputFiles::Replace, messages)) {
        showMessages(messages);
        return;
    }
    showMessage(tr("The spectrum is saved as %1.").arg(QFileInfo(path).fileName()));
}
