/*
 * Drives the FourPs panel with its graph and map windows and checks what they draw, pixel by
 * pixel. A test typically fills a panel through its selectors, its fields or its result and
 * histogram objects, shows a window, grabs the drawing area as an image and compares pixels with
 * the colour expected there. Positions come from the area's own ChCoord, which the tests read
 * after a paint, when it describes the picture just taken. Small helpers write spectra and maps
 * from formulas, so the expected values can be worked out by hand. Mouse and wheel input is
 * simulated, and what it changes is read back from a new picture, the colour bar or the text
 * fields.
 */
#include "app/startup.h"
#include "data/aepoint.h"
#include "data/amute.h"
#include "data/tddata0.h"
#include "panel/fourps.h"
#include "panel/mappainter.h"
#include "plot/cbar.h"
#include "plot/chcoord.h"
#include "plot/dispabase.h"
#include "plot/disparea.h"
#include "plot/dispmbase.h"
#include "plot/histgram.h"
#include "selectors/afileselect.h"
#include "selectors/areffile.h"
#include "selectors/axafsfileselect.h"
#include "tests/useractions.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTranslator>
#include <QWheelEvent>
#include <QtTest>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

namespace {

// These must equal the drawing code's colours exactly, since same() allows no tolerance; a changed
// shade there needs the same change here.
const QColor White(255, 255, 255);
const QColor OutlineGrey(150, 150, 150); // the frame of a graph
const QColor AllMutGrid(200, 200, 200);
const QColor Grid(200, 200, 255);
const QColor EdgeGreen(80, 255, 80);
const QColor Red(255, 0, 0);
const QColor Blue(0, 0, 255);
const QColor HiddenGrey(220, 220, 220);
const QColor WholeBar(200, 255, 200);
const QColor Diagonal(0, 200, 0);

// A plain table from 8200 eV to 8600 eV every 5 eV: mu = 0.3 + 0.0004·(E − 8200), plus jump
// from 8350 eV on. Its edge is found at 8347.5 eV.
QString writeSpectrum(const QTemporaryDir& dir, const QString& name, double jump)
{
    // An empty path stands for a file that could not be opened; the callers pass it on untested,
    // so the failure shows in their later checks.
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        return QString();
    // Multiples of 5 are exact in a double, so the loop does reach 8600 and writes 81 rows.
    for (double e = 8200; e <= 8600; e += 5) {
        // With a jump of 0.5, 8345 eV gives 0.358 and 8350 eV gives 0.86; the edge of 8347.5 eV is
        // the middle of that one step.
        const double mu = 0.3 + 0.0004 * (e - 8200) + (e >= 8350 ? jump : 0.0);
        // Seventeen significant digits bring a double back unchanged from text, which the
        // comparisons to within 1e-12 depend on.
        f.write(QByteArray::number(e, 'g', 10) + ' ' + QByteArray::number(mu, 'g', 17) + '\n');
    }
    // The QFile closes and flushes as it goes out of scope, so the caller can read the file at
    // once.
    return path;
}

// A text map of w × h pixels "x y it i0" with it = it(c, r) and i0 = 1000.
QString writeMap(const QTemporaryDir& dir, const QString& name, int w, int h,
                 const std::function<double(int, int)>& it)
{
    // As in writeSpectrum, an empty path means that the file could not be opened.
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        return QString();
    // The header gives the map's width and height ahead of the pixel rows.
    f.write("# X-NUM " + QByteArray::number(w) + "\n# Y-NUM " + QByteArray::number(h) + "\n");
    // The column runs fastest, the same order in which setResult() numbers its pixels.
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w; ++c)
            f.write(QByteArray::number(c) + ' ' + QByteArray::number(r) + ' ' +
                    QByteArray::number(it(c, r), 'g', 17) + " 1000\n");
    }
    return path;
}

// The panel with its three windows, which it leaves alive on purpose; the test deletes them.
struct Panel
{
    // Each Panel starts with a fresh FourPs, so settings and loaded files do not pass from one
    // test to the next.
    Panel()
        : p(std::make_unique<FourPs>())
    {
    }
    // The window pointers have to be fetched first, because the panel that hands them out is gone
    // after reset(). The panel then goes before its windows, so its destructor runs while they
    // still exist.
    ~Panel()
    {
        Displays* d = p->displaySet();
        DispMBase* r = p->resultMapPanel();
        DispMBase* m = p->dataMapPanel();
        p.reset();
        delete d;
        delete r;
        delete m;
    }
    // Lets a test write panel->member for the members of FourPs, also through a const Panel. Where
    // a plain pointer is needed, the tests use panel.p.get().
    FourPs* operator->() const { return p.get(); }

    std::unique_ptr<FourPs> p;
};

// Shows a top-level window and waits until it stays where the window system put it, so that
// pointer positions map onto it.
bool showWindow(QWidget* w)
{
    // Returns false only when the window is never exposed. The wait for a settled position is
    // limited, and its end counts as success.
    w->show();
    if (!QTest::qWaitForWindowExposed(w))
        return false;
    QPoint origin;
    // Ends after three readings in a row that equal the one before. A window that stays at one
    // place from the start gives stable = 0, 1, 2, 3 and needs four rounds, or three if that place
    // is (0, 0), the initial origin. A window that keeps moving is given up after 100 rounds,
    // about half a second.
    for (int stable = 0, i = 0; stable < 3 && i < 100; i++) {
        const QPoint now = w->mapToGlobal(QPoint(0, 0));
        stable = now == origin ? stable + 1 : 0;
        origin = now;
        // qWait() runs the event loop, without which move events from the window system would not
        // be handled between two readings.
        QTest::qWait(5);
    }
    return true;
}

// Gives the path straight to the selector, so no file dialog opens during a test.
void loadSpectrum(AFileSelect* s, const QString& path)
{
    s->newFile(path);
}

// The graph window at the size the pixel checks were made for; it opens smaller on a small
// screen.
bool showGraphs(const Panel& panel)
{
    // Resized before it is shown, so that the first layout and paint already have this size.
    panel->displaySet()->resize(1285, 853);
    return showWindow(panel->displaySet());
}

DispABase* graph(const Panel& panel, Displays::DispId id)
{
    return panel->displaySet()->disp(id);
}

// One repaint of an area, as the user sees it.
QImage paint(QWidget* area)
{
    // grab() renders the widget at once, without waiting for a paint event, so the image reflects
    // the current state. RGB32 makes the alpha byte 0xff, which allows a pixel to be compared
    // directly with QColor::rgb(). Widget positions serve as image positions throughout, which
    // presumes a device pixel ratio of 1.
    return area->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

bool same(QRgb pixel, const QColor& c)
{
    // The alpha byte is masked off on both sides; only red, green and blue have to agree.
    return (pixel & 0xffffff) == (c.rgb() & 0xffffff);
}

// Text is drawn with antialiasing: a pixel counts as ink of colour c when every channel is
// within 100 of c.
bool inkOf(QRgb pixel, const QColor& c)
{
    // For red, (255, 90, 90) still counts, while white fails on green and blue, and the grey
    // behind a hidden legend entry, 220 in each channel, fails on the same two.
    return std::abs(qRed(pixel) - c.red()) < 100 && std::abs(qGreen(pixel) - c.green()) < 100 &&
           std::abs(qBlue(pixel) - c.blue()) < 100;
}

// The base of all pixel checks. The rectangle is clipped to the image first, so callers may pass
// one that reaches outside; if nothing is left, the result is 0.
int count(const QImage& img, const QRect& r, const std::function<bool(QRgb)>& test)
{
    int n = 0;
    const QRect box = r.intersected(img.rect());
    // The right and bottom of a QRect are the last pixels inside it, hence <= in both loops.
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x)
            n += test(img.pixel(x, y)) ? 1 : 0;
    }
    return n;
}

int count(const QImage& img, const QRect& r, const QColor& c)
{
    return count(img, r, [&c](QRgb p) { return same(p, c); });
}

// Uses ChCoord's own conversion, so a position computed here is rounded by that class's rule and
// not by a second one that could be a pixel off.
int px(double v)
{
    return ChCoord::truncPixel(v);
}

// The inside of the plot area (without its outline).
QRect plotInside(const ChCoord* cc)
{
    // Screen y grows downwards, so py1 is the top and py0 the bottom. Both corner points belong to
    // the rectangle: with px0 = 100 and px1 = 300 it covers columns 101 to 299.
    return QRect(QPoint(px(cc->px0) + 1, px(cc->py1) + 1),
                 QPoint(px(cc->px1) - 1, px(cc->py0) - 1));
}

// Share of the plot area's inner rows whose pixel in column x has colour c.
double columnShare(const QImage& img, const ChCoord* cc, int x, const QColor& c)
{
    // A share rather than a full match, because curves, bars or text may cross a line. The divisor
    // is the full inner height, so a column outside the image yields 0; the plot area must not be
    // empty.
    const QRect in = plotInside(cc);
    return double(count(img, QRect(x, in.top(), 1, in.height()), c)) / in.height();
}

double rowShare(const QImage& img, const ChCoord* cc, int y, const QColor& c)
{
    // The counterpart of columnShare() for horizontal lines, divided by the inner width.
    const QRect in = plotInside(cc);
    return double(count(img, QRect(in.left(), y, in.width(), 1), c)) / in.width();
}

void wheel(QWidget* w, int steps)
{
    // The sign of steps gives the direction: positive zooms in, negative zooms out, and 0 sends
    // nothing. Each step is an event of its own with an angle of 120, one notch of a usual wheel.
    const QPointF at = w->rect().center();
    for (int i = 0; i < std::abs(steps); ++i) {
        QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, steps < 0 ? -120 : 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // sendEvent() returns after the event has been handled, so the new view is in force for
        // the next paint().
        QApplication::sendEvent(w, &e);
    }
}

void doubleClick(QWidget* w, Qt::MouseButton button, Qt::KeyboardModifiers mods, QPoint pos)
{
    // A plain click comes first, as with a real mouse, and all events carry the same button and
    // modifiers. The closing release makes sure that no button counts as held during later moves.
    QTest::mouseClick(w, button, mods, pos);
    QTest::mouseDClick(w, button, mods, pos);
    QTest::mouseRelease(w, button, mods, pos);
}

// A non-equivalent result of nx × ny pixels: map m of pixel (c, r) is value(c, r, m).
void setResult(FourPs* p, int nx, int ny, const std::function<double(int, int, int)>& value)
{
    // Writes into the panel's own result, bypassing the calculation. Nothing is told of the change
    // here, so the tests call this before they show the window that draws it.
    ResultMap& d = p->results();
    d.clear();
    d.valid = true;
    // The last argument has one bit per quality map: if QualityCount were 3, (1 << 3) - 1 = 7
    // would set the lowest three.
    d.resize(nx, ny, true, false, (1u << ResultMap::QualityCount) - 1); // every quality map
    // Counts along with the pixels, so that i = c + nx·r.
    qint64 i = 0;
    for (int r = 0; r < ny; ++r) {
        for (int c = 0; c < nx; ++c, ++i) {
            // Map numbers run on across two arrays: those below ValueCount index values directly,
            // the rest index quality after ValueCount is subtracted.
            for (int m = 0; m < ResultMap::ValueCount; ++m)
                d.values[m][i] = value(c, r, m);
            for (int m = ResultMap::ValueCount; m < ResultMap::MapCount; ++m)
                d.quality[m - ResultMap::ValueCount][i] = value(c, r, m);
        }
    }
}

// Values that differ from cell to cell and map to map.
double pattern(int c, int r, int m)
{
    // In map 11, cell (0, 0) holds -0.29 and cell (1, 0) holds -0.16. The product term makes the
    // step between columns depend on the row, 0.13 in row 0 and 0.1287 in row 1, so exchanged rows
    // or columns do not go unnoticed.
    return -0.4 + 0.01 * m + 0.13 * c + 0.29 * r - 0.0013 * c * r;
}

// The map of w × h cells shows whole, filling the area along one axis, in square cells.
bool wholeInSquareCells(const ChCoord* cc, int w, int h)
{
    // Pixels per cell along each axis; abs() is needed since screen y runs against map y.
    const double across = std::abs((cc->px1 - cc->px0) / (cc->rx1 - cc->rx0));
    const double up = std::abs((cc->py1 - cc->py0) / (cc->ry1 - cc->ry0));
    // Along one axis the visible range must be just the map's size; along the other it may be
    // larger, which leaves a margin. A 4 × 3 map in a square area shows 4 units both ways, with
    // one unit of height to spare.
    const bool fills = std::abs(cc->rx1 - cc->rx0 - w) < 1e-9 || std::abs(cc->ry1 - cc->ry0 - h) < 1e-9;
    // The 1e-9 allows for rounding in the range; the two cell sizes are compared relative to their
    // own magnitude.
    return cc->rx0 <= 1e-9 && cc->rx1 >= w - 1e-9 && cc->ry0 <= 1e-9 && cc->ry1 >= h - 1e-9 &&
           fills && std::abs(across - up) < 1e-9 * across;
}

QPoint cellCentre(const ChCoord* cc, int c, int r)
{
    // Cell c covers c to c + 1 on the axis, so its centre is at c + 0.5. The centre is the
    // position least affected by rounding at the cell's borders.
    return QPoint(px(cc->toScreenX(c + 0.5)), px(cc->toScreenY(r + 0.5)));
}

} // namespace

// Qt Test calls the private slots as tests in the order of declaration, and a test with a matching
// _data slot once for each of that table's rows. The tests share no members, so each can run
// alone.
class TestFourPsDrawing : public QObject
{
    Q_OBJECT

private slots:
    void emptyGraphs_data();
    void emptyGraphs();
    void allMutCurves();
    void legendPressTogglesCurve();
    void clearUnloadsSpectrum();
    void allMutZoomedOutShowsLimits();
    void lcfVsMps();
    void wholeMapHistogram_data();
    void wholeMapHistogram();
    void perReferenceBars_data();
    void perReferenceBars();
    void noHistogramShown_data();
    void noHistogramShown();
    void thicknessScatter_data();
    void thicknessScatter();
    void hugeRangesDoNotStall_data();
    void hugeRangesDoNotStall();
    void resultMapCells();
    void mapC1BeforeFirstPaint();
    void squareCellsWhenResized_data();
    void squareCellsWhenResized();
    void eachMapItsRange_data();
    void eachMapItsRange();
    void doubleClickRange_data();
    void doubleClickRange();
    void valueReadout_data();
    void valueReadout();
    void dataMap();
    void nonFiniteLeftOutOfRanges();
    void imageMatchesCells_data();
    void imageMatchesCells();
    void japaneseTitles();

private:
    // Two references (jumps 0.5 and 1.0, rows 1 and 2) and one display-only spectrum (0.75).
    void loadAllMut(Panel& panel, const QTemporaryDir& dir);
};

void TestFourPsDrawing::loadAllMut(Panel& panel, const QTemporaryDir& dir)
{
    // QCOMPARE and QVERIFY leave only the function they stand in: when a check in this helper
    // fails, the failure is recorded but the calling test still goes on.
    loadSpectrum(panel->spectrum(0), writeSpectrum(dir, "ref1.dat", 0.5));
    loadSpectrum(panel->spectrum(1), writeSpectrum(dir, "ref2.dat", 1.0));
    // Emits the file dialog's own signal, as if the user had chosen the file, without opening the
    // dialog.
    emit panel->DispFSelect->fileDialog()->filesSelected({writeSpectrum(dir, "extra.dat", 0.75)});
    QCOMPARE(panel->displayOnlySpectra().size(), 1);
    QVERIFY(panel->spectrum(0)->valid);
    QVERIFY(panel->spectrum(1)->valid);
    // The positions expected by the callers follow from this edge, so it is checked before
    // anything is drawn.
    QCOMPARE(panel->EdgeE->text(), QStringLiteral("8347.5"));
    // Without normalization the graph shows the raw values, and the formula in writeSpectrum gives
    // the expected heights directly.
    panel->NNone->setChecked(true);
    QCOMPARE(panel->normalization(), 0);
    // Shown last, so that the data and settings are in place for the first paint.
    QVERIFY(showGraphs(panel));
}

void TestFourPsDrawing::emptyGraphs_data()
{
    // The graph's id travels through the table as an int and is cast back to DispId in the test.
    QTest::addColumn<int>("id");

    QTest::newRow("Muts") << int(Displays::Muts);
    QTest::newRow("LCFvs4PS") << int(Displays::LCFvs4PS);
    QTest::newRow("HistA") << int(Displays::HistA);
    QTest::newRow("HistDMut") << int(Displays::HistDMut);
    QTest::newRow("DMutVOrA") << int(Displays::DMutVOrA);
}

void TestFourPsDrawing::emptyGraphs()
{
    QFETCH(int, id);

    Panel panel;
    QVERIFY(showGraphs(panel));
    DispArea* area = graph(panel, Displays::DispId(id))->area();
    // Nothing is loaded or calculated before this paint, so it shows how a graph looks without
    // data.
    const QImage img = paint(area);
    // No frame, no range labels, no titles: every pixel white.
    QCOMPARE(count(img, img.rect(), White), img.width() * img.height());
    QVERIFY(!area->coord()->showTitles);
}

void TestFourPsDrawing::allMutCurves()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Panel panel;
    loadAllMut(panel, dir);
    // One deviation for each case of the table of lines below: a point taken into the fit, and a
    // point not used. The lines at 8313 and 8390 eV keep the boxes as the panel set them.
    panel->energyPoint(1)->LCFCB->setChecked(true);  // 8381 eV
    panel->energyPoint(3)->UseCB->setChecked(false); // 8404.5 eV

    DispArea* area = graph(panel, Displays::Muts)->area();
    const QImage img = paint(area);
    const ChCoord* cc = area->coord();
    QVERIFY(cc->showTitles);

    // x from the pre-edge end to the post-edge start; y over the raw values in that range
    // (8300 eV of the first reference … 8445 eV of the second), widened by 5 %.
    QCOMPARE(cc->rx0, 8297.5);
    // The limits lie 50 eV below and 100 eV above the edge at 8347.5 eV.
    QCOMPARE(cc->rx1, 8447.5);
    // The samples are 5 eV apart, so 8300 and 8445 eV are the outermost within the limits. They
    // give lo = 0.34 and hi = 1.398; 5 % of the difference is 0.0529, so the axis runs from 0.2871
    // to 1.4509.
    const double lo = 0.3 + 0.0004 * 100;
    const double hi = 0.3 + 0.0004 * 245 + 1.0;
    QVERIFY(std::abs(cc->ry0 - (lo - 0.05 * (hi - lo))) < 1e-12);
    QVERIFY(std::abs(cc->ry1 - (hi + 0.05 * (hi - lo))) < 1e-12);
    // The frame is there.
    QCOMPARE(img.pixel(px(cc->px0), (px(cc->py0) + px(cc->py1)) / 2), OutlineGrey.rgb());

    // Each curve passes through its point at 8430 eV in its colour: black and red for the
    // references (width 2), the display-only spectrum (index 5) in colour 5.
    const struct
    {
        double jump;
        QColor colour;
    } curves[] = {{0.5, QColor(0, 0, 0)}, {1.0, QColor(255, 0, 0)}, {0.75, QColor(240, 0, 240)}};
    // 8430 eV is a sampled energy and away from the vertical lines checked below. The curves pass
    // it at 0.892, 1.392 and 1.142, far enough apart not to cover one another.
    for (const auto& c : curves) {
        const double mu = 0.3 + 0.0004 * 230 + c.jump;
        const QPoint at(px(cc->toScreenX(8430)), px(cc->toScreenY(mu)));
        QVERIFY2(same(img.pixel(at), c.colour), qPrintable(c.colour.name()));
    }
    QCOMPARE(panel->colorTable().color(5), QColor(240, 0, 240));

    // Energy-point lines: used points width 3, unused width 1; red inside the LCF fit range.
    const struct
    {
        double energy;
        QColor colour;
        int width;
    } lines[] = {{8313, Blue, 3}, {8381, Red, 3}, {8390, Blue, 3}, {8404.5, Blue, 1}};
    for (const auto& l : lines) {
        const int x = px(cc->toScreenX(l.energy));
        const QString what = QString::number(l.energy);
        QVERIFY2(columnShare(img, cc, x, l.colour) > 0.8, qPrintable(what));
        // Integer division gives 1 for width 3 and 0 for width 1. Columns x - half to x + half
        // must then be coloured and the next one on either side not, which pins the exact width.
        const int half = l.width / 2;
        QVERIFY2(columnShare(img, cc, x - half, l.colour) > 0.8, qPrintable(what));
        QVERIFY2(columnShare(img, cc, x + half, l.colour) > 0.8, qPrintable(what));
        QVERIFY2(columnShare(img, cc, x - half - 1, l.colour) < 0.2, qPrintable(what));
        QVERIFY2(columnShare(img, cc, x + half + 1, l.colour) < 0.2, qPrintable(what));
    }
    // Points 5 and 6 lie beyond the post-edge start, outside the plot area.
    // The edge line, and the grid at 0.5 and 1 (0 lies below the range).
    QVERIFY(columnShare(img, cc, px(cc->toScreenX(8347.5)), EdgeGreen) > 0.8);
    QVERIFY(rowShare(img, cc, px(cc->toScreenY(0.5)), AllMutGrid) > 0.7);
    QVERIFY(rowShare(img, cc, px(cc->toScreenY(1.0)), AllMutGrid) > 0.7);
    // No line halfway between 0.5 and 1 shows that the grid step is 0.5 and not finer.
    QVERIFY(rowShare(img, cc, px(cc->toScreenY(0.75)), AllMutGrid) < 0.1);

    // Legend: one row per valid spectrum at the upper right corner, text in the curve colour.
    const int indent = px(area->width() * 0.1);
    // Negative, because py1 lies above py0 on the screen. Subtracting j·row below therefore moves
    // down: with py0 = 800 and py1 = 40, row is -38 and entry 1 starts 38 pixels below entry 0.
    const int row = px((cc->py1 - cc->py0) / 20);
    QVERIFY(row < 0);
    for (int j = 0; j < 3; ++j) {
        const QRect entry(px(px(cc->px1) - 2.1 * indent), px(cc->py1) + px(0.15 * -row) - j * row,
                          2 * indent, px(0.85 * -row));
        // The curves above are listed in the order of the legend, references first and the
        // display-only spectrum last, so one index serves both. Three pixels of ink are enough to
        // prove text without depending on the font.
        const QColor c = curves[j].colour;
        QVERIFY2(count(img, entry, [&c](QRgb p) { return inkOf(p, c); }) >= 3,
                 qPrintable(QString::number(j)));
        QCOMPARE(count(img, entry, HiddenGrey), 0);
    }
}

void TestFourPsDrawing::legendPressTogglesCurve()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Panel panel;
    loadAllMut(panel, dir);
    DispArea* area = graph(panel, Displays::Muts)->area();
    paint(area);
    const ChCoord* cc = area->coord();
    const int indent = px(area->width() * 0.1);
    // Negated here, so row is a positive height and the entry for index 1 lies one row further
    // down.
    const int row = -px((cc->py1 - cc->py0) / 20);
    // Entry 1: the second reference (red).
    const QRect entry(px(px(cc->px1) - 2.1 * indent), px(cc->py1) + px(0.15 * row) + row,
                      2 * indent, px(0.85 * row));
    // The red curve's value at 8430 eV, 1.392.
    const double mu = 0.3 + 0.0004 * 230 + 1.0;
    // Repaints on each call, so the pixel reflects the last press.
    auto curvePixel = [&]() {
        return paint(area).pixel(px(cc->toScreenX(8430)), px(cc->toScreenY(mu)));
    };
    QVERIFY(same(curvePixel(), Red));

    // A press beside the legend changes nothing.
    QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, entry.center() - QPoint(3 * indent, 0));
    QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier,
                        entry.center() - QPoint(3 * indent, 0));
    QVERIFY(panel->spectrum(1)->visible);

    QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, entry.center());
    QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, entry.center());
    // Only the pressed entry may change; the neighbours above and below guard against a row
    // counted wrongly.
    QVERIFY(!panel->spectrum(1)->visible);
    QVERIFY(panel->spectrum(0)->visible);
    QVERIFY(panel->displayOnlySpectra().first()->visible);
    QVERIFY(!same(curvePixel(), Red));
    QImage img = paint(area);
    // The entry stays, on grey, with its text.
    QVERIFY(count(img, entry, HiddenGrey) > entry.width() * entry.height() / 2);
    QVERIFY(count(img, entry, [](QRgb p) { return inkOf(p, Red) && !same(p, HiddenGrey); }) >= 3);

    // A second press on the same entry brings the curve back, and with it the plain background.
    QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, entry.center());
    QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, entry.center());
    QVERIFY(panel->spectrum(1)->visible);
    QVERIFY(same(curvePixel(), Red));
    img = paint(area);
    QCOMPARE(count(img, entry, HiddenGrey), 0);
}

void TestFourPsDrawing::clearUnloadsSpectrum()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Panel panel;
    loadAllMut(panel, dir);
    // The panel itself has to be on screen here, as the test clicks a button in it with the mouse.
    QVERIFY(showWindow(panel.p.get()));
    DispArea* area = graph(panel, Displays::Muts)->area();
    paint(area);
    const ChCoord* cc = area->coord();
    const int indent = px(area->width() * 0.1);
    const int row = -px((cc->py1 - cc->py0) / 20);
    auto entry = [&](int j) {
        return QRect(px(px(cc->px1) - 2.1 * indent), px(cc->py1) + px(0.15 * row) + j * row,
                     2 * indent, px(0.85 * row));
    };
    // The inner lambda copies the colour, because it is returned and used after the reference
    // parameter has gone.
    auto ink = [](const QColor& c) {
        return [c](QRgb p) {
            return inkOf(p, c) && !same(p, White);
        };
    };
    const QColor Black(0, 0, 0);
    const QColor Extra(240, 0, 240); // the display-only spectrum, colour 5
    // The first reference at 8430 eV, 0.892, where its black curve is looked for before and after.
    const double mu = 0.3 + 0.0004 * 230 + 0.5;
    QImage img = paint(area);
    QVERIFY(same(img.pixel(px(cc->toScreenX(8430)), px(cc->toScreenY(mu))), Black));
    QVERIFY(count(img, entry(0), ink(Black)) >= 3);
    QVERIFY(count(img, entry(2), ink(Extra)) >= 3);
    // Set up after loading, so that it counts only the calculation caused by the click.
    QSignalSpy calculated(panel.p.get(), &FourPs::calculated);

    // "Clear" in the row of the first reference.
    QTest::mouseClick(panel->spectrum(0)->ui().ClearB, Qt::LeftButton);

    QVERIFY(!panel->spectrum(0)->valid);
    QVERIFY(panel->spectrum(0)->ui().FileName->text().isEmpty());
    QCOMPARE(calculated.count(), 1);
    for (int i = 0; i < FourPs::PointCount; ++i)
        QCOMPARE(panel->energyPoint(i)->Mut1->text(), QString());
    // The values of the other reference must survive; clearing one row does not blank the whole
    // table.
    QVERIFY(!panel->energyPoint(0)->Mut2->text().isEmpty());
    // Its curve and its legend entry are gone: the legend now starts with the second
    // reference, and its third row is empty.
    img = paint(area);
    // The same position as before the click: if the axis range changes with the spectra left, the
    // conversion already uses the new one.
    QVERIFY(!same(img.pixel(px(cc->toScreenX(8430)), px(cc->toScreenY(mu))), Black));
    QCOMPARE(count(img, entry(0), ink(Black)), 0);
    QVERIFY(count(img, entry(0), ink(Red)) >= 3);
    QVERIFY(count(img, entry(1), ink(Extra)) >= 3);
    // Every pixel of the former third row must be white, so neither text nor a grey background is
    // left behind.
    QCOMPARE(count(img, entry(2), [](QRgb p) { return !same(p, White); }), 0);
    // Its own graph is empty.
    const QImage own = paint(graph(panel, Displays::Ref1)->area());
    QCOMPARE(count(own, own.rect(), White), own.width() * own.height());
}

void TestFourPsDrawing::allMutZoomedOutShowsLimits()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Panel panel;
    loadAllMut(panel, dir);
    DispArea* area = graph(panel, Displays::Muts)->area();
    paint(area);
    // The pointer goes to the centre first, so that it agrees with the position the wheel events
    // carry.
    QTest::mouseMove(area, area->rect().center());
    wheel(area, -2); // zoom out around the centre: both limits move into the plot area
    const QImage img = paint(area);
    const ChCoord* cc = area->coord();
    // Before zooming, the limits coincide with the sides of the plot, where a line could not be
    // told from the frame; now both lie inside.
    QVERIFY(cc->rx0 < 8297.5 && cc->rx1 > 8447.5);
    for (const double e : {8297.5, 8347.5, 8447.5})
        QVERIFY2(columnShare(img, cc, px(cc->toScreenX(e)), EdgeGreen) > 0.8,
                 qPrintable(QString::number(e)));
}

void TestFourPsDrawing::lcfVsMps()
{
    Panel panel;
    // References 1 and 2 are used, with valences 0 and 1.
    QList<FourPs::LcfPoint>& points = panel->lcfScatter();
    FourPs::LcfPoint older;
    older.lcfValence = 0.25;
    older.fourPsValence = 0.65;
    older.colorIndex = 2; // blue
    FourPs::LcfPoint newest;
    newest.lcfValence = 0.83;
    newest.fourPsValence = 0.37;
    // The checks below look for red at this point although its index is not 1, the red one: the
    // newest point is marked in red instead of its own colour.
    newest.colorIndex = 3;
    points << older << newest;
    QVERIFY(showGraphs(panel));

    DispArea* area = graph(panel, Displays::LCFvs4PS)->area();
    const QImage img = paint(area);
    const ChCoord* cc = area->coord();
    // The axes span the valences 0 and 1 of the references, with 0.2 to spare at either end.
    QCOMPARE(cc->rx0, -0.2);
    QCOMPARE(cc->ry0, -0.2);
    QCOMPARE(cc->rx1, 1.2);
    QCOMPARE(cc->ry1, 1.2);

    for (int k = 0; k <= 10; ++k) {
        const double v = k / 10.0;
        const QString what = QString::number(v);
        QVERIFY2(columnShare(img, cc, px(cc->toScreenX(v)), Grid) > 0.8, qPrintable(what));
        QVERIFY2(rowShare(img, cc, px(cc->toScreenY(v)), Grid) > 0.8, qPrintable(what));
    }
    // Both values are within the axes but outside the span of the valences, so the grid must end
    // at 0 and 1.
    for (const double v : {-0.1, 1.1}) {
        QVERIFY(columnShare(img, cc, px(cc->toScreenX(v)), Grid) < 0.2);
        QVERIFY(rowShare(img, cc, px(cc->toScreenY(v)), Grid) < 0.2);
    }
    // 0.55 is midway between two grid lines, so none can cover the diagonal there; the 3 × 3 box
    // allows for rounding.
    const QPoint onDiagonal(px(cc->toScreenX(0.55)), px(cc->toScreenY(0.55)));
    QVERIFY(count(img, QRect(onDiagonal - QPoint(1, 1), QSize(3, 3)), Diagonal) > 0);

    // A 4 × 4 box about the point's position. Both points were placed between grid lines.
    auto ring = [cc](const FourPs::LcfPoint& p) {
        const QPoint at(px(cc->toScreenX(p.lcfValence)), px(cc->toScreenY(p.fourPsValence)));
        return QRect(at - QPoint(2, 2), QSize(4, 4));
    };
    QVERIFY(count(img, ring(older), Blue) > 0);
    QCOMPARE(count(img, ring(older), Red), 0);
    QVERIFY(count(img, ring(newest), Red) > 0);
}

void TestFourPsDrawing::wholeMapHistogram_data()
{
    QTest::addColumn<bool>("valence");

    QTest::newRow("HistA") << true;
    QTest::newRow("HistDMut") << false;
}

void TestFourPsDrawing::wholeMapHistogram()
{
    QFETCH(bool, valence);

    Panel panel;
    QLineEdit* from = valence ? panel->HgAFrom : panel->HgTFrom;
    QLineEdit* to = valence ? panel->HgATo : panel->HgTTo;
    QLineEdit* bins = valence ? panel->HgABoxes : panel->HgTBoxes;
    // The fields have to be filled before prepare(), and prepare() has to come before the first
    // add(), as the bins must exist to be counted into.
    from->setText("0");
    to->setText("1");
    bins->setText("11"); // bins of width 0.1 centred on 0, 0.1, …, 1
    Histgram* h = valence ? panel->valenceHistogram() : panel->thicknessHistogram();
    h->prepare();
    // -0.3 and 1.3 lie outside the range 0 to 1 and are meant for the two outer bars.
    const QList<QPair<double, int>> values = {{0.0, 3}, {0.5, 5}, {1.0, 2}, {-0.3, 1}, {1.3, 4}};
    for (const auto& [v, n] : values) {
        for (int i = 0; i < n; ++i)
            h->add(v);
    }
    // The highest count is that of 0.5; the 4 values above the range would not exceed it.
    QCOMPARE(h->maxCount, 5);
    QVERIFY(showGraphs(panel));

    DispArea* area = graph(panel, valence ? Displays::HistA : Displays::HistDMut)->area();
    paint(area);
    QTest::mouseMove(area, area->rect().center());
    wheel(area, -4); // zoom out so that the bars below and above the range show
    const QImage img = paint(area);
    const ChCoord* cc = area->coord();
    // The outer bars are centred on -0.1 and 1.1, so they reach to -0.15 and 1.15.
    QVERIFY(cc->rx0 < -0.15 && cc->rx1 > 1.15);

    // Height of the bar in colour c over value v, counted up from the baseline.
    const int base = px(cc->toScreenY(0));
    // Climbs from just above the baseline until a pixel no longer has the bar's colour; an empty
    // bin gives 0. The test of the row number keeps it from leaving the image at the top.
    auto barHeight = [&](double v) {
        const int x = px(cc->toScreenX(v));
        int n = 0;
        while (base - 1 - n >= 0 && same(img.pixel(x, base - 1 - n), WholeBar))
            ++n;
        return n;
    };
    // Pixels per count; py0 is the lower end on the screen, so the quotient is positive.
    const double perCount = (cc->py0 - cc->py1) / (cc->ry1 - cc->ry0);
    // The entries at -0.1 and 1.1 hold the values from outside the range. Those with count 0 lie
    // beside filled bins and would show a value sorted one bin too far. Heights may differ by 1.5
    // pixels, for rounding at both ends of a bar.
    const struct
    {
        double centre;
        int count;
    } expected[] = {{0.0, 3}, {0.1, 0}, {0.4, 0},  {0.5, 5},
                    {0.6, 0}, {1.0, 2}, {-0.1, 1}, {1.1, 4}};
    for (const auto& e : expected) {
        const QString what = QString::number(e.centre);
        QVERIFY2(std::abs(barHeight(e.centre) - e.count * perCount) <= 1.5, qPrintable(what));
    }
    // The grid: vertical lines at the whole numbers, horizontal ones every 10 counts from 0.
    // Vertical lines from 0 every grid step while below 1, horizontal ones every 10 counts
    // from 0 (only 0 here).
    const double sx = cc->tickStepX(0.1, 20);
    QVERIFY(sx < 0.5);
    // Above the tallest bar, which ends at 5, so that no bar hides the grid lines.
    const int above = px(cc->toScreenY(5.4));
    // The limit of 0.999 keeps rounding in the repeated addition from letting a line at 1 slip in;
    // that position is checked separately to be white.
    for (double v = 0; v < 0.999; v += sx) {
        QVERIFY2(same(img.pixel(px(cc->toScreenX(v)), above), Grid),
                 qPrintable(QString::number(v)));
        QVERIFY(same(img.pixel(px(cc->toScreenX(v + sx / 2)), above), White));
    }
    QVERIFY(same(img.pixel(px(cc->toScreenX(1.0)), above), White));
    QCOMPARE(cc->tickStepY(10, 20), 10.0);
    QVERIFY(rowShare(img, cc, base, Grid) > 0.3);
}

void TestFourPsDrawing::perReferenceBars_data()
{
    QTest::addColumn<bool>("valence");
    QTest::addColumn<bool>("whole");

    QTest::newRow("HistA") << true << false;
    QTest::newRow("HistDMut") << false << false;
    QTest::newRow("HistA over the whole map") << true << true;
}

void TestFourPsDrawing::perReferenceBars()
{
    QFETCH(bool, valence);
    QFETCH(bool, whole);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Panel panel;
    loadSpectrum(panel->spectrum(0), writeSpectrum(dir, "ref1.dat", 0.5));
    // The two loaded spectra serve as the first and second used reference, with histograms of
    // their own.
    loadSpectrum(panel->spectrum(1), writeSpectrum(dir, "ref2.dat", 1.0));
    (valence ? panel->HgValence : panel->HgAmount)->setChecked(whole);
    (valence ? panel->HgRatio1 : panel->HgdMut1)->setChecked(true);
    (valence ? panel->HgRatio2 : panel->HgdMut2)->setChecked(true);
    (valence ? panel->HgAFrom : panel->HgTFrom)->setText("0");
    (valence ? panel->HgATo : panel->HgTTo)->setText("1");
    (valence ? panel->HgABoxes : panel->HgTBoxes)->setText("11");
    Histgram* all = valence ? panel->valenceHistogram() : panel->thicknessHistogram();
    Histgram* first = valence ? panel->refValenceHistogram(0) : panel->refThicknessHistogram(0);
    Histgram* second = valence ? panel->refValenceHistogram(1) : panel->refThicknessHistogram(1);
    for (Histgram* h : {all, first, second})
        h->prepare();
    // Equal counts in bin 5 make both references' bars the same height, so that a single row of
    // pixels crosses both.
    for (int i = 0; i < 4; ++i) {
        first->add(0.5);
        second->add(0.5);
    }
    second->add(0.2);
    all->add(0.5);
    QVERIFY(showGraphs(panel));

    DispArea* area = graph(panel, valence ? Displays::HistA : Displays::HistDMut)->area();
    const QImage img = paint(area);
    const ChCoord* cc = area->coord();
    // The y range follows the larger of the shown histograms, from a count of 0.
    QCOMPARE(cc->ry0, 0.0); // counts from 0
    // The largest count is 4, and the axis ends a tenth above it.
    QCOMPARE(cc->ry1, 4.4);

    // Along a row just above the baseline, around bin 5: colour 1 (red) for the first used
    // reference, then colour 2 (blue) for the second, 3 pixels further right.
    const int y = px(cc->toScreenY(0)) - 2;
    // Bin 5 runs from 0.45 to 0.55. Eight pixels more on either side take in the shifted bars.
    const int left = px(cc->toScreenX(0.45)) - 8;
    const int right = px(cc->toScreenX(0.55)) + 8;
    // -1 means that the colour was not met along the row.
    int redStart = -1;
    int redEnd = -1;
    int blueStart = -1;
    int blueEnd = -1;
    int greenStart = -1;
    for (int x = left; x <= right; ++x) {
        const QRgb p = img.pixel(x, y);
        if (same(p, Red)) {
            redStart = redStart < 0 ? x : redStart;
            redEnd = x;
        }
        if (same(p, Blue)) {
            blueStart = blueStart < 0 ? x : blueStart;
            blueEnd = x;
        }
        if (same(p, WholeBar) && greenStart < 0)
            greenStart = x;
    }
    QVERIFY(redStart >= 0 && blueStart >= 0);
    QCOMPARE(blueStart - redStart, 3);
    // Only three columns of red stay visible, as the second bar starts 3 pixels later and covers
    // the rest.
    QCOMPARE(redEnd, blueStart - 1); // the rest of the first bar lies under the second
    // A bar is one pixel narrower than its bin.
    const int barWidth = px(cc->toScreenX(0.55) - cc->toScreenX(0.45) - 1);
    if (whole) {
        // The whole-map bar is unshifted and painted last, over the second reference's bar.
        QVERIFY(greenStart > blueStart);
        QVERIFY(blueEnd < greenStart);
    } else {
        // With the whole map switched off its colour must be missing, and the second reference's
        // bar is visible over its full width.
        QCOMPARE(greenStart, -1);
        QCOMPARE(blueEnd - blueStart + 1, barWidth);
    }
    // The single count of the second reference at 0.2.
    QVERIFY(same(img.pixel(px(cc->toScreenX(0.2)) - 1, y), Blue));
}

void TestFourPsDrawing::noHistogramShown_data()
{
    QTest::addColumn<bool>("valence");

    QTest::newRow("HistA") << true;
    QTest::newRow("HistDMut") << false;
}

void TestFourPsDrawing::noHistogramShown()
{
    QFETCH(bool, valence);

    Panel panel;
    (valence ? panel->HgValence : panel->HgAmount)->setChecked(false);
    Histgram* h = valence ? panel->valenceHistogram() : panel->thicknessHistogram();
    h->prepare();
    h->add(0.5);
    // The histogram has bins and a value, so an empty plot can only be due to the box being
    // unchecked.
    QVERIFY(h->bins > 0);
    QVERIFY(showGraphs(panel));

    DispArea* area = graph(panel, valence ? Displays::HistA : Displays::HistDMut)->area();
    const QImage img = paint(area);
    QVERIFY(area->coord()->showTitles);
    // Titles only: text, but neither frame nor grid nor bars.
    const ChCoord* cc = area->coord();
    // Looks along the top and left sides of the plot, where a frame would run.
    QCOMPARE(count(img, QRect(px(cc->px0), px(cc->py1), px(cc->px1 - cc->px0), 1), OutlineGrey), 0);
    QCOMPARE(count(img, QRect(px(cc->px0), px(cc->py1), 1, px(cc->py0 - cc->py1)), OutlineGrey), 0);
    QCOMPARE(count(img, img.rect(), Grid), 0);
    QCOMPARE(count(img, img.rect(), WholeBar), 0);
    // These strips below and left of the plot hold the axis titles. The first reaches past the
    // image, which count() clips.
    const QRect bottom(0, px(cc->py0), img.width(), img.height());
    const QRect left(0, 0, px(cc->px0), img.height());
    // Judged by brightness and a handful of pixels, so that the check does not depend on font or
    // antialiasing.
    auto dark = [](QRgb p) {
        return qGray(p) < 128;
    };
    QVERIFY(count(img, bottom, dark) > 5);
    QVERIFY(count(img, left, dark) > 5);
}

void TestFourPsDrawing::thicknessScatter_data()
{
    QTest::addColumn<bool>("references");
    QTest::addColumn<double>("valence");

    // a = 0.25 of the first reference (valence 0), the rest of the second (valence 1).
    QTest::newRow("two valid references") << true << 0.75;
    QTest::newRow("no valid reference") << false << 0.0;
}

void TestFourPsDrawing::thicknessScatter()
{
    QFETCH(bool, references);
    QFETCH(double, valence);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Panel panel;
    if (references) {
        loadSpectrum(panel->spectrum(0), writeSpectrum(dir, "ref1.dat", 0.5));
        loadSpectrum(panel->spectrum(1), writeSpectrum(dir, "ref2.dat", 1.0));
    }
    // Map 0 holds the share of the first reference, and the other maps all hold 0.3, the thickness
    // among them. A single pixel gives a single dot.
    setResult(panel.p.get(), 1, 1, [](int, int, int m) { return m == 0 ? 0.25 : 0.3; });
    QVERIFY(showGraphs(panel));

    DispArea* area = graph(panel, Displays::DMutVOrA)->area();
    const QImage img = paint(area);
    const ChCoord* cc = area->coord();
    // The scatter plot has no range of its own: x follows the fields of the valence histogram, y
    // those of the thickness histogram.
    QCOMPARE(cc->rx0, panel->HgAFrom->text().toDouble());
    QCOMPARE(cc->rx1, panel->HgATo->text().toDouble());
    QCOMPARE(cc->ry0, panel->HgTFrom->text().toDouble());
    QCOMPARE(cc->ry1, panel->HgTTo->text().toDouble());
    // The share 0.25 leads to 0.25·0 + 0.75·1 = 0.75; without valid references the dot is expected
    // at 0.
    const QPoint dot(px(cc->toScreenX(valence)), px(cc->toScreenY(0.3)));
    QVERIFY(count(img, QRect(dot - QPoint(1, 1), QSize(2, 2)), QColor(0, 0, 0)) > 0);
    // Grid: valences 0 … 1 every 0.1 (with two used references), thickness 0 … 1 every 0.1.
    for (int k = 0; k <= 10; ++k) {
        const double v = k / 10.0;
        // Thickness lines are checked only strictly inside the visible range. The valence lines
        // are checked without such a test, so the x range set in the panel has to cover 0 to 1.
        if (v > cc->ry0 && v < cc->ry1)
            QVERIFY(rowShare(img, cc, px(cc->toScreenY(v)), Grid) > 0.8);
        QVERIFY(columnShare(img, cc, px(cc->toScreenX(v)), Grid) > 0.8);
    }
}

void TestFourPsDrawing::hugeRangesDoNotStall_data()
{
    QTest::addColumn<int>("id");

    QTest::newRow("histogram to 1e20") << int(Displays::HistA);
    QTest::newRow("valence 1e30") << int(Displays::LCFvs4PS);
}

void TestFourPsDrawing::hugeRangesDoNotStall()
{
    QFETCH(int, id);

    Panel panel;
    // A line every 0.1 up to 1e20 would take 1e21 steps, and from about 1e16 on adding 0.1 no
    // longer changes a double, so a plain loop would never end. That paint() returns at all is the
    // main point here.
    if (id == Displays::HistA) {
        panel->HgAFrom->setText("0");
        panel->HgATo->setText("1e20");
        panel->valenceHistogram()->prepare();
        panel->valenceHistogram()->add(1);
    } else {
        // The second reference's valence stretches both axes; a default point is added because
        // without points this graph stays blank.
        panel->refRow(1)->ui().Valence->setText("1e30");
        panel->lcfScatter().append(FourPs::LcfPoint());
    }
    QVERIFY(showGraphs(panel));
    DispArea* area = graph(panel, Displays::DispId(id))->area();
    // Grid lines closer than a pixel fill the plot area with the grid colour.
    const QImage img = paint(area);
    const QRect in = plotInside(area->coord());
    QVERIFY(count(img, in, Grid) > in.width() * in.height() / 2);
}

void TestFourPsDrawing::resultMapCells()
{
    Panel panel;
    const int nx = 4;
    const int ny = 3;
    // Valences from -0.4 up; the default range of the valence map is -0.5 … 1.5.
    auto value = [](int c, int r, int) {
        return -0.4 + 0.15 * (c + nx * r);
    };
    setResult(panel.p.get(), nx, ny, value);
    DispMBase* map = panel->resultMapPanel();
    QVERIFY(showWindow(map));
    DispArea* area = map->area();
    const QImage img = paint(area);
    const cBar* bar = map->colorBar();
    // The fixed range applies, not the data's own -0.4 to 1.25.
    QCOMPARE(bar->zmin, -0.5);
    QCOMPARE(bar->zmax, 1.5);
    QCOMPARE(map->ui().MaxV->text(), QStringLiteral("1.5"));
    QCOMPARE(map->ui().MinV->text(), QStringLiteral("-0.5"));
    QVERIFY(area->scaleFixed);
    const ChCoord* cc = area->coord();
    QVERIFY(wholeInSquareCells(cc, nx, ny));

    for (int r = 0; r < ny; ++r) {
        for (int c = 0; c < nx; ++c) {
            // The expected colour is taken from the bar itself, so this checks which value each
            // cell shows and not the palette.
            const QRgb want = bar->colorAt(value(c, r, 0))->rgb();
            QVERIFY2(same(img.pixel(cellCentre(cc, c, r)), want),
                     qPrintable(QStringLiteral("cell %1, %2").arg(c).arg(r)));
        }
    }
    // Row 0 at the bottom, the last row at the top, at the corners of the map.
    const QRect shown(QPoint(px(cc->toScreenX(0)) + 1, px(cc->toScreenY(ny)) + 1),
                      QPoint(px(cc->toScreenX(nx)) - 2, px(cc->toScreenY(0)) - 2));
    QCOMPARE(img.pixel(shown.bottomLeft()), bar->colorAt(value(0, 0, 0))->rgb());
    QCOMPARE(img.pixel(shown.topLeft()), bar->colorAt(value(0, ny - 1, 0))->rgb());
    QCOMPARE(img.pixel(shown.topRight()), bar->colorAt(value(nx - 1, ny - 1, 0))->rgb());
    // White is the colour of the bar's top end, and no value here reaches 1.5, so a white pixel
    // would be a gap between cells.
    QCOMPARE(count(img, shown, White), 0);

    // "with Grid": cell outlines in grey on each cell's border, the colour inside.
    panel->MapWGrid->setChecked(true);
    const QImage grid = paint(area);
    // The rectangle of cell (1, 1): its top is at map y = 2, since rows count upwards, and its
    // last pixels lie just before the next cell's border.
    const QRect cell(QPoint(px(cc->toScreenX(1)), px(cc->toScreenY(2))),
                     QPoint(px(cc->toScreenX(2)) - 1, px(cc->toScreenY(1)) - 1));
    QCOMPARE(grid.pixel(cell.left(), cell.center().y()), AllMutGrid.rgb());
    QCOMPARE(grid.pixel(cell.right(), cell.center().y()), AllMutGrid.rgb());
    QCOMPARE(grid.pixel(cell.center().x(), cell.top()), AllMutGrid.rgb());
    QCOMPARE(grid.pixel(cell.center().x(), cell.bottom()), AllMutGrid.rgb());
    // One pixel further in the cell's colour starts, so the outline is one pixel wide.
    QCOMPARE(grid.pixel(cell.left() + 1, cell.center().y()), bar->colorAt(value(1, 1, 0))->rgb());
}

void TestFourPsDrawing::mapC1BeforeFirstPaint()
{
    Panel panel;
    const int nx = 5;
    const int ny = 4;
    // C1 (map 9) runs from 2 to 2 + 0.5·19 = 11.5.
    auto value = [](int c, int r, int m) {
        return m == 9 ? 2 + 0.5 * (c + nx * r) : 0.0;
    };
    setResult(panel.p.get(), nx, ny, value);
    DispMBase* map = panel->resultMapPanel();
    // A range that holds none of the values, so the 2 found below can come only from selecting the
    // map.
    map->setZRange(-7, -6);
    panel->MapC1->setChecked(true);
    QCOMPARE(panel->selectedMap(), 9);
    // No default range for C1: selecting it takes the range of its values.
    QCOMPARE(map->colorBar()->zmin, 2.0);

    // The window appears only now: the range has to be right before anything was painted, and to
    // stay so afterwards.
    QVERIFY(showWindow(map));
    const QImage img = paint(map->area());
    const cBar* bar = map->colorBar();
    QCOMPARE(bar->zmin, 2.0);
    QCOMPARE(bar->zmax, 11.5);
    QCOMPARE(map->ui().MaxV->text(), QStringLiteral("11.5"));
    QCOMPARE(map->ui().MinV->text(), QStringLiteral("2"));
    const ChCoord* cc = map->area()->coord();
    QVERIFY(wholeInSquareCells(cc, nx, ny));
    for (int r = 0; r < ny; ++r) {
        for (int c = 0; c < nx; ++c)
            QCOMPARE(img.pixel(cellCentre(cc, c, r)), bar->colorAt(value(c, r, 9))->rgb());
    }
    // The lowest value at the map's bottom left, the highest at its top right.
    QCOMPARE(img.pixel(px(cc->toScreenX(0)) + 1, px(cc->toScreenY(0)) - 2), QColor(0, 0, 0).rgb());
    QCOMPARE(img.pixel(px(cc->toScreenX(nx)) - 2, px(cc->toScreenY(ny)) + 1),
             QColor(255, 255, 255).rgb());
}

void TestFourPsDrawing::squareCellsWhenResized_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("wide") << QSize(1000, 500);
    QTest::newRow("tall") << QSize(620, 1000);
    QTest::newRow("square") << QSize(700, 700);
}

// Resized to any shape, the map window draws its cells square (as many pixels across as up)
// and the whole map in view.
void TestFourPsDrawing::squareCellsWhenResized()
{
    QFETCH(QSize, size);
    const int nx = 6;
    const int ny = 4;
    Panel panel;
    // C1 (map 9), in the range of its values: every cell a colour of its own.
    setResult(panel.p.get(), nx, ny, [](int c, int r, int) { return c + nx * r; });
    panel->MapC1->setChecked(true);
    DispMBase* map = panel->resultMapPanel();
    QVERIFY(showWindow(map));
    paint(map->area());
    // Resized after a first paint, so that an existing view has to be fitted anew.
    map->resize(size);
    // A window system may carry out the resize later, so the size is polled until it arrives.
    QTRY_COMPARE(map->size(), size);
    const QImage img = paint(map->area());
    const ChCoord* cc = map->area()->coord();
    QVERIFY(wholeInSquareCells(cc, nx, ny));
    // Measured in the picture: the run of cell (1, 1)'s colour across and up is the same.
    const QPoint centre = cellCentre(cc, 1, 1);
    // The 24 values are all different, so this colour marks cell (1, 1) alone and the run ends at
    // its borders.
    const QRgb colour = img.pixel(centre);
    // Counts pixels from the centre in one direction, the centre included, and stops at another
    // colour or at the image's edge.
    auto run = [&](int dx, int dy) {
        int n = 0;
        for (QPoint at = centre; img.rect().contains(at) && img.pixel(at) == colour; at += {dx, dy})
            ++n;
        return n;
    };
    // Both runs include the centre, hence the -1: 60 to the right and 61 to the left make 120.
    const int across = run(1, 0) + run(-1, 0) - 1;
    const int up = run(0, 1) + run(0, -1) - 1;
    QVERIFY2(std::abs(across - up) <= 1, qPrintable(QStringLiteral("%1 × %2").arg(across).arg(up)));
    // Rules out a trivial agreement, such as a run of one pixel in both directions.
    QVERIFY(across > 20);
}

void TestFourPsDrawing::eachMapItsRange_data()
{
    QTest::addColumn<QString>("first");  // the map button clicked before
    QTest::addColumn<QString>("second"); // the map button clicked
    QTest::addColumn<int>("map");        // the second one's map
    QTest::addColumn<double>("scale");   // map m of cell c holds scale·(m + 1)·(c + 1)

    QTest::newRow("Valence, then Residual")
        << "MapValence" << "MapResidual" << int(ResultMap::ResidualMap) << 1e-5;
    QTest::newRow("Residual, then R-factor")
        << "MapResidual" << "MapRFactor" << int(ResultMap::RFactorMap) << 1e-3;
    QTest::newRow("R-factor, then E50") << "MapRFactor" << "MapE50" << int(ResultMap::E50Map)
                                        << 300.0;
    QTest::newRow("E50, then C1") << "MapE50" << "MapC1" << 9 << 0.1;
}

// Each map is drawn in the range of its own values (or the fixed range of its kind), never in
// the previous map's, where all its cells would be one colour.
void TestFourPsDrawing::eachMapItsRange()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(int, map);
    QFETCH(double, scale);

    const int nx = 4;
    // For C1 with scale 0.1, the four cells hold 0.1·10·(1 … 4) = 1, 2, 3 and 4.
    auto value = [scale](int c, int, int m) { return scale * (m + 1) * (c + 1); };
    Panel panel;
    setResult(panel.p.get(), nx, 1, value);
    // The panel is shown because its radio buttons are clicked as a user would; they are found by
    // object name, which the table therefore has to match.
    QVERIFY(showWindow(panel.p.get()));
    DispMBase* mapPanel = panel->resultMapPanel();
    QVERIFY(showWindow(mapPanel));
    UserActions::click(panel->findChild<QRadioButton*>(first));
    // Painted once with the first map, so that its range is in use when the second is selected.
    paint(mapPanel->area());
    UserActions::click(panel->findChild<QRadioButton*>(second));
    QCOMPARE(panel->selectedMap(), map);
    const cBar* bar = mapPanel->colorBar();
    QCOMPARE(bar->zmin, value(0, 0, map));
    QCOMPARE(bar->zmax, value(nx - 1, 0, map));
    const QImage img = paint(mapPanel->area());
    const ChCoord* cc = mapPanel->area()->coord();
    // A set keeps each colour once. With a range left over from the other map, cells would share a
    // colour and the size would fall below 4.
    QSet<QRgb> colours;
    for (int c = 0; c < nx; ++c)
        colours.insert(img.pixel(cellCentre(cc, c, 0)));
    QCOMPARE(colours.size(), nx);
}

void TestFourPsDrawing::doubleClickRange_data()
{
    QTest::addColumn<int>("map");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<double>("zmin");
    QTest::addColumn<double>("zmax");
    QTest::addColumn<double>("wantMin");
    QTest::addColumn<double>("wantMax");

    // The valence map (11) holds 0.2 … 0.9; C1 (9) holds 3 … 10.
    const int left = Qt::LeftButton;
    const int none = Qt::NoModifier;
    const int shift = Qt::ShiftModifier;
    const int control = Qt::ControlModifier;
    QTest::newRow("plain: the data range") << 11 << left << none << -5.0 << 5.0 << 0.2 << 0.9;
    // With Shift each end becomes the larger of its present value and the data's. From 0.1 … 5 and
    // the data's 0.2 … 0.9 follows 0.2 … 5; from 0.5 … 0.6 follows 0.5 … 0.9.
    QTest::newRow("Shift: upper end kept") << 11 << left << shift << 0.1 << 5.0 << 0.2 << 5.0;
    QTest::newRow("Shift: upper end raised") << 11 << left << shift << 0.1 << 0.5 << 0.2 << 0.9;
    QTest::newRow("Shift: lower end kept") << 11 << left << shift << 0.5 << 0.6 << 0.5 << 0.9;
    QTest::newRow("Control: default range") << 11 << left << control << 3.0 << 4.0 << -0.5 << 1.5;
    // C1 has no default range, so Control falls back on that of its values.
    QTest::newRow("Control on C1: the data range")
        << 9 << left << control << -5.0 << 50.0 << 3.0 << 10.0;
    QTest::newRow("Shift on C1") << 9 << left << shift << -5.0 << 5.0 << 3.0 << 10.0;
    QTest::newRow("Alt: nothing") << 11 << left << int(Qt::AltModifier) << 3.0 << 4.0 << 3.0 << 4.0;
    QTest::newRow("Shift and Control: nothing")
        << 11 << left << (shift | control) << 3.0 << 4.0 << 3.0 << 4.0;
    QTest::newRow("right button: nothing")
        << 11 << int(Qt::RightButton) << none << 3.0 << 4.0 << 3.0 << 4.0;
}

void TestFourPsDrawing::doubleClickRange()
{
    QFETCH(int, map);
    QFETCH(int, button);
    QFETCH(int, modifiers);
    QFETCH(double, zmin);
    QFETCH(double, zmax);
    QFETCH(double, wantMin);
    QFETCH(double, wantMax);

    Panel panel;
    // Eight cells give 3 to 10 in map 9 and 0.2 to 0.9 in map 11. The last value comes from 0.2 +
    // 0.1·7, which need not be exactly 0.9; QCOMPARE allows for such rounding in doubles.
    setResult(panel.p.get(), 8, 1, [](int c, int, int m) {
        return m == 9 ? 3.0 + c : m == 11 ? 0.2 + 0.1 * c : 0.0;
    });
    (map == 9 ? panel->MapC1 : panel->MapValence)->setChecked(true);
    DispMBase* panelMap = panel->resultMapPanel();
    QVERIFY(showWindow(panelMap));
    DispArea* area = panelMap->area();
    paint(area);
    // Set after the map was selected and painted, as selecting a map sets a range itself.
    panelMap->setZRange(zmin, zmax);

    doubleClick(area, Qt::MouseButton(button), Qt::KeyboardModifiers(modifiers),
                area->rect().center());
    const cBar* bar = panelMap->colorBar();
    QCOMPARE(bar->zmin, wantMin);
    QCOMPARE(bar->zmax, wantMax);
    QCOMPARE(panelMap->ui().MinV->text(), QString::number(wantMin, 'g', 6));
    QCOMPARE(panelMap->ui().MaxV->text(), QString::number(wantMax, 'g', 6));
}

void TestFourPsDrawing::valueReadout_data()
{
    QTest::addColumn<bool>("result");

    QTest::newRow("result map") << true;
    QTest::newRow("data map") << false;
}

void TestFourPsDrawing::valueReadout()
{
    QFETCH(bool, result);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Panel panel;
    const int nx = 6;
    const int ny = 5;
    // The values run from 100 to 299, all below i0 = 1000, so each logarithm is positive.
    auto it = [](int c, int r) {
        return 100.0 + 7 * c + 41 * r;
    };
    // Both kinds of map window go through the same checks; only the source of the values differs.
    DispMBase* map = result ? panel->resultMapPanel() : panel->dataMapPanel();
    std::function<double(int, int)> value;
    if (result) {
        setResult(panel.p.get(), nx, ny, pattern);
        value = [](int c, int r) {
            return pattern(c, r, 11);
        };
    } else {
        panel->energyPoint(0)->FileSelect->newFile(writeMap(dir, "map.dat", nx, ny, it));
        QVERIFY(panel->energyPoint(0)->loaded);
        value = [&it](int c, int r) {
            return std::log(1000 / it(c, r));
        };
    }
    // Beside the map there is no cell, and no value.
    const QString outside;

    QVERIFY(showWindow(map));
    DispArea* area = map->area();
    paint(area);
    QTest::mouseMove(area, area->rect().center());
    wheel(area, -3); // zoom out: margins all around the map
    paint(area);
    const ChCoord* cc = area->coord();
    // Each margin must exceed 10 pixels, so that the probes 3 pixels from the border of the area
    // lie beside the map.
    QVERIFY(cc->toScreenX(0) > 10 && cc->toScreenX(nx) < area->width() - 10);
    QVERIFY(cc->toScreenY(0) < area->height() - 10 && cc->toScreenY(ny) > 10);

    QLineEdit* val = map->val();
    const int midX = area->width() / 2;
    const int midY = area->height() / 2;
    // Four points near the borders of the area and two barely beside the map in row 0. The latter
    // matter for rounding: a position of -0.1 cut towards zero would pass for column 0.
    const QPoint margins[] = {{3, midY},
                              {area->width() - 3, midY},
                              {midX, 3},
                              {midX, area->height() - 3},
                              {px(cc->toScreenX(0)) - 2, px(cc->toScreenY(0.5))},
                              {px(cc->toScreenX(nx)) + 2, px(cc->toScreenY(0.5))}};
    for (const QPoint& at : margins) {
        // A marker that the window itself would not write, so the text found afterwards must come
        // from the mouse move.
        val->setText("x");
        QTest::mouseMove(area, at);
        QCOMPARE(val->text(), outside);
    }
    // The four corners and one inner cell, which would show exchanged axes or a shift by one.
    for (const QPoint& cell : {QPoint(0, 0), QPoint(nx - 1, 0), QPoint(2, 3), QPoint(0, ny - 1),
                               QPoint(nx - 1, ny - 1)}) {
        val->setText("x");
        QTest::mouseMove(area, cellCentre(cc, cell.x(), cell.y()));
        QCOMPARE(val->text(), QString::number(value(cell.x(), cell.y()), 'g', 6));
        // The cell as whole numbers: column, row.
        QCOMPARE(map->ui().XPos->text(), QString::number(cell.x()));
        QCOMPARE(map->ui().YPos->text(), QString::number(cell.y()));
        // The cursor at the start keeps the leading digits in view when the number is longer than
        // the field.
        QCOMPARE(val->cursorPosition(), 0);
    }
}

void TestFourPsDrawing::dataMap()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Panel panel;
    const int nx = 9;
    const int ny = 7;
    auto it1 = [](int c, int r) {
        // Transmission from 100 to 366 gives muT from 1.005 to 2.303.
        return 100.0 + 10 * c + 31 * r;
    };
    auto it2 = [](int c, int r) {
        // Here muT runs from 0.693 to 0.807, apart from the first map's range, so a range or
        // picture left over from that map would fail.
        return 500.0 - 3 * c - 5 * r;
    };
    panel->energyPoint(0)->FileSelect->newFile(writeMap(dir, "map1.dat", nx, ny, it1));
    panel->energyPoint(1)->FileSelect->newFile(writeMap(dir, "map2.dat", nx, ny, it2));
    DispMBase* map = panel->dataMapPanel();
    QVERIFY(showWindow(map));
    DispArea* area = map->area();

    // Repaints and compares range, text and each cell's colour with the map expected to be shown.
    auto check = [&](const std::function<double(int, int)>& it) {
        const QImage img = paint(area);
        const cBar* bar = map->colorBar();
        // The range is that of the shown map's muT = ln(1000 / it).
        double lo = 1e300;
        // Start values beyond any real muT, so that the first cell replaces both.
        double hi = -1e300;
        for (int r = 0; r < ny; ++r) {
            for (int c = 0; c < nx; ++c) {
                lo = std::min(lo, std::log(1000 / it(c, r)));
                hi = std::max(hi, std::log(1000 / it(c, r)));
            }
        }
        QCOMPARE(bar->zmin, lo);
        QCOMPARE(bar->zmax, hi);
        QCOMPARE(map->ui().MaxV->text(), QString::number(hi, 'g', 6));
        const ChCoord* cc = area->coord();
        for (int r = 0; r < ny; ++r) {
            for (int c = 0; c < nx; ++c)
                QCOMPARE(img.pixel(cellCentre(cc, c, r)),
                         bar->colorAt(std::log(1000 / it(c, r)))->rgb());
        }
    };
    // The window starts with the map of point 0, although that of point 1 was loaded last.
    check(it1);
    panel->energyPoint(1)->ShowMapB->setChecked(true);
    QCOMPARE(panel->shownPoint(), 1);
    check(it2);
}

// Pixels without a value (NaN) or with an infinite one take no part in the automatic colour
// ranges: the finite ones span the colour bar.
void TestFourPsDrawing::nonFiniteLeftOutOfRanges()
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A 2dData map holds absorbances: inf, -inf, a pixel marked invalid, 1 and 2.
    TDData0 raw(5, 1);
    // If the infinite values or the 7 counted, the range would not be 1 to 2; the 7 lies at index
    // 3, which is marked invalid next.
    const double values[] = {1.0, inf, -inf, 7.0, 2.0};
    for (int i = 0; i < 5; ++i)
        raw.setValue(i, values[i]);
    raw.validFlags[3] = false;
    const QString path = dir.filePath("inf.2dp");
    // Messages are swallowed while the file is saved; the former handler returns once the save has
    // succeeded.
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QVERIFY(raw.save(path));
    qInstallMessageHandler(previous);

    Panel panel;
    panel->energyPoint(0)->FileSelect->newFile(path);
    QVERIFY(panel->energyPoint(0)->loaded);
    DispMBase* data = panel->dataMapPanel();
    QVERIFY(showWindow(data));
    const QImage img = paint(data->area());
    QCOMPARE(data->colorBar()->zmin, 1.0);
    QCOMPARE(data->colorBar()->zmax, 2.0);
    const ChCoord* cc = data->area()->coord();
    // The two outer cells hold the ends of the range, so they show the bar's two end colours.
    QCOMPARE(img.pixel(cellCentre(cc, 0, 0)), data->colorBar()->colorAt(1.0)->rgb());
    QCOMPARE(img.pixel(cellCentre(cc, 4, 0)), data->colorBar()->colorAt(2.0)->rgb());

    // The result map's range on a double click: C1 holds NaN, inf, 3, -inf, 5.
    const double c1[] = {nan, inf, 3.0, -inf, 5.0};
    setResult(panel.p.get(), 5, 1, [&c1](int c, int, int m) { return m == 9 ? c1[c] : 0.0; });
    panel->MapC1->setChecked(true);
    DispMBase* result = panel->resultMapPanel();
    QVERIFY(showWindow(result));
    DispArea* area = result->area();
    paint(area);
    // A range far wider than the data, so that 3 and 5 can only come from the double click.
    result->setZRange(-100, 100);
    doubleClick(area, Qt::LeftButton, Qt::NoModifier, area->rect().center());
    QCOMPARE(result->colorBar()->zmin, 3.0);
    QCOMPARE(result->colorBar()->zmax, 5.0);
}

void TestFourPsDrawing::imageMatchesCells_data()
{
    QTest::addColumn<int>("nx");
    QTest::addColumn<int>("ny");
    QTest::addColumn<bool>("grid");
    QTest::addColumn<int>("zoom");

    // Maps with more cells than the area has pixels, and maps with fewer, are both covered, since
    // a cell is then smaller or larger than a pixel.
    QTest::newRow("larger than the window") << 600 << 560 << false << 0;
    QTest::newRow("smaller than the window") << 7 << 5 << false << 0;
    QTest::newRow("smaller, with grid") << 13 << 11 << true << 0;
    QTest::newRow("larger, with grid") << 590 << 570 << true << 0;
    QTest::newRow("zoomed in") << 23 << 17 << false << 7;
    QTest::newRow("zoomed out, with grid") << 31 << 29 << true << -4;
}

void TestFourPsDrawing::imageMatchesCells()
{
    QFETCH(int, nx);
    QFETCH(int, ny);
    QFETCH(bool, grid);
    QFETCH(int, zoom);

    Panel panel;
    setResult(panel.p.get(), nx, ny, pattern);
    panel->MapWGrid->setChecked(grid);
    DispMBase* map = panel->resultMapPanel();
    QVERIFY(showWindow(map));
    DispArea* area = map->area();
    // A row of the table that is meant to be larger than the window must really exceed the area
    // both ways; the maps less than 100 wide are exempt.
    QVERIFY(nx < 100 || (nx > area->width() && ny > area->height()));
    paint(area);
    QTest::mouseMove(area, area->rect().center() + QPoint(3, -2));
    wheel(area, zoom);
    const QImage shown = paint(area);

    // The same cells, one rectangle each, onto white.
    auto value = [&panel](qint64 i) {
        return panel->results().value(i, 11);
    };
    // Built after the zoom, with the area's present coordinates and colour bar, so that it draws
    // the same view as the grabbed image.
    const MapPainter cells(area->coord(), map->colorBar(), nx, ny, value);
    QImage reference(shown.size(), QImage::Format_RGB32);
    // A new QImage has undefined contents, and the area around the map is compared too.
    reference.fill(Qt::white);
    {
        // The block ends the painter before the image is read.
        QPainter p(&reference);
        cells.drawCells(&p, grid, QColor(200, 200, 200));
    }
    // Compares the whole area, margins included, and stops at the first difference, naming its
    // position.
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (shown.pixel(x, y) != reference.pixel(x, y))
                QFAIL(qPrintable(QStringLiteral("pixel %1, %2 differs").arg(x).arg(y)));
        }
    }

    // Every cell that shows has its colour at its centre (without grid).
    if (!grid) {
        const cBar* bar = map->colorBar();
        int checked = 0;
        for (int r = 0; r < ny; ++r) {
            for (int c = 0; c < nx; ++c) {
                // With several cells to a pixel a cell's rectangle can be empty, and zoomed in it
                // can lie outside the area; both are passed over.
                const QRect rect = cells.cellRect(c, r);
                if (rect.isEmpty() || !shown.rect().contains(rect.center()))
                    continue;
                QCOMPARE(shown.pixel(rect.center()), bar->colorAt(pattern(c, r, 11))->rgb());
                ++checked;
            }
        }
        // Makes sure that not all cells were passed over, which would let the loop succeed without
        // a single comparison.
        QVERIFY(checked > 0);
    }
}

void TestFourPsDrawing::japaneseTitles()
{
    QTranslator translator;
    // The last argument selects Japanese; the translator has to live as long as it is installed.
    Startup::setUpTranslation(*QCoreApplication::instance(), translator, true);
    const struct
    {
        const char* source;
        const char* japanese;
    } titles[] = {{"Eng.[eV]", "エネルギー[eV]"},
                  {"μt", "μt"},
                  {"LCF", "LCF"},
                  {"MPs", "多点法"},
                  {"Valence", "価数"},
                  {"Num.", "個数"},
                  {"Thick.", "厚さ"}};
    // The lookup uses the context "FourPs". translate() returns the source text where it finds no
    // entry, so titles that read the same in both languages need none.
    for (const auto& t : titles)
        QCOMPARE(QCoreApplication::translate("FourPs", t.source), QString::fromUtf8(t.japanese));
    // Ends the effect on later translations in this program.
    QCoreApplication::removeTranslator(&translator);
}

// Provides main() with a QApplication, which the widgets need, and runs the slots. The moc file is
// included after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestFourPsDrawing)
#include "tst_fourpsdrawing.moc"
