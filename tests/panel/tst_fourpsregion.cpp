// The quality maps, the mask and the regions of the maps, through the real panel and its
// windows: buttons clicked, fields typed, Control-drags, clicks and Escape in the map panels,
// and what the maps, the "Region" graph, the message box and the written files then show.
#include "calc/analysis.h"
#include "calc/maphistogram.h"
#include "calc/neqfit.h"
#include "data/aepoint.h"
#include "data/amute.h"
#include "panel/fourps.h"
#include "plot/cbar.h"
#include "plot/chcoord.h"
#include "plot/dispabase.h"
#include "plot/disparea.h"
#include "plot/displays.h"
#include "plot/dispmbase.h"
#include "selectors/afileselect.h"
#include "selectors/areffile.h"
#include "selectors/axafsfileselect.h"
#include "stack/colortable.h"

#include "tests/calc/panelfixture.h"
#include "tests/useractions.h"

#include <QApplication>
#include <QComboBox>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <functional>
#include <vector>

namespace {

using fixture::Panel;
using UserActions::click;
using UserActions::typeInto;

const QColor Outline(255, 0, 255); // the region's outline on the maps
const QColor MeanBlue(0, 0, 255);  // the region's mean absorbances
const QColor FitRed(255, 0, 0);    // the fit over them
const QColor Masked(ColorTable::Masked.r, ColorTable::Masked.g, ColorTable::Masked.b);

// The stack of the fixture: MapW × MapH pixels at seven energies, each pixel an exact mix of
// the two references with a linear background, so that the fit over any region is exact.
const int MapW = 8;
const int MapH = 6;
const double Energies[] = {8313, 8381, 8390, 8404.5, 8460, 8475, 8520};
const int Points = 7;

double share0(int x, int y)
{
    return 0.2 + 0.05 * x + 0.01 * y;
}

double share1(int x, int y)
{
    return 0.1 + 0.12 * y + 0.005 * x;
}

double mut0(int x, int)
{
    return 0.02 + 0.001 * x;
}

const double Slope = 0.0001; // of the linear background, per eV

// The panel loaded with two references (valences 2 and 3), the stack, the non-equivalent
// method with the linear background, and the map calculated.
struct Loaded
{
    Loaded()
    {
        panel.loadReference(dir, 0, 1.0);
        panel.loadReference(dir, 1, 2.0);
        panel.setValences(2, 3);
        panel.nonEquivalent(true);
        panel.usePoints(Points);
        for (int i = 0; i < Points; ++i) {
            const double e = Energies[i];
            panel.loadMap(i,
                          fixture::writeMap(dir, QStringLiteral("stack%1.dat").arg(i), MapW, MapH,
                                            e, [this, e](int x, int y) { return mut(x, y, e); }));
        }
        messages = panel.calcMap();
    }

    // The absorbance written into the map of energy e at pixel (x, y).
    double mut(int x, int y, double e) const
    {
        const double r0 = panel->spectrum(0)->valueAt(MuSubPre, e);
        const double r1 = panel->spectrum(1)->valueAt(MuSubPre, e);
        return share0(x, y) * r0 + share1(x, y) * r1 + mut0(x, y) + Slope * e;
    }
    // The amount (Total-dMut) of pixel (x, y): the references' edge jumps in it.
    double amount(int x, int y) const
    {
        return share0(x, y) * panel->spectrum(0)->edgeJump() +
               share1(x, y) * panel->spectrum(1)->edgeJump();
    }
    double valence(int x, int y) const
    {
        const double a0 = share0(x, y) * panel->spectrum(0)->edgeJump();
        const double a1 = share1(x, y) * panel->spectrum(1)->edgeJump();
        return (2 * a0 + 3 * a1) / (a0 + a1);
    }
    // The mean absorbance over the cells x0 … x1, y0 … y1 at point k.
    double regionMean(int x0, int y0, int x1, int y1, int k) const
    {
        double sum = 0;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x)
                sum += mut(x, y, Energies[k]);
        }
        return sum / ((x1 - x0 + 1) * (y1 - y0 + 1));
    }

    QTemporaryDir dir;
    Panel panel;
    QStringList messages;
};

// Shows a top-level window and waits until it stays where the window system put it.
bool showWindow(QWidget* w)
{
    w->show();
    if (!QTest::qWaitForWindowExposed(w))
        return false;
    QPoint origin;
    for (int stable = 0, i = 0; stable < 3 && i < 100; i++) {
        const QPoint now = w->mapToGlobal(QPoint(0, 0));
        stable = now == origin ? stable + 1 : 0;
        origin = now;
        QTest::qWait(5);
    }
    return true;
}

QImage paint(QWidget* area)
{
    return area->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

bool same(QRgb pixel, const QColor& c)
{
    return (pixel & 0xffffff) == (c.rgb() & 0xffffff);
}

int count(const QImage& img, const QRect& r, const QColor& c)
{
    int n = 0;
    const QRect box = r.intersected(img.rect());
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x)
            n += same(img.pixel(x, y), c) ? 1 : 0;
    }
    return n;
}

int px(double v)
{
    return ChCoord::truncPixel(v);
}

QPoint cellCentre(const ChCoord* cc, int c, int r)
{
    return QPoint(px(cc->toScreenX(c + 0.5)), px(cc->toScreenY(r + 0.5)));
}

// The pixels cells x0 … x1, y0 … y1 cover (rows grow upward).
QRect cellsRect(const ChCoord* cc, int x0, int y0, int x1, int y1)
{
    return QRect(QPoint(px(cc->toScreenX(x0)), px(cc->toScreenY(y1 + 1))),
                 QPoint(px(cc->toScreenX(x1 + 1)) - 1, px(cc->toScreenY(y0)) - 1));
}

void wheel(QWidget* w, int steps)
{
    const QPointF at = w->rect().center();
    for (int i = 0; i < std::abs(steps); ++i) {
        QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, steps < 0 ? -120 : 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &e);
    }
}

void controlDrag(QWidget* w, const QPoint& from, const QPoint& to)
{
    QTest::mousePress(w, Qt::LeftButton, Qt::ControlModifier, from);
    QTest::mouseMove(w, (from + to) / 2);
    QTest::mouseMove(w, to);
    QTest::mouseRelease(w, Qt::LeftButton, Qt::ControlModifier, to);
}

DispABase* regionGraph(const Panel& panel)
{
    return panel->displaySet()->disp(Displays::Region);
}

// The graph window at a size the points stand apart in.
bool showGraphs(const Panel& panel)
{
    panel->displaySet()->resize(1285, 853);
    return showWindow(panel->displaySet());
}

// Whether the Region graph shows a mean point at every (energy, means[k]) and the fit's line
// halfway between neighbouring points.
void checkRegionGraph(const Panel& panel, const std::vector<double>& means)
{
    DispArea* area = regionGraph(panel)->area();
    const QImage img = paint(area);
    const ChCoord* cc = area->coord();
    std::vector<QPoint> at;
    for (int k = 0; k < Points; ++k) {
        at.emplace_back(px(cc->toScreenX(Energies[k])), px(cc->toScreenY(means[k])));
        QVERIFY2(img.rect().contains(at.back()), qPrintable(QString::number(k)));
        QVERIFY2(same(img.pixel(at.back()), MeanBlue), qPrintable(QString::number(k)));
    }
    for (int k = 1; k < Points; ++k) {
        const QPoint mid = (at[k - 1] + at[k]) / 2;
        if ((at[k] - at[k - 1]).manhattanLength() < 20)
            continue; // the squares of the points cover the middle
        QVERIFY2(count(img, QRect(mid - QPoint(2, 2), QSize(5, 5)), FitRed) > 0,
                 qPrintable(QString::number(k)));
    }
}

QStringList fileLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// A non-equivalent result of nx × ny pixels with all maps: map m of pixel (c, r) is
// pattern(c, r, m).
double pattern(int c, int r, int m)
{
    return -0.4 + 0.01 * m + 0.13 * c + 0.29 * r - 0.0013 * c * r;
}

void setPatternResult(FourPs* p, int nx, int ny)
{
    ResultMap& d = p->results();
    d.clear();
    d.valid = true;
    d.resize(nx, ny, true, false, (1u << ResultMap::QualityCount) - 1); // every quality map
    qint64 i = 0;
    for (int r = 0; r < ny; ++r) {
        for (int c = 0; c < nx; ++c, ++i) {
            for (int m = 0; m < ResultMap::ValueCount; ++m)
                d.values[m][i] = pattern(c, r, m);
            for (int m = ResultMap::ValueCount; m < ResultMap::MapCount; ++m)
                d.quality[m - ResultMap::ValueCount][i] = pattern(c, r, m);
        }
    }
}

struct QualityRow
{
    QRadioButton* map;
    QCheckBox* record;
    QRadioButton* histogram;
};

QualityRow qualityRow(const Panel& panel, int m)
{
    FourPs* p = panel.get();
    switch (m) {
    case ResultMap::ResidualMap:
        return {p->MapResidual, p->RecResidual, p->HgResidual};
    case ResultMap::RFactorMap:
        return {p->MapRFactor, p->RecRFactor, p->HgRFactor};
    case ResultMap::ValenceSigmaMap:
        return {p->MapValenceSigma, p->RecValenceSigma, p->HgValenceSigma};
    default:
        return {p->MapE50, p->RecE50, p->HgE50};
    }
}

const QColor HistBar(200, 255, 200); // the bars of the chosen histogram

DispABase* chosenGraph(const Panel& panel)
{
    return panel->displaySet()->disp(Displays::ChosenHist);
}

// Map m of the panel's result counted by hand into MapHistogram::Bins bins whose centres run
// from the smallest to the largest finite value; the number of finite values in total.
std::vector<int> directCounts(const FourPs* p, int m, int& finite)
{
    const ResultMap& r = p->results();
    double lo = INFINITY;
    double hi = -INFINITY;
    finite = 0;
    for (qint64 i = 0; i < r.pixelCount(); ++i) {
        const double v = r.value(i, m);
        if (std::isfinite(v)) {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
            ++finite;
        }
    }
    std::vector<int> counts(MapHistogram::Bins, 0);
    const double step = (hi - lo) / (MapHistogram::Bins - 1);
    for (qint64 i = 0; i < r.pixelCount(); ++i) {
        const double v = r.value(i, m);
        if (std::isfinite(v))
            ++counts[std::size_t(std::floor((v - lo) / step + 0.5))];
    }
    return counts;
}

// Whether the graph shows a bar of the height of counts[k] over each bin k: bar-coloured
// halfway up a filled bin, and nothing of a bar at half the height of the fullest in an empty
// one.
void checkBars(const Panel& panel, const std::vector<int>& counts)
{
    DispArea* area = chosenGraph(panel)->area();
    const QImage img = paint(area);
    QVERIFY(count(img, img.rect(), HistBar) > 0);
    const HistogramCounts& h = panel->chosenHistogram();
    const ChCoord* cc = area->coord();
    const int most = *std::max_element(counts.begin(), counts.end());
    for (int k = 0; k < int(counts.size()); ++k) {
        const int x = px(cc->toScreenX(h.from + (k + 0.5) * h.width));
        const double height =
            counts[std::size_t(k)] > 0 ? counts[std::size_t(k)] / 2.0 : most / 2.0;
        const QPoint at(x, px(cc->toScreenY(height)));
        QVERIFY2(same(img.pixel(at), HistBar) == (counts[std::size_t(k)] > 0),
                 qPrintable(QStringLiteral("bin %1").arg(k)));
    }
}

} // namespace

class TestFourPsRegion : public QObject
{
    Q_OBJECT

private slots:
    void qualityMaps_data();
    void qualityMaps();
    void qualityMapsRecorded();
    void maskInput_data();
    void maskInput();
    void maskedCellsGrey();
    void regionDrag_data();
    void regionDrag();
    void pixelClick();
    void saveSpectrum();
    void chosenHistogram();
    void chosenHistogramEmpty_data();
    void chosenHistogramEmpty();
    void lcfMapMethod_data();
    void lcfMapMethod();
    void fitShiftButton();
};

void TestFourPsRegion::qualityMaps_data()
{
    QTest::addColumn<int>("map");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("tip");

    QTest::newRow("Residual")
        << int(ResultMap::ResidualMap) << "Residual"
        << "Root mean square of the fit residuals over the used energy points";
    QTest::newRow("R-factor") << int(ResultMap::RFactorMap) << "R-factor"
                              << "Σ(y − ŷ)² / Σ y² over the used energy points";
    QTest::newRow("Valence-sigma") << int(ResultMap::ValenceSigmaMap) << "Valence-sigma"
                                   << "Standard error of the valence from the fit's covariance";
    QTest::newRow("E50") << int(ResultMap::E50Map) << "E50"
                         << "Energy where the absorbance, scaled between its lowest and highest "
                            "used point, first crosses one half";
}

// Each quality map has its "Map", "Record" and histogram button in the row of its own; the
// result map shows the chosen one.
void TestFourPsRegion::qualityMaps()
{
    QFETCH(int, map);
    QFETCH(QString, name);
    QFETCH(QString, tip);

    Panel panel;
    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
    const QualityRow row = qualityRow(panel, map);
    QCOMPARE(FourPs::mapName(map), name);
    for (QAbstractButton* b :
         std::initializer_list<QAbstractButton*>{row.map, row.record, row.histogram}) {
        QCOMPARE(b->text(), name);
        QCOMPARE(b->parentWidget(), panel->QualityFrame);
        QCOMPARE(b->toolTip(), tip);
    }

    click(row.map);
    QCOMPARE(panel->selectedMap(), map);
    QVERIFY(!panel->MapValence->isChecked());
    QVERIFY(!panel->isRecorded(map));
    click(row.record);
    QVERIFY(panel->isRecorded(map));
    // One histogram choice across both rows.
    QVERIFY(panel->HgMut0->isChecked());
    click(row.histogram);
    QVERIFY(row.histogram->isChecked());
    QVERIFY(!panel->HgMut0->isChecked());
    click(panel->HgC1);
    QVERIFY(!row.histogram->isChecked());

    // The pointer moves over the map window alone.
    panel->hide();
    const int nx = 5;
    const int ny = 4;
    setPatternResult(panel.get(), nx, ny);
    DispMBase* shown = panel->resultMapPanel();
    QVERIFY(showWindow(shown));
    DispArea* area = shown->area();
    const QImage img = paint(area);
    const cBar* bar = shown->colorBar();
    // No fixed range for a quality map: its values span the bar.
    QCOMPARE(bar->zmin, pattern(0, 0, map));
    QCOMPARE(bar->zmax, pattern(nx - 1, ny - 1, map));
    const ChCoord* cc = area->coord();
    for (int r = 0; r < ny; ++r) {
        for (int c = 0; c < nx; ++c)
            QCOMPARE(img.pixel(cellCentre(cc, c, r)), bar->colorAt(pattern(c, r, map))->rgb());
    }
    QTest::mouseMove(area, area->rect().center());
    QTest::mouseMove(area, cellCentre(cc, 3, 2));
    QCOMPARE(shown->val()->text(), QString::number(pattern(3, 2, map), 'g', 6));
}

// The boxes of "Record" put the quality maps into the result file "Write" writes.
void TestFourPsRegion::qualityMapsRecorded()
{
    QTemporaryDir dir;
    Panel panel;
    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
    click(panel->RecValence);
    for (int m = ResultMap::ValueCount; m < ResultMap::MapCount; ++m)
        click(qualityRow(panel, m).record);
    // No reference is loaded: the calculation of "Write" stops and this result stays.
    setPatternResult(panel.get(), 3, 2);
    const QString path = dir.filePath(QStringLiteral("res.dat"));
    emit panel->SaveFSelect->fileDialog()->fileSelected(path);
    click(panel->WriteB);

    const QStringList lines = fileLines(path);
    QCOMPARE(lines.size(), 1 + 1 + 1 + 2 * (3 + 1));
    QCOMPARE(lines.at(2), QStringLiteral("# x y Total-dMut Residual R-factor Valence-sigma E50"));
    const int columns[] = {ResultMap::ValueCount - 1, ResultMap::ResidualMap, ResultMap::RFactorMap,
                           ResultMap::ValenceSigmaMap, ResultMap::E50Map};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            const QStringList fields =
                lines.at(3 + y * 4 + x).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            QCOMPARE(fields.size(), 2 + 5);
            QCOMPARE(fields.at(0).toDouble(), double(x));
            QCOMPARE(fields.at(1).toDouble(), double(y));
            for (int k = 0; k < 5; ++k)
                QVERIFY2(std::abs(fields.at(2 + k).toDouble() - pattern(x, y, columns[k])) < 1e-6,
                         qPrintable(lines.at(3 + y * 4 + x)));
        }
    }
}

void TestFourPsRegion::maskInput_data()
{
    QTest::addColumn<bool>("tick");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("rfactor");
    QTest::addColumn<double>("amountBelow");
    QTest::addColumn<double>("rfactorAbove");

    const double off = qQNaN();
    QTest::newRow("not ticked, empty") << false << ""
                                       << "" << off << off;
    QTest::newRow("ticked, empty: both off") << true << ""
                                             << "" << off << off;
    QTest::newRow("amount only") << true << "0.25"
                                 << "" << 0.25 << off;
    QTest::newRow("R-factor only") << true << ""
                                   << " 1e-3 " << off << 0.001;
    QTest::newRow("both") << true << "0.5"
                          << "0.02" << 0.5 << 0.02;
    QTest::newRow("not a number is off") << true << "abc"
                                         << "0.1x" << off << off;
    QTest::newRow("typed but not ticked") << false << "0.5"
                                          << "0.02" << 0.5 << 0.02;
}

// The "Mask" row as the calculation's input.
void TestFourPsRegion::maskInput()
{
    QFETCH(bool, tick);
    QFETCH(QString, amount);
    QFETCH(QString, rfactor);
    QFETCH(double, amountBelow);
    QFETCH(double, rfactorAbove);

    Panel panel;
    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
    QVERIFY(!panel->MaskCB->isChecked());
    QVERIFY(panel->MaskAmountBelow->text().isEmpty());
    if (tick)
        click(panel->MaskCB);
    typeInto(panel->MaskAmountBelow, amount);
    typeInto(panel->MaskRFactorAbove, rfactor);
    const MaskInput mask = panel->analysisInput().mask;
    QCOMPARE(mask.enabled, tick);
    auto sameThreshold = [](double got, double want) {
        return std::isnan(want) ? std::isnan(got) : got == want;
    };
    QVERIFY2(sameThreshold(mask.amountBelow, amountBelow),
             qPrintable(QString::number(mask.amountBelow)));
    QVERIFY2(sameThreshold(mask.rfactorAbove, rfactorAbove),
             qPrintable(QString::number(mask.rfactorAbove)));
}

// Cells the mask leaves out are grey in the result map, in a grey no colour table holds, and
// are left out of the automatic colour range.
void TestFourPsRegion::maskedCellsGrey()
{
    Loaded f;
    Panel& panel = f.panel;
    QCOMPARE(f.messages, QStringList());
    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
    click(panel->MapAmount);
    DispMBase* map = panel->resultMapPanel();
    QVERIFY(showWindow(map));
    DispArea* area = map->area();
    paint(area);
    const ChCoord* cc = area->coord();
    // Without the mask no cell is grey.
    QCOMPARE(count(paint(area), area->rect(), Masked), 0);

    // The amount grows with the row; the threshold lies between rows 2 and 3 of column 0.
    const double threshold = (f.amount(0, 2) + f.amount(0, 3)) / 2;
    int below = 0;
    double lowest = qInf();
    double highest = -qInf();
    for (int y = 0; y < MapH; ++y) {
        for (int x = 0; x < MapW; ++x) {
            if (f.amount(x, y) < threshold) {
                ++below;
                continue;
            }
            lowest = std::min(lowest, f.amount(x, y));
            highest = std::max(highest, f.amount(x, y));
        }
    }
    QVERIFY(below > 0 && below < MapW * MapH);
    const QString typed = QString::number(threshold, 'g', 10);
    typeInto(panel->MaskAmountBelow, typed);
    // While the mask is off its fields change no map.
    const int computed = panel->computedMaps();
    typeInto(panel->MaskAmountBelow, QStringLiteral("100"));
    typeInto(panel->MaskAmountBelow, typed);
    QCOMPARE(panel->computedMaps(), computed);
    const QStringList said = panel.newMessages([&] { click(panel->MaskCB); });
    QCOMPARE(panel->computedMaps(), computed + 1);
    // The map's line; the target and LCF say their own.
    QCOMPARE(said.filter(QStringLiteral("masked")),
             QStringList{QStringLiteral("%1 pixels masked").arg(below)});

    // The automatic range of a double click: the cells left in the map.
    UserActions::doubleClick(area, area->rect().center());
    QVERIFY(std::abs(map->colorBar()->zmin - lowest) < 1e-9);
    QVERIFY(std::abs(map->colorBar()->zmax - highest) < 1e-9);

    for (int type = 0; type < cBar::CBarTypes; ++type) {
        map->colorBar()->setType(type);
        const cBar* bar = map->colorBar();
        const Rgb mk = ColorTable::maskedOf(type);
        const QColor Masked(mk.r, mk.g, mk.b);
        QCOMPARE(bar->maskedColor, Masked);
        for (const QColor* entry : bar->table)
            QVERIFY2(*entry != Masked, qPrintable(QStringLiteral("table %1").arg(type)));
        QVERIFY(bar->aboveColor != Masked && bar->belowColor != Masked);
        const QImage img = paint(area);
        for (int y = 0; y < MapH; ++y) {
            for (int x = 0; x < MapW; ++x) {
                const QRgb shown = img.pixel(cellCentre(cc, x, y));
                const QString cell = QStringLiteral("%1 %2").arg(x).arg(y);
                if (f.amount(x, y) < threshold) {
                    QVERIFY2(same(shown, Masked), qPrintable(cell));
                    continue;
                }
                // The fit's amount, within its rounding of the one written into the maps.
                const double v = panel->results().value(x + MapW * y, ResultMap::ValueCount - 1);
                QVERIFY2(std::abs(v - f.amount(x, y)) < 1e-9, qPrintable(cell));
                QVERIFY2(shown == bar->colorAt(v)->rgb() && !same(shown, Masked), qPrintable(cell));
            }
        }
    }

    // Unticked, every cell has its colour again.
    click(panel->MaskCB);
    QCOMPARE(count(paint(area), area->rect(), map->colorBar()->maskedColor), 0);
}

void TestFourPsRegion::regionDrag_data()
{
    QTest::addColumn<bool>("inResultMap");

    QTest::newRow("in the result map") << true;
    QTest::newRow("in the data map") << false;
}

// Control and a drag over cells draw the region; its spectrum goes into the Region graph and
// its line into the message box; Escape clears it.
void TestFourPsRegion::regionDrag()
{
    QFETCH(bool, inResultMap);

    Loaded f;
    Panel& panel = f.panel;
    QVERIFY(showGraphs(panel));
    DispMBase* map = inResultMap ? panel->resultMapPanel() : panel->dataMapPanel();
    DispMBase* other = inResultMap ? panel->dataMapPanel() : panel->resultMapPanel();
    QVERIFY(showWindow(other));
    QVERIFY(showWindow(map));
    DispArea* area = map->area();
    paint(area);
    paint(other->area());
    const ChCoord* cc = area->coord();
    // An empty Region graph: no region yet.
    QCOMPARE(count(paint(regionGraph(panel)->area()), regionGraph(panel)->area()->rect(), MeanBlue),
             0);

    // From cell (5, 4) to cell (2, 1): the corners in any order.
    const QRect box = cellsRect(cc, 2, 1, 5, 4);
    QTest::mousePress(area, Qt::LeftButton, Qt::ControlModifier, cellCentre(cc, 5, 4));
    QTest::mouseMove(area, cellCentre(cc, 3, 2));
    QTest::mouseMove(area, cellCentre(cc, 2, 1));
    // The outline follows the drag: it lies on the border pixels of the cells.
    {
        const QImage img = paint(area);
        const int midY = box.center().y();
        QVERIFY(same(img.pixel(box.left(), midY), Outline));
        QVERIFY(same(img.pixel(box.left() + 1, midY), Outline));
        QVERIFY(!same(img.pixel(box.left() + 2, midY), Outline));
        QVERIFY(!same(img.pixel(box.left() - 1, midY), Outline));
        QVERIFY(same(img.pixel(box.right(), midY), Outline));
        QVERIFY(same(img.pixel(box.center().x(), box.top()), Outline));
        QVERIFY(same(img.pixel(box.center().x(), box.bottom()), Outline));
        QVERIFY(!same(img.pixel(box.center()), Outline));
    }
    QVERIFY(!panel->hasRegion());
    const QStringList said = panel.newMessages([&] {
        QTest::mouseRelease(area, Qt::LeftButton, Qt::ControlModifier, cellCentre(cc, 2, 1));
    });

    QVERIFY(panel->hasRegion());
    const PixelRegion r = panel->region();
    QCOMPARE(QRect(QPoint(r.x0, r.y0), QPoint(r.x1, r.y1)), QRect(QPoint(2, 1), QPoint(5, 4)));
    const RegionSpectrum& s = panel->regionResult();
    const int cells = 4 * 4;
    QCOMPARE(s.pixels, cells);
    QCOMPARE(said, QStringList{Analysis::regionLine(r, s)});
    QVERIFY(said.first().contains(QStringLiteral("16 pixels")));
    QCOMPARE(int(s.energies.size()), Points);
    QCOMPARE(int(s.mean.size()), Points);
    QCOMPARE(int(s.fitted.size()), Points);
    std::vector<double> means;
    for (int k = 0; k < Points; ++k) {
        means.push_back(f.regionMean(2, 1, 5, 4, k));
        QCOMPARE(s.energies[k], Energies[k]);
        QVERIFY2(std::abs(s.mean[k] - means[k]) < 1e-12, qPrintable(QString::number(k)));
        // The data are an exact mix of the references and the background.
        QVERIFY2(std::abs(s.fitted[k] - means[k]) < 1e-9, qPrintable(QString::number(k)));
    }
    double sum = 0;
    for (int y = 1; y <= 4; ++y) {
        for (int x = 2; x <= 5; ++x)
            sum += f.valence(x, y);
    }
    QVERIFY(std::abs(s.valenceMean - sum / cells) < 1e-9);
    checkRegionGraph(panel, means);
    if (QTest::currentTestFailed())
        return;

    // Both maps show the region.
    for (DispMBase* m : {map, other}) {
        const QImage img = paint(m->area());
        const QRect b = cellsRect(m->area()->coord(), 2, 1, 5, 4);
        QVERIFY(same(img.pixel(b.left(), b.center().y()), Outline));
        QVERIFY(same(img.pixel(b.right() - 1, b.center().y()), Outline));
    }

    // Escape clears the region everywhere.
    QTest::keyClick(area, Qt::Key_Escape);
    QVERIFY(!panel->hasRegion());
    QCOMPARE(panel->regionResult().pixels, 0);
    for (DispMBase* m : {map, other})
        QCOMPARE(count(paint(m->area()), m->area()->rect(), Outline), 0);
    QCOMPARE(count(paint(regionGraph(panel)->area()), regionGraph(panel)->area()->rect(), MeanBlue),
             0);
}

// A click on a cell shows that pixel's spectrum; a click beside the map clears it.
void TestFourPsRegion::pixelClick()
{
    Loaded f;
    Panel& panel = f.panel;
    QVERIFY(showGraphs(panel));
    DispMBase* map = panel->resultMapPanel();
    QVERIFY(showWindow(map));
    DispArea* area = map->area();
    paint(area);
    const QStringList said = panel.newMessages([&] {
        QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier, cellCentre(area->coord(), 6, 3));
    });
    QVERIFY(panel->hasRegion());
    const PixelRegion r = panel->region();
    QCOMPARE(QRect(QPoint(r.x0, r.y0), QPoint(r.x1, r.y1)), QRect(6, 3, 1, 1));
    const RegionSpectrum& s = panel->regionResult();
    QCOMPARE(s.pixels, 1);
    QCOMPARE(said, QStringList{Analysis::regionLine(r, s)});
    std::vector<double> means;
    for (int k = 0; k < Points; ++k) {
        means.push_back(f.mut(6, 3, Energies[k]));
        QVERIFY(std::abs(s.mean[k] - means[k]) < 1e-12);
    }
    QVERIFY(std::abs(s.valenceMean - f.valence(6, 3)) < 1e-9);
    QVERIFY(std::abs(s.amountMean - f.amount(6, 3)) < 1e-9);
    checkRegionGraph(panel, means);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(count(paint(area), cellsRect(area->coord(), 6, 3, 6, 3), Outline) > 0);

    // A drag without Control is no click.
    QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, cellCentre(area->coord(), 1, 1));
    QTest::mouseMove(area, cellCentre(area->coord(), 4, 4));
    QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, cellCentre(area->coord(), 4, 4));
    QCOMPARE(panel->region().x0, 6);

    // Zoomed out, the window has margins beside the map: a click there clears the region.
    QTest::mouseMove(area, area->rect().center());
    wheel(area, -3);
    paint(area);
    const ChCoord* cc = area->coord();
    const QPoint beside(px(cc->toScreenX(0)) - 3, px(cc->toScreenY(MapH / 2.0)));
    QVERIFY(beside.x() > 0);
    QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier, beside);
    QVERIFY(!panel->hasRegion());
    QCOMPARE(count(paint(area), area->rect(), Outline), 0);
}

// "Save spectrum…" writes the region's spectrum as CSV: the used energies in row order, the
// mean absorbance and the fit.
void TestFourPsRegion::saveSpectrum()
{
    Loaded f;
    Panel& panel = f.panel;
    QVERIFY(showGraphs(panel));
    QPushButton* save = panel->saveSpectrumButton();
    QCOMPARE(save->text(), QStringLiteral("Save spectrum…"));
    QVERIFY(regionGraph(panel)->isAncestorOf(save));
    QFileDialog* dialog = panel->spectrumDialog();
    QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
    click(save);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    dialog->reject();

    // Without a region nothing is written.
    const QString none = f.dir.filePath(QStringLiteral("none.csv"));
    QCOMPARE(panel.newMessages([&] { emit dialog->fileSelected(none); }),
             QStringList{QStringLiteral("There is no region spectrum to save.")});
    QVERIFY(!QFile::exists(none));

    DispMBase* map = panel->resultMapPanel();
    QVERIFY(showWindow(map));
    DispArea* area = map->area();
    paint(area);
    controlDrag(area, cellCentre(area->coord(), 0, 0), cellCentre(area->coord(), 2, 1));
    QVERIFY(panel->hasRegion());

    // A file that is there is replaced (the dialog has asked).
    const QString path = f.dir.filePath(QStringLiteral("region.csv"));
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old contents that are longer than the new ones would be, and more\n");
    }
    QCOMPARE(panel.newMessages([&] { emit dialog->fileSelected(path); }),
             QStringList{QStringLiteral("The spectrum is saved as region.csv.")});
    const QStringList lines = fileLines(path);
    QCOMPARE(lines.size(), 1 + Points);
    QCOMPARE(lines.first(), QStringLiteral("energy,mean absorbance,fitted"));
    for (int k = 0; k < Points; ++k) {
        const QStringList fields = lines.at(1 + k).split(QLatin1Char(','));
        QCOMPARE(fields.size(), 3);
        const double mean = f.regionMean(0, 0, 2, 1, k);
        QCOMPARE(fields.at(0).toDouble(), Energies[k]);
        QVERIFY2(std::abs(fields.at(1).toDouble() - mean) < 1e-10, qPrintable(lines.at(1 + k)));
        QVERIFY2(std::abs(fields.at(2).toDouble() - mean) < 1e-9, qPrintable(lines.at(1 + k)));
    }
    // Nothing else is left beside it.
    QCOMPARE(QDir(f.dir.path()).entryList({QStringLiteral("region.csv*")}, QDir::Files),
             QStringList{QStringLiteral("region.csv")});
}

// The "Hist." button of a quality map draws that map's histogram in the graph window; masked
// pixels are left out.
void TestFourPsRegion::chosenHistogram()
{
    Loaded f;
    Panel& panel = f.panel;
    const FourPs* shown = panel.get();
    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
    QVERIFY(showGraphs(panel));
    DispABase* graph = chosenGraph(panel);
    QCOMPARE(graph->title()->text(), QStringLiteral("Histogram of mut0"));

    click(panel->HgRFactor);
    QCOMPARE(panel->histogramMap(), int(ResultMap::RFactorMap));
    QCOMPARE(graph->title()->text(), QStringLiteral("Histogram of R-factor"));
    int finite = 0;
    const std::vector<int> rfactor = directCounts(shown, ResultMap::RFactorMap, finite);
    QCOMPARE(finite, MapW * MapH);
    const HistogramCounts& h = panel->chosenHistogram();
    QCOMPARE(std::vector<int>(h.counts.begin(), h.counts.end()), rfactor);
    QCOMPARE(h.below + h.above, 0);
    checkBars(panel, rfactor);
    const QImage rfactorImage = paint(graph->area());

    click(panel->HgE50);
    QCOMPARE(graph->title()->text(), QStringLiteral("Histogram of E50"));
    const std::vector<int> e50 = directCounts(shown, ResultMap::E50Map, finite);
    QCOMPARE(finite, MapW * MapH);
    QVERIFY(e50 != rfactor);
    const HistogramCounts& e = panel->chosenHistogram();
    QCOMPARE(std::vector<int>(e.counts.begin(), e.counts.end()), e50);
    checkBars(panel, e50);
    QVERIFY(paint(graph->area()) != rfactorImage);

    // The mask leaves out the pixels of the lower half of the amounts.
    std::vector<double> amounts;
    for (int y = 0; y < MapH; ++y) {
        for (int x = 0; x < MapW; ++x)
            amounts.push_back(f.amount(x, y));
    }
    std::sort(amounts.begin(), amounts.end());
    const double threshold = (amounts[amounts.size() / 2 - 1] + amounts[amounts.size() / 2]) / 2;
    typeInto(panel->MaskAmountBelow, QString::number(threshold, 'g', 10));
    click(panel->MaskCB);
    QCOMPARE(shown->results().masked, qint64(amounts.size() / 2));
    const std::vector<int> left = directCounts(shown, ResultMap::E50Map, finite);
    QCOMPARE(finite, MapW * MapH - int(amounts.size() / 2));
    const HistogramCounts& m = panel->chosenHistogram();
    QCOMPARE(std::vector<int>(m.counts.begin(), m.counts.end()), left);
    QCOMPARE(std::accumulate(m.counts.begin(), m.counts.end(), 0), finite);
    checkBars(panel, left);
}

void TestFourPsRegion::chosenHistogramEmpty_data()
{
    QTest::addColumn<bool>("fourPoints");
    QTest::addColumn<int>("map");

    QTest::newRow("no result, R-factor") << false << int(ResultMap::RFactorMap);
    QTest::newRow("four points, mut0") << true << int(NeqMut0);
    QTest::newRow("four points, C1") << true << int(NeqC1);
    QTest::newRow("four points, E50") << true << int(ResultMap::E50Map);
}

// Without a result, or with one that has no such map, the graph stays empty.
void TestFourPsRegion::chosenHistogramEmpty()
{
    QFETCH(bool, fourPoints);
    QFETCH(int, map);

    Panel panel;
    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
    QVERIFY(showGraphs(panel));
    if (fourPoints) {
        // A four points result: a and t/ts of every pixel, nothing else.
        ResultMap& d = panel->results();
        d.clear();
        d.resize(4, 3, false);
        for (qint64 i = 0; i < d.pixelCount(); ++i) {
            d.fraction[std::size_t(i)] = 0.1 * double(i);
            d.amount[std::size_t(i)] = 1.0;
        }
    }
    QRadioButton* buttons[] = {panel->HgMut0,     panel->HgC1,      panel->HgC2,
                               panel->HgResidual, panel->HgRFactor, panel->HgValenceSigma,
                               panel->HgE50};
    for (QRadioButton* b : buttons) {
        if (b != panel->HgMut0 || map != NeqMut0)
            click(b); // a change of choice before the one of the row
    }
    for (QRadioButton* b : buttons) {
        click(b);
        if (panel->histogramMap() == map)
            break;
    }
    QCOMPARE(panel->histogramMap(), map);
    QCOMPARE(panel->chosenHistogram().bins, 0);
    const QImage img = paint(chosenGraph(panel)->area());
    QCOMPARE(count(img, img.rect(), HistBar), 0);
    QVERIFY(count(img, img.rect(), Qt::white) > 0);
}

void TestFourPsRegion::lcfMapMethod_data()
{
    QTest::addColumn<int>("downs"); // presses of the down key on the constraint's list
    QTest::addColumn<QString>("constraint");
    QTest::newRow("none") << 0 << "none";
    QTest::newRow("sum1") << 2 << "sum1";
    QTest::newRow("nonneg-sum1") << 3 << "nonneg-sum1";
}

// "LCF map" chosen with its constraint by the user: each pixel's spectrum, a mix of the two
// references over a constant, is normalised and fitted; the spectra's maps are shown, recorded
// and counted into the histogram.
void TestFourPsRegion::lcfMapMethod()
{
    QFETCH(int, downs);
    QFETCH(QString, constraint);
    QTemporaryDir dir;
    Panel panel;
    panel.loadReference(dir, 0, 1.0);
    panel.loadReference(dir, 1, 2.0);
    panel.setValences(2, 3);
    // Three points before the pre-edge end (8297.5 eV), two on the edge, three after the
    // post-edge start (8447.5 eV).
    const double energies[] = {8200, 8240, 8280, 8330, 8370, 8460, 8500, 8560};
    const int w = 5;
    const int h = 4;
    auto share = [](int x, int y) { return 0.1 + 0.15 * x + 0.05 * y; }; // of valence 3
    auto thickness = [](int x, int y) { return 0.5 + 0.1 * x + 0.05 * y; };
    panel.usePoints(8);
    for (int i = 0; i < 8; ++i) {
        const double e = energies[i];
        panel.loadMap(i, fixture::writeMap(dir, QStringLiteral("m%1.dat").arg(i), w, h, e,
                                           [&](int x, int y) {
                                               const double s = share(x, y);
                                               return 0.3 + thickness(x, y) *
                                                                ((1 - s) * fixture::shape(0, e) +
                                                                 s * fixture::shape(1, e));
                                           }));
    }
    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
    click(panel->TypeLcfMap);
    panel->LcfConstraint->setFocus();
    for (int k = 0; k < downs; ++k)
        QTest::keyClick(panel->LcfConstraint, Qt::Key_Down);
    QCOMPARE(panel->LcfConstraint->currentText(), constraint);
    panel.calcMap();
    const ResultMap& r = panel->results();
    QCOMPARE(r.pixelCount(), qint64(w * h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const qint64 i = x + qint64(y) * w;
            const double s = share(x, y);
            QVERIFY2(std::fabs(r.value(i, NeqValence) - (2 + s)) < 1e-9,
                     qPrintable(QString::number(r.value(i, NeqValence) - (2 + s))));
            QVERIFY(std::fabs(r.value(i, NeqAlpha) - (1 - s)) < 1e-9);
            QVERIFY(std::fabs(r.value(i, ResultMap::EdgeJumpMap) - thickness(x, y)) < 1e-9);
        }
    }

    // The Edge-jump map drawn in the result map window.
    click(panel->MapEdgeJump);
    QCOMPARE(panel->selectedMap(), int(ResultMap::EdgeJumpMap));
    DispMBase* shown = panel->resultMapPanel();
    QVERIFY(showWindow(shown));
    const QImage img = paint(shown->area());
    const cBar* bar = shown->colorBar();
    const ChCoord* cc = shown->area()->coord();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            QCOMPARE(img.pixel(cellCentre(cc, x, y)), bar->colorAt(thickness(x, y))->rgb());

    // Its histogram: every pixel counted once.
    click(panel->HgEdgeJump);
    QCOMPARE(panel->histogramMap(), int(ResultMap::EdgeJumpMap));
    const HistogramCounts& counts = panel->chosenHistogram();
    QCOMPARE(std::accumulate(counts.counts.begin(), counts.counts.end(), 0), w * h);

    // Recorded into the result file.
    click(panel->RecEdgeJump);
    const QString path = dir.filePath(QStringLiteral("res.dat"));
    emit panel->SaveFSelect->fileDialog()->fileSelected(path);
    click(panel->WriteB);
    const QStringList lines = fileLines(path);
    const qsizetype columns = lines.indexOf(QStringLiteral("# x y Valence Total-dMut Edge-jump"));
    QVERIFY2(columns >= 0 && columns + 1 < lines.size(), qPrintable(lines.join(QLatin1Char('|'))));
    const QStringList first = lines.at(columns + 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QCOMPARE(first.size(), 5);
    QVERIFY(std::fabs(first.last().toDouble() - thickness(0, 0)) < 1e-5);
}

// "Fit shift" on maps whose features lie 3 eV below the references': the dE fields of both
// references get the shift, and the LCF map then gives the valences of the mix.
// "Fit shift" on maps whose features lie 3 eV below the reference's (one reference, whose
// shift two edge points fix): its dE field gets the shift, and the map then fits exactly.
void TestFourPsRegion::fitShiftButton()
{
    QTemporaryDir dir;
    Panel panel;
    panel.loadReference(dir, 0, 1.0);
    panel.row(1)->ui().UseCB->setChecked(false);
    // The pre-edge ends 10 eV before the reference's rise even when it moves by the shift.
    typeInto(panel->PreEEndDE, QStringLiteral("-60"));
    const double energies[] = {8200, 8240, 8280, 8330, 8370, 8460, 8520, 8560};
    const double shift = 3.0;
    auto thickness = [](int x, int y) { return 0.5 + 0.1 * x + 0.1 * y; };
    panel.usePoints(8);
    for (int i = 0; i < 8; ++i) {
        const double n0 = panel->spectrum(0)->valueAt(MuByEdgeJump, energies[i] + shift);
        panel.loadMap(i, fixture::writeMap(dir, QStringLiteral("m%1.dat").arg(i), 4, 3,
                                           energies[i], [&](int x, int y) {
                                               return 0.2 + thickness(x, y) * n0;
                                           }));
    }
    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
    click(panel->TypeLcfMap);
    const QStringList said = panel.newMessages([&] { click(panel->FitShiftB); });
    QVERIFY2(!said.isEmpty() && said.first().startsWith(QStringLiteral("Energy shift: 3.000 ± ")),
             qPrintable(said.join(QLatin1Char('|'))));
    QVERIFY(std::fabs(panel->spectrum(0)->ui().dE->text().toDouble() - shift) < 1e-3);
    QVERIFY(std::fabs(panel->spectrum(0)->energyShift - shift) < 1e-3);
    const ResultMap& r = panel->results();
    QCOMPARE(r.pixelCount(), qint64(12));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            QVERIFY2(r.value(x + 4 * y, ResultMap::RFactorMap) < 1e-6, qPrintable(QString::number(r.value(x + 4 * y, ResultMap::RFactorMap))));
            QVERIFY(std::fabs(r.value(x + 4 * y, NeqAlpha) - 1) < 1e-3);
            QVERIFY(std::fabs(r.value(x + 4 * y, ResultMap::EdgeJumpMap) - thickness(x, y)) < 1e-3);
        }
}

QTEST_MAIN(TestFourPsRegion)
#include "tst_fourpsregion.moc"
