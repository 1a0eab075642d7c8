/*
 * Tests StackAlign on made-up maps whose displacements are known. registerMaps measures a shift
 * for each map against a reference, commonArea works out which pixels all shifted maps cover,
 * applyShifts resamples the maps and cuts them to that area, and alignMaps registers and applies
 * in one call. One sign rule runs through all of it: features displaced by t need the shift t_ref
 * - t, and a shift dx makes output pixel x read the map at x - dx. The stacks passed in point at
 * pixels owned by the local maps, so those vectors must outlive the calls.
 */
#include "align/stackalign.h"

#include "syntheticmaps.h"

#include <QPoint>
#include <QPointF>
#include <QtTest>

#include <atomic>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

using synthetic::displacedPattern;
using synthetic::views;

namespace {

// Bounds dx and dy separately, for measured shifts. Resampled pixels are held to far tighter
// limits, since their expected values can be computed.
constexpr double shiftTolerance = 0.1; // px

// Bilinear interpolation of map at (sx, sy), written out per pixel; a neighbour with weight
// zero is not read.
double bilinearAt(const std::vector<double>& map, int width, double sx, double sy)
{
    // floor keeps the fractions in 0 to 1, 1 excluded. For sx = 2.7 this gives ix = 2 and fx =
    // 0.7, so the right neighbour weighs more.
    const int ix = int(std::floor(sx));
    const int iy = int(std::floor(sy));
    const double fx = sx - ix;
    const double fy = sy - iy;
    auto at = [&](int x, int y) {
        return map[std::size_t(y) * std::size_t(width) + std::size_t(x)];
    };
    // The four weights add up to 1: fx = 0.7 and fy = 0.6 give 0.12, 0.28, 0.18 and 0.42.
    double v = (1 - fx) * (1 - fy) * at(ix, iy);
    // In the last column ix + 1 lies outside the row. A shift of dx = -4 on a 41 wide map reads up
    // to sx = 40 exactly, where fx is 0 and no right neighbour exists.
    if (fx > 0)
        v += fx * (1 - fy) * at(ix + 1, iy);
    if (fy > 0)
        v += (1 - fx) * fy * at(ix, iy + 1);
    if (fx > 0 && fy > 0)
        v += fx * fy * at(ix + 1, iy + 1);
    return v;
}

// Neighbouring pixels are unrelated, so reading a pixel one off gives a clearly different value.
// The seed makes the map the same in every run.
std::vector<double> randomMap(int width, int height, unsigned seed)
{
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    std::vector<double> m(std::size_t(width) * std::size_t(height));
    for (double& v : m)
        v = uniform(rng);
    return m;
}

// The ways in which refuses() spoils a valid stack of three maps, one per row of its table.
enum class Fault {
    OneMap,
    NoMaps,
    SizesDiffer,
    NoPixels,
    ReferenceOutside,
    FlatMap,
    ZeroMap,
    AllNaN,
    ShiftCount,
    ShiftNaN,
    NoCommonArea,
};

} // namespace

// QtTest keeps table values in a QVariant, which needs the type declared to the meta-type system.
// The macro specialises a Qt template, so it has to stand outside the namespace above.
Q_DECLARE_METATYPE(Fault)

class TestStackAlign : public QObject
{
    Q_OBJECT

private slots:
    void recoversShifts_data();
    void recoversShifts();
    void wholePixelsOnly();
    void stripOnePixelWide();
    void sameShiftsOnAnyThreadCount();
    void peakTellsAPoorMatch();
    void appliesShiftsBilinearly_data();
    void appliesShiftsBilinearly();
    void integerShiftMovesPixelsExactly();
    void appliesShiftsCubically_data();
    void appliesShiftsCubically();
    void crop_data();
    void crop();
    void alignMapsRegistersAndApplies();
    void refuses_data();
    void refuses();
    void cancelledPartWay();
};

void TestStackAlign::recoversShifts_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    // Displacement of each map's features; the expected shift of map k is t_ref - t_k.
    QTest::addColumn<QList<QPointF>>("displacements");
    QTest::addColumn<int>("reference");
    QTest::addColumn<bool>("window");
    QTest::addColumn<double>("noise"); // standard deviation; the features are about 1 high
    QTest::addColumn<bool>("nanPixels");

    // With map 0 as reference, the displacement (3, -5) must be found as the shift (-3, 5).
    const QList<QPointF> whole{{0, 0}, {3, -5}, {-8, 8}, {7, 2}, {-1, -8}};
    const QList<QPointF> fractional{{0, 0}, {0.3, -0.7}, {-2.45, 1.6}, {7.8, -7.9}, {-5.5, 0.5}};
    QTest::newRow("whole pixels") << 128 << 128 << whole << 0 << true << 0.02 << false;
    QTest::newRow("sub-pixel") << 128 << 128 << fractional << 0 << true << 0.02 << false;
    // Tells t_ref - t_k from plain -t_k: map 0 must get (2.6 - 1.2, -4.35 - 0.4) = (1.4, -4.75).
    QTest::newRow("reference last, itself displaced")
        << 128 << 128 << QList<QPointF>{{1.2, 0.4}, {-3.3, 2.7}, {6.1, -1.9}, {2.6, -4.35}} << 3
        << true << 0.02 << false;
    QTest::newRow("no window") << 128 << 128 << fractional << 0 << false << 0.02 << false;
    QTest::newRow("more noise") << 128 << 128 << fractional << 0 << true << 0.03 << false;
    // 97 is prime and 75 is odd, so nothing may rely on even sizes, powers of two or equal sides.
    // With map 2 as reference the shifts also grow: map 3 needs (-10.25, 9.5).
    QTest::newRow("odd, non-square size") << 97 << 75 << fractional << 2 << true << 0.02 << false;
    QTest::newRow("NaN pixels") << 128 << 128 << fractional << 0 << true << 0.02 << true;
}

void TestStackAlign::recoversShifts()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QList<QPointF>, displacements);
    QFETCH(int, reference);
    QFETCH(bool, window);
    QFETCH(double, noise);
    QFETCH(bool, nanPixels);

    // The fixed seed repeats the same noise in every run, so a failure can be reproduced.
    std::mt19937_64 rng(2024);
    std::vector<std::vector<double>> maps;
    for (const QPointF& t : displacements)
        maps.push_back(displacedPattern(width, height, t.x(), t.y(), noise, rng));
    if (nanPixels) {
        // A dead column and scattered dead pixels, different in every map.
        std::uniform_int_distribution<std::size_t> anywhere(0, maps[0].size() - 1);
        // The dead column is 10 for map 0, 15 for map 1 and so on up to 30 for map 4, inside even
        // the narrowest map. If missing pixels were taken for structure, these columns would pull
        // the shifts towards the 5 px steps between them.
        for (std::size_t k = 0; k < maps.size(); ++k) {
            for (int y = 0; y < height; ++y)
                maps[k][std::size_t(y) * std::size_t(width) + 10 + 5 * k] = qQNaN();
            // Draws may repeat or hit the dead column, so this adds at most 200 missing pixels, a
            // little over 1% of a 128 x 128 map.
            for (int n = 0; n < 200; ++n)
                maps[k][anywhere(rng)] = qQNaN();
        }
    }

    AlignOptions options;
    options.reference = reference;
    options.window = window;
    const AlignResult result = StackAlign::registerMaps(views(maps, width, height), options);
    QVERIFY2(result.ok, qPrintable(result.message));
    QCOMPARE(int(result.shifts.size()), int(maps.size()));
    // The reference defines the grid, so its shift must be exactly 0: the relative tolerance of
    // QCOMPARE leaves no room around zero.
    QCOMPARE(result.shifts[std::size_t(reference)].dx, 0.0);
    QCOMPARE(result.shifts[std::size_t(reference)].dy, 0.0);
    const QPointF tRef = displacements[reference];
    // The loop includes the reference itself, whose expected shift comes out as (0, 0).
    for (int k = 0; k < displacements.size(); ++k) {
        const QPointF expected = tRef - displacements[k];
        const AlignShift& found = result.shifts[std::size_t(k)];
        QVERIFY2(std::abs(found.dx - expected.x()) <= shiftTolerance &&
                     std::abs(found.dy - expected.y()) <= shiftTolerance,
                 qPrintable(QStringLiteral("map %1: found (%2, %3), expected (%4, %5)")
                                .arg(k)
                                .arg(found.dx)
                                .arg(found.dy)
                                .arg(expected.x())
                                .arg(expected.y())));
    }
}

void TestStackAlign::wholePixelsOnly()
{
    const int size = 128;
    std::mt19937_64 rng(17);
    const QList<QPoint> displacements{{0, 0}, {5, -3}, {-7, 8}, {1, 0}};
    std::vector<std::vector<double>> maps;
    for (const QPoint& t : displacements)
        maps.push_back(displacedPattern(size, size, t.x(), t.y(), 0.02, rng));
    AlignOptions options;
    // An upsampling of 1 leaves no steps finer than a pixel, so the results are whole numbers and
    // can be compared without shiftTolerance.
    options.upsampling = 1;
    const AlignResult result = StackAlign::registerMaps(views(maps, size, size), options);
    QVERIFY(result.ok);
    // Plain -t_k is the expected shift because the first map is not displaced: (5, -3) must give
    // (-5, 3).
    for (int k = 0; k < displacements.size(); ++k) {
        QCOMPARE(result.shifts[std::size_t(k)].dx, double(-displacements[k].x()));
        QCOMPARE(result.shifts[std::size_t(k)].dy, double(-displacements[k].y()));
    }
}

void TestStackAlign::stripOnePixelWide()
{
    // Every sideways shift of a one-pixel strip fits equally well: it must stay 0.
    const int length = 96;
    const std::vector<double> drifts{0.0, 3.4, -6.2};
    std::vector<std::vector<double>> maps;
    // Each strip is the column x = 48 of a 96 x 96 pattern. Reading it at y - t moves the features
    // down by t.
    for (double t : drifts) {
        std::vector<double> strip(length);
        for (int y = 0; y < length; ++y)
            strip[std::size_t(y)] = synthetic::pattern(length / 2, y - t, length, length);
        maps.push_back(strip);
    }
    const AlignResult result = StackAlign::alignMaps(views(maps, 1, length), AlignOptions{});
    QVERIFY2(result.ok, qPrintable(result.message));
    // A strip that drifted by t needs dy = -t, so dy + t must be near 0.
    for (std::size_t k = 0; k < drifts.size(); ++k) {
        QCOMPARE(result.shifts[k].dx, 0.0);
        QVERIFY(std::abs(result.shifts[k].dy + drifts[k]) <= shiftTolerance);
    }
    // Any sideways shift would leave a strip this narrow without a common column, and alignMaps
    // would fail.
    QCOMPARE(result.crop.width, 1);
    // The shift of about -3.4 costs the last 4 rows and the one of about 6.2 the first 7, leaving
    // 85 of 96. Both round up to the same count anywhere within shiftTolerance.
    QCOMPARE(result.crop.height, length - 4 - 7);
}

void TestStackAlign::sameShiftsOnAnyThreadCount()
{
    // Each map is registered with buffers of its own: the worker count must not matter.
    const int size = 96;
    std::mt19937_64 rng(7);
    std::vector<std::vector<double>> maps;
    // Displacements run from (-3, 2.9) for map 0 to (2.6, -1.5) for map 8, the reference. Nine
    // maps do not divide evenly among four workers.
    for (int k = 0; k < 9; ++k)
        maps.push_back(displacedPattern(size, size, 0.7 * k - 3, 2.9 - 0.55 * k, 0.05, rng));
    AlignOptions options;
    options.reference = 8;
    options.threads = 1;
    const AlignResult one = StackAlign::registerMaps(views(maps, size, size), options);
    options.threads = 4;
    const AlignResult four = StackAlign::registerMaps(views(maps, size, size), options);
    options.threads = 0;
    const AlignResult all = StackAlign::registerMaps(views(maps, size, size), options);
    QVERIFY(one.ok && four.ok && all.ok);
    // The runs are compared with the single-threaded one, not with the true shifts, so even a
    // difference far below shiftTolerance shows.
    for (std::size_t k = 0; k < maps.size(); ++k) {
        QCOMPARE(four.shifts[k].dx, one.shifts[k].dx);
        QCOMPARE(four.shifts[k].dy, one.shifts[k].dy);
        QCOMPARE(all.shifts[k].dx, one.shifts[k].dx);
        QCOMPARE(all.shifts[k].dy, one.shifts[k].dy);
        QCOMPARE(all.peaks[k], one.peaks[k]);
    }
}

void TestStackAlign::peakTellsAPoorMatch()
{
    const int size = 128;
    std::mt19937_64 rng(11);
    std::vector<std::vector<double>> maps;
    maps.push_back(displacedPattern(size, size, 0, 0, 0.02, rng));
    maps.push_back(displacedPattern(size, size, 2.5, -1.5, 0.02, rng));
    // Noise from a generator of its own shares no structure with the other two maps.
    std::vector<double> noiseOnly = randomMap(size, size, 99);
    maps.push_back(noiseOnly);
    const AlignResult result = StackAlign::registerMaps(views(maps, size, size), AlignOptions{});
    // A poor match is no failure: the shift is still reported, and the peak is what tells the
    // caller to doubt it.
    QVERIFY(result.ok);
    // The reference matches itself perfectly, which sets the top of the scale. The other two
    // limits leave a wide gap between a displaced copy and unrelated noise.
    QCOMPARE(result.peaks[0], 1.0);
    QVERIFY2(result.peaks[1] > 0.9, qPrintable(QString::number(result.peaks[1])));
    QVERIFY2(result.peaks[2] < 0.4, qPrintable(QString::number(result.peaks[2])));
}

// Rows differ in which of the four neighbours get weight: all of them, just the pair in x, or just
// the pair in y.
void TestStackAlign::appliesShiftsBilinearly_data()
{
    QTest::addColumn<double>("dx");
    QTest::addColumn<double>("dy");
    QTest::newRow("fractions both ways") << 2.3 << -1.6;
    QTest::newRow("negative fractions") << -3.75 << -0.25;
    QTest::newRow("fraction in x only") << 1.5 << 2.0;
    QTest::newRow("fraction in y only") << -4.0 << 0.125;
    // Even 0.01 px costs a whole column: column 0 would need the map at -0.01.
    QTest::newRow("below a pixel") << 0.01 << 0.99;
}

void TestStackAlign::appliesShiftsBilinearly()
{
    QFETCH(double, dx);
    QFETCH(double, dy);
    const int width = 41;
    const int height = 29;
    const std::vector<std::vector<double>> maps{randomMap(width, height, 1),
                                                randomMap(width, height, 2)};
    const std::vector<AlignShift> shifts{{0, 0}, {dx, dy}};
    const AlignResult result = StackAlign::applyShifts(views(maps, width, height), shifts);
    QVERIFY2(result.ok, qPrintable(result.message));
    // For (2.3, -1.6) on the 41 x 29 grid the area is x = 3, y = 0, 38 x 27: the first 3 columns
    // and the last 2 rows are lost.
    const AlignCrop& c = result.crop;
    QCOMPARE(int(result.maps.size()), 2);
    for (const std::vector<double>& m : result.maps)
        QCOMPARE(int(m.size()), c.width * c.height);
    for (int j = 0; j < c.height; ++j) {
        for (int i = 0; i < c.width; ++i) {
            // i and j count within the cut-out area, x and y on the full grid. Shifts refer to the
            // full grid, so the corner of the crop has to be added first.
            const int x = c.x + i;
            const int y = c.y + j;
            const std::size_t at = std::size_t(j) * std::size_t(c.width) + std::size_t(i);
            // The reference is cut out unchanged; map 1 is sampled at (x - dx, y - dy).
            QCOMPARE(result.maps[0][at], maps[0][std::size_t(y) * width + x]);
            const double expected = bilinearAt(maps[1], width, x - dx, y - dy);
            // Leaves room for rounding alone, as the pixels lie between -1 and 1.
            QVERIFY2(std::abs(result.maps[1][at] - expected) < 1e-12,
                     qPrintable(QStringLiteral("pixel (%1, %2)").arg(x).arg(y)));
        }
    }
}

void TestStackAlign::integerShiftMovesPixelsExactly()
{
    const int width = 30;
    const int height = 20;
    std::vector<std::vector<double>> maps{randomMap(width, height, 3), randomMap(width, height, 4)};
    maps[1][5 * width + 7] = qQNaN(); // lands on (10, 3): moved as it is, touching nothing else
    // Lands on (23, 10). Interpolating with weights of 0 would spoil its neighbours, since 0 times
    // infinity is NaN; a whole-pixel shift must therefore copy.
    maps[1][12 * width + 20] = std::numeric_limits<double>::infinity();
    const AlignResult result =
        StackAlign::applyShifts(views(maps, width, height), {{0, 0}, {3, -2}});
    QVERIFY(result.ok);
    // Moving right by 3 costs the first 3 columns; moving up by 2 costs the last 2 rows, so y
    // starts at 0.
    QCOMPARE(result.crop.x, 3);
    QCOMPARE(result.crop.y, 0);
    int nans = 0;
    for (int j = 0; j < result.crop.height; ++j) {
        for (int i = 0; i < result.crop.width; ++i) {
            const int x = result.crop.x + i;
            const int y = result.crop.y + j;
            const double got = result.maps[1][std::size_t(j * result.crop.width + i)];
            // The shift (3, -2) is undone: output (10, 3) comes from (7, 5).
            const double original = maps[1][std::size_t((y + 2) * width + (x - 3))];
            if (std::isnan(original)) {
                QVERIFY(std::isnan(got));
                ++nans;
            } else {
                QCOMPARE(got, original);
            }
        }
    }
    // Shows that the NaN pixel lies inside the cropped area, so the branch above was really taken.
    QCOMPARE(nans, 1);
}

// The fractions of the first two rows differ in x and y, so swapped weights would show; at half a
// pixel they are symmetric. The whole-pixel row has no fraction at all.
void TestStackAlign::appliesShiftsCubically_data()
{
    QTest::addColumn<double>("dx");
    QTest::addColumn<double>("dy");
    QTest::newRow("fractions both ways") << 2.3 << -1.6;
    QTest::newRow("negative fractions") << -3.75 << -0.25;
    QTest::newRow("half a pixel") << 0.5 << 0.5;
    QTest::newRow("whole pixels") << -2.0 << 3.0;
}

void TestStackAlign::appliesShiftsCubically()
{
    // Cubic convolution with a = -0.5 reproduces a quadratic surface exactly wherever its taps
    // lie within the map: the aligned map is the surface at (x - dx, y - dy). At the border the
    // taps repeat the border pixel.
    QFETCH(double, dx);
    QFETCH(double, dy);
    const int width = 23;
    const int height = 19;
    // The x * y term makes the two directions depend on each other, and unequal coefficients
    // expose a swap of x and y.
    const auto surface = [](double x, double y) {
        return 0.3 + 0.05 * x - 0.02 * y + 0.004 * x * x + 0.003 * x * y - 0.006 * y * y;
    };
    std::vector<std::vector<double>> maps(2, std::vector<double>(std::size_t(width) * height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            maps[0][std::size_t(y * width + x)] = surface(x, y);
            maps[1][std::size_t(y * width + x)] = surface(x, y);
        }
    }
    const AlignResult result = StackAlign::applyShifts(views(maps, width, height), {{0, 0}, {dx, dy}},
                                                       1, AlignResampling::Cubic);
    QVERIFY2(result.ok, qPrintable(result.message));
    const AlignCrop& c = result.crop;
    int inner = 0;
    for (int j = 0; j < c.height; ++j) {
        for (int i = 0; i < c.width; ++i) {
            const double sx = c.x + i - dx;
            const double sy = c.y + j - dy;
            const double got = result.maps[1][std::size_t(j * c.width + i)];
            // The unshifted map is copied as it is.
            QCOMPARE(result.maps[0][std::size_t(j * c.width + i)], surface(c.x + i, c.y + j));
            // The four taps around sx run from floor(sx) - 1 to floor(sx) + 2. For width 23 the
            // range 1 to 20 keeps them within columns 0 to 22; outside it the repeated border
            // pixels no longer follow the surface.
            if (sx < 1 || sx > width - 3 || sy < 1 || sy > height - 3)
                continue;
            ++inner;
            QVERIFY2(std::abs(got - surface(sx, sy)) < 1e-12,
                     qPrintable(QStringLiteral("(%1, %2): %3 for %4")
                                    .arg(i)
                                    .arg(j)
                                    .arg(got)
                                    .arg(surface(sx, sy))));
        }
    }
    // Guards against a loop that skips nearly everything and so proves nothing. For (2.3, -1.6)
    // the check covers 285 of 340 pixels.
    QVERIFY(inner > c.width * c.height / 2);
    // Where the taps reach beyond the map they repeat its border pixel: a constant map stays
    // constant everywhere.
    std::vector<std::vector<double>> flat(2, std::vector<double>(std::size_t(width) * height, 2.5));
    const AlignResult constant = StackAlign::applyShifts(views(flat, width, height),
                                                         {{0, 0}, {dx, dy}}, 1,
                                                         AlignResampling::Cubic);
    // Covers the border pixels left out above. The weights add up to 1, so repeated taps give 2.5
    // again, while taps dropped or read as 0 would change it.
    for (double v : constant.maps[1])
        QVERIFY(std::abs(v - 2.5) < 1e-12);
}

// Positive shifts cost columns on the left and rows at the top, negative ones on the right and at
// the bottom. The largest shift on each side counts, rounded up to whole pixels.
void TestStackAlign::crop_data()
{
    QTest::addColumn<QList<QPointF>>("shifts");
    QTest::addColumn<QList<int>>("expected"); // x, y, width, height of the 50 x 40 grid
    QTest::newRow("no shift") << QList<QPointF>{{0, 0}, {0, 0}} << QList<int>{0, 0, 50, 40};
    QTest::newRow("right and down") << QList<QPointF>{{0, 0}, {3, 2}} << QList<int>{3, 2, 47, 38};
    QTest::newRow("left and up") << QList<QPointF>{{0, 0}, {-3, -2}} << QList<int>{0, 0, 47, 38};
    // Left loses 3 (2.5 rounded up), right 4, top 3 and bottom 2 (1.25 rounded up): 50 - 7 = 43
    // and 40 - 5 = 35.
    QTest::newRow("fractions on both sides")
        << QList<QPointF>{{0, 0}, {2.5, -1.25}, {-4, 3}} << QList<int>{3, 3, 43, 35};
    // A dy of -1e-10 is rounding error, not movement. Rounded up strictly, it would cost a row and
    // give a height of 39.
    QTest::newRow("a hair from whole pixels")
        << QList<QPointF>{{0, 0}, {2.9999999999, -1e-10}} << QList<int>{3, 0, 47, 40};
    // The area is relative to the grid, not to the other maps: two maps that moved together still
    // lose what moved out of it.
    QTest::newRow("all moved alike") << QList<QPointF>{{5, 5}, {5, 5}} << QList<int>{5, 5, 45, 35};
    QTest::newRow("one column left") << QList<QPointF>{{0, 0}, {49, 0}} << QList<int>{49, 0, 1, 40};
    // 49.5 rounds up to all 50 columns. An empty area is reported as four zeros, not with a corner
    // or height left over.
    QTest::newRow("no column left") << QList<QPointF>{{0, 0}, {49.5, 0}} << QList<int>{0, 0, 0, 0};
    // 1e300 does not fit an int, and converting it would be undefined, so the size has to be
    // judged while it is still a double.
    QTest::newRow("far beyond the grid")
        << QList<QPointF>{{0, 0}, {0, -1e300}} << QList<int>{0, 0, 0, 0};
    // Comparisons with NaN are false, so a plain minimum or maximum could pass over it and report
    // the full grid.
    QTest::newRow("not a number") << QList<QPointF>{{0, 0}, {qQNaN(), 0}} << QList<int>{0, 0, 0, 0};
}

void TestStackAlign::crop()
{
    QFETCH(QList<QPointF>, shifts);
    QFETCH(QList<int>, expected);
    std::vector<AlignShift> s;
    for (const QPointF& p : shifts)
        s.push_back(AlignShift{p.x(), p.y()});
    const AlignCrop c = StackAlign::commonArea(s, 50, 40);
    QCOMPARE((QList<int>{c.x, c.y, c.width, c.height}), expected);
    QCOMPARE(c.isEmpty(), expected[2] == 0);

    // Applying the shifts crops to the same area, and every aligned pixel is read from inside
    // the map: a grid filled with ones stays all ones (an outside read would show).
    if (!c.isEmpty()) {
        const std::vector<std::vector<double>> ones(s.size(), std::vector<double>(50 * 40, 1.0));
        // In the row "a hair from whole pixels" the last line is read at 39.0000000001. Giving row
        // 40 even that tiny weight would be a read outside the map.
        const AlignResult applied = StackAlign::applyShifts(views(ones, 50, 40), s);
        QVERIFY(applied.ok);
        QCOMPARE(
            (QList<int>{applied.crop.x, applied.crop.y, applied.crop.width, applied.crop.height}),
            expected);
        for (const std::vector<double>& m : applied.maps) {
            for (double v : m)
                QCOMPARE(v, 1.0);
        }
    }
}

void TestStackAlign::alignMapsRegistersAndApplies()
{
    const int size = 100;
    std::mt19937_64 rng(5);
    std::vector<std::vector<double>> maps;
    maps.push_back(displacedPattern(size, size, 0, 0, 0.01, rng));
    maps.push_back(displacedPattern(size, size, -4.4, 2.2, 0.01, rng));
    const AlignResult result = StackAlign::alignMaps(views(maps, size, size), AlignOptions{});
    QVERIFY2(result.ok, qPrintable(result.message));
    // The features were displaced by (-4.4, 2.2), so the shift must be near (4.4, -2.2).
    QVERIFY(std::abs(result.shifts[1].dx - 4.4) <= shiftTolerance);
    QVERIFY(std::abs(result.shifts[1].dy + 2.2) <= shiftTolerance);
    // Map 1's features lie 4.4 px further left and 2.2 rows further down than the reference's,
    // so it has not seen the reference's first 4.4 columns and last 2.2 rows: the common area
    // loses 5 columns on the left and 3 rows at the bottom.
    QCOMPARE((QList<int>{result.crop.x, result.crop.y, result.crop.width, result.crop.height}),
             (QList<int>{5, 0, 95, 97}));
    QCOMPARE(int(result.peaks.size()), 2);
    // The aligned map 1 now matches the reference, up to noise and interpolation.
    double worst = 0;
    for (std::size_t i = 0; i < result.maps[0].size(); ++i)
        worst = std::max(worst, std::abs(result.maps[1][i] - result.maps[0][i]));
    // The features are about 1 high, so 0.15 admits noise and smoothing but no visible offset.
    // Applying the shift with the wrong sign would leave them 8.8 px apart in x instead of lining
    // them up.
    QVERIFY2(worst < 0.15, qPrintable(QString::number(worst)));
}

// Messages count maps from 1, while failedMap is an index from 0 and is -1 when no single map is
// to blame: "Map 3" goes with 2.
void TestStackAlign::refuses_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<bool>("registering"); // else applying shifts
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("failedMap");

    const QString tooFew = QStringLiteral("At least two maps are needed to align them.");
    QTest::newRow("one map") << Fault::OneMap << true << tooFew << -1;
    QTest::newRow("no maps, applying") << Fault::NoMaps << false << tooFew << -1;
    QTest::newRow("sizes differ")
        << Fault::SizesDiffer << true
        << QStringLiteral("Map 3 is 32 x 31 pixels, map 1 is 32 x 32: the maps of a stack must "
                          "have one size.")
        << 2;
    QTest::newRow("sizes differ, applying")
        << Fault::SizesDiffer << false
        << QStringLiteral("Map 3 is 32 x 31 pixels, map 1 is 32 x 32: the maps of a stack must "
                          "have one size.")
        << 2;
    QTest::newRow("no pixels") << Fault::NoPixels << true << QStringLiteral("Map 2 has no pixels.")
                               << 1;
    // The message adds 1 to the index here too: options.reference = 3 is called map 4.
    QTest::newRow("reference outside")
        << Fault::ReferenceOutside << true
        << QStringLiteral("The reference map 4 is not one of the 3 maps.") << -1;
    QTest::newRow("flat map") << Fault::FlatMap << true
                              << QStringLiteral("Map 2 is flat: it has no structure to register.")
                              << 1;
    QTest::newRow("map of zeros") << Fault::ZeroMap << true
                                  << QStringLiteral(
                                         "Map 3 is flat: it has no structure to register.")
                                  << 2;
    QTest::newRow("all NaN") << Fault::AllNaN << true
                             << QStringLiteral(
                                    "Map 1 has no pixel with a number: nothing to register.")
                             << 0;
    QTest::newRow("shift count") << Fault::ShiftCount << false
                                 << QStringLiteral("2 shifts are given for 3 maps.") << -1;
    // A NaN shift also leaves no common area, so it has to be looked for first to get this more
    // precise message.
    QTest::newRow("shift not a number")
        << Fault::ShiftNaN << false << QStringLiteral("The shift of map 2 is not a number.") << 1;
    QTest::newRow("no common area")
        << Fault::NoCommonArea << false
        << QStringLiteral("The shifts leave no area that every map covers.") << -1;
}

void TestStackAlign::refuses()
{
    QFETCH(Fault, fault);
    QFETCH(bool, registering);
    QFETCH(QString, message);
    QFETCH(int, failedMap);

    const int size = 32;
    std::mt19937_64 rng(3);
    std::vector<std::vector<double>> maps;
    // The stack is valid before the switch, so whatever is refused is due to the one fault put in.
    for (int k = 0; k < 3; ++k)
        maps.push_back(displacedPattern(size, size, k, -k, 0.01, rng));
    // The entries point at the pixels in maps, so the fills below reach the stack although it is
    // built already. Resizing a map after this would leave a dangling pointer.
    std::vector<AlignMap> stack = views(maps, size, size);
    std::vector<AlignShift> shifts{{0, 0}, {1, 1}, {-1, 2}};
    AlignOptions options;
    switch (fault) {
    case Fault::OneMap:
        stack.resize(1);
        break;
    case Fault::NoMaps:
        // The shifts go as well, so that their count still agrees with the number of maps and the
        // missing maps are the one fault.
        stack.clear();
        shifts.clear();
        break;
    case Fault::SizesDiffer:
        // Only the description shrinks: the buffer still has 32 rows, more than the 31 claimed.
        stack[2].height = size - 1;
        break;
    case Fault::NoPixels:
        stack[1].pixels = nullptr;
        break;
    case Fault::ReferenceOutside:
        options.reference = 3;
        break;
    case Fault::FlatMap:
        // 0.731 has no exact binary form, so a mean over many such pixels may be off in its last
        // digits. A flat map must be recognised even if subtracting the mean leaves such traces.
        std::fill(maps[1].begin(), maps[1].end(), 0.731);
        maps[1][17] = qQNaN(); // missing pixels add no structure
        break;
    case Fault::ZeroMap:
        // With zeros there is no rounding at all: the variance is exactly 0, and dividing by it
        // would give NaN.
        std::fill(maps[2].begin(), maps[2].end(), 0.0);
        break;
    case Fault::AllNaN:
        std::fill(maps[0].begin(), maps[0].end(), qQNaN());
        break;
    case Fault::ShiftCount:
        shifts.resize(2);
        break;
    case Fault::ShiftNaN:
        shifts[1].dy = qQNaN();
        break;
    case Fault::NoCommonArea:
        // Together they cost 20 columns on the left and 13 on the right, 33 of the 32 there are.
        // Either one alone would leave an area.
        shifts[1].dx = 20;
        shifts[2].dx = -12.5;
        break;
    }

    const AlignResult result = registering ? StackAlign::registerMaps(stack, options)
                                           : StackAlign::applyShifts(stack, shifts);
    QVERIFY(!result.ok);
    QCOMPARE(result.message, message);
    QCOMPARE(result.failedMap, failedMap);
    // A refusal returns nothing half done: no shifts, peaks or maps that a caller could take for a
    // result.
    QVERIFY(result.shifts.empty());
    QVERIFY(result.peaks.empty());
    QVERIFY(result.maps.empty());
    QVERIFY(result.crop.isEmpty());
}

// Stopped after the first neighbour's spectrum: the other pairs are left unmeasured and the
// registration says it was cancelled.
void TestStackAlign::cancelledPartWay()
{
    const int size = 64;
    std::mt19937_64 rng(5);
    std::vector<std::vector<double>> maps;
    for (int k = 0; k < 6; ++k)
        maps.push_back(displacedPattern(size, size, 0.5 * k, -0.3 * k, 0.05, rng));
    std::atomic<bool> cancel{false};
    int steps = 0;
    AlignOptions options;
    options.mode = AlignMode::Pairwise;
    // With one worker nothing else is under way when the flag is set, so the number of steps is
    // predictable and steps needs no locking.
    options.threads = 1;
    options.cancel = &cancel;
    // Raises the flag from within the first progress call. The lambda holds references to steps
    // and cancel, which live until registerMaps has returned.
    options.progress = [&](int, int) {
        ++steps;
        cancel = true;
    };
    const AlignResult result = StackAlign::registerMaps(views(maps, size, size), options);
    QVERIFY(!result.ok);
    QVERIFY(result.cancelled);
    // A second step would mean the flag was not looked at before the work went on.
    QCOMPARE(steps, 1);
}

QTEST_GUILESS_MAIN(TestStackAlign)
#include "tst_stackalign.moc"
