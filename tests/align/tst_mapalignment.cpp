// The alignment of energy-point maps: what an aligned map carries besides its absorbances (the
// coordinates of its pixels in the original maps, the header lines and the crop line), the
// shifts as they are given out, and how energies are matched.
#include "align/mapalignment.h"
#include "data/a2ddata.h"

#include "syntheticmaps.h"

#include <QtTest>

#include <cmath>
#include <random>

namespace {

// Checks the alignment of maps against displacements known in advance. patternMap evaluates one
// continuous pattern at displaced points, the tests pass pointers to such maps on to MapAlignment,
// and they compare what comes back with values worked out from the displacement. Expected shifts
// are the displacement with its sign turned. Each test builds its own maps, so none depends on
// another having run first.
constexpr int Width = 48;
constexpr int Height = 40;

// A map of the pattern displaced by (tx, ty), with the header line head; coordinates
// x = 10 + 0.5 c and y = 2 r − 3 when ownCoordinates, the grid otherwise.
A2DData patternMap(double tx, double ty, const QString& head, bool ownCoordinates)
{
    A2DData m;
    m.headerLines = {head, QStringLiteral("# X-NUM %1").arg(Width)};
    m.width = Width;
    m.height = Height;
    // Rows run outside and columns inside, so the value of column c in row r lands at r * Width +
    // c, the index alignedMaps() reads it back by.
    for (int r = 0; r < Height; ++r) {
        for (int c = 0; c < Width; ++c)
            m.append(10 + 0.5 * c, 2.0 * r - 3, synthetic::pattern(c - tx, r - ty, Width, Height));
    }
    // A map without coordinates has empty x and y; alignedMaps() then expects plain column and row
    // numbers.
    if (!ownCoordinates) {
        m.x.clear();
        m.y.clear();
    }
    return m;
}

} // namespace

// QtTest finds the private slots through the meta-object. A slot named after a test plus _data
// fills the table whose rows that test fetches, so the two names and the column names must stay in
// step.
class TestMapAlignment : public QObject
{
    Q_OBJECT

private slots:
    void alignedMaps_data();
    void alignedMaps();
    void registeredShiftsRounded();
    void energiesNear_data();
    void energiesNear();
    void messagesNameTheMaps();
    void cropReadBack();
};

void TestMapAlignment::alignedMaps_data()
{
    QTest::addColumn<bool>("ownCoordinates");
    // -1 asks for coordinates on all maps; any other value is the zero-based index of the one map
    // that gets them, so 1 is map 2.
    QTest::addColumn<int>("withCoordinates");
    QTest::newRow("grid, all maps") << false << -1;
    QTest::newRow("own coordinates, all maps") << true << -1;
    QTest::newRow("own coordinates, map 2 only") << true << 1;
}

void TestMapAlignment::alignedMaps()
{
    QFETCH(bool, ownCoordinates);
    QFETCH(int, withCoordinates);

    const A2DData a = patternMap(0, 0, QStringLiteral("# ENERGY = 8400"), ownCoordinates);
    const A2DData b = patternMap(2, -3, QStringLiteral("# ENERGY = 8330"), ownCoordinates);
    const std::vector<MapAlignment::Map> maps = {{&a, QStringLiteral("A")},
                                                 {&b, QStringLiteral("B")}};
    // Whole pixels: the aligned map is the other map's pixels, moved.
    const std::vector<AlignShift> shifts = {{0, 0}, {-2, 3}};
    const MapAlignment::Aligned r = MapAlignment::applyShifts(maps, shifts, 1, withCoordinates);
    QVERIFY2(r.ok, qPrintable(r.message));
    // Columns 0 … 47 − 2, rows 3 … 39.
    QCOMPARE(r.crop.x, 0);
    // The shift (-2, 3) fills pixel (c, row) from column c + 2 and row − 3 of map B. Column c + 2
    // must stay within 47, which leaves 46 columns; row − 3 must not fall below 0, which leaves 37
    // rows starting at row 3.
    QCOMPARE(r.crop.y, 3);
    QCOMPARE(r.crop.width, Width - 2);
    QCOMPARE(r.crop.height, Height - 3);
    QCOMPARE(r.maps.size(), std::size_t(2));
    for (std::size_t k = 0; k < r.maps.size(); ++k) {
        const A2DData& m = r.maps[k];
        // Header lines come from each map's own source, while the absorbances of both are compared
        // with map A.
        const A2DData& source = k == 0 ? a : b;
        QCOMPARE(m.width, r.crop.width);
        QCOMPARE(m.height, r.crop.height);
        QCOMPARE(m.headerLines, source.headerLines + QStringList{"# CROP 0 3 46 37"});
        const bool coordinates = withCoordinates < 0 || std::size_t(withCoordinates) == k;
        QCOMPARE(m.x.empty(), !coordinates);
        for (int j = 0; j < m.height; ++j) {
            for (int i = 0; i < m.width; ++i) {
                const qint64 at = qint64(j) * m.width + i;
                const int c = r.crop.x + i;
                const int row = r.crop.y + j;
                // Pixel (0, 3) of aligned B is B's pixel (2, 0), drawn as pattern(2 − 2, 0 + 3),
                // which is A's pixel (0, 3).
                QCOMPARE(m.mu[std::size_t(at)], a.mu[std::size_t(row * Width + c)]);
                if (!coordinates)
                    continue;
                // Coordinates belong to the place in the common area, not to the pixel the
                // absorbance was taken from: at c = 0 the x of aligned B is 10, though its value
                // comes from column 2, where x is 11.
                QCOMPARE(m.xAt(at), ownCoordinates ? 10 + 0.5 * c : double(c));
                QCOMPARE(m.yAt(at), ownCoordinates ? 2.0 * row - 3 : double(row));
            }
        }
        QVERIFY(m.revision() != a.revision() && m.revision() != b.revision());
    }
}

// A displacement of 0.337 px must come back as about -0.34: the tolerance of 0.05 px covers both
// the rounding and the noise added to the second map. The fixed seed keeps the run repeatable.
void TestMapAlignment::registeredShiftsRounded()
{
    std::mt19937_64 rng(3);
    A2DData a = patternMap(0, 0, QString(), false);
    A2DData b = patternMap(0.337, -1.2, QString(), false);
    std::normal_distribution<double> noise(0, 0.01);
    for (double& v : b.mu)
        v += noise(rng);
    const std::vector<MapAlignment::Map> maps = {{&a, QStringLiteral("A")},
                                                 {&b, QStringLiteral("B")}};
    const AlignResult r = MapAlignment::registerMaps(maps, 0, true, 1);
    QVERIFY2(r.ok, qPrintable(r.message));
    QCOMPARE(r.shifts.size(), std::size_t(2));
    for (const AlignShift& s : r.shifts) {
        for (double v : {s.dx, s.dy}) {
            // On the grid of 0.01 px, as fields and files show them, and no negative zero.
            QCOMPARE(std::round(v * 100) / 100, v);
            // Negative zero compares equal to 0.0, so only the sign bit tells it apart.
            QVERIFY(v != 0.0 || !std::signbit(v));
        }
    }
    QVERIFY(std::abs(r.shifts[1].dx + 0.337) <= 0.05);
    QVERIFY(std::abs(r.shifts[1].dy - 1.2) <= 0.05);
    QCOMPARE(MapAlignment::number(r.shifts[0].dx), QStringLiteral("0"));
}

void TestMapAlignment::energiesNear_data()
{
    QTest::addColumn<double>("energy");
    QTest::addColumn<QList<int>>("found");
    QTest::newRow("exact") << 8342.0 << QList<int>{1};
    QTest::newRow("0.05 eV below") << 8341.95 << QList<int>{1};
    QTest::newRow("0.05 eV above") << 8342.05 << QList<int>{1};
    QTest::newRow("0.06 eV off") << 8342.06 << QList<int>{};
    QTest::newRow("two points that close") << 8400.0 << QList<int>{2, 3};
}

void TestMapAlignment::energiesNear()
{
    QFETCH(double, energy);
    QFETCH(QList<int>, found);
    const std::vector<int> near = MapAlignment::near({8330, 8342, 8399.98, 8400.03, 8475}, energy);
    QCOMPARE(QList<int>(near.begin(), near.end()), found);
    // The result is an index, not an energy: 8475 stands at position 1. An empty list gives -1.
    QCOMPARE(MapAlignment::highestEnergy({8330, 8475, 8342}), 1);
    QCOMPARE(MapAlignment::highestEnergy({}), -1);
}

void TestMapAlignment::messagesNameTheMaps()
{
    const A2DData a = patternMap(0, 0, QString(), false);
    A2DData flat = patternMap(0, 0, QString(), false);
    std::fill(flat.mu.begin(), flat.mu.end(), 0.7);
    // Copied from the flat map to keep its size, so the missing numbers are the only thing to
    // complain about.
    A2DData empty = flat;
    std::fill(empty.mu.begin(), empty.mu.end(), qQNaN());
    A2DData small;
    small.width = 4;
    small.height = 4;
    // This map is flat as well, yet the message expected below is about its size: the size has to
    // be checked before the structure.
    small.mu.assign(16, 1.0);
    const QString p1 = QStringLiteral("Point 1");
    const QString p3 = QStringLiteral("Point 3");
    auto registered = [&](const A2DData& second) {
        return MapAlignment::registerMaps({{&a, p1}, {&second, p3}}, 0, true, 1).message;
    };
    QCOMPARE(registered(flat),
             QStringLiteral("Point 3: the map is flat; it has no structure to register."));
    QCOMPARE(registered(empty),
             QStringLiteral("Point 3: the map has no pixel with a number; nothing to register."));
    QCOMPARE(registered(small), QStringLiteral("Point 3: the map is 4 x 4 pixels, Point 1 is "
                                               "48 x 40; the maps to align must have one size."));
    // The flat map is no obstacle here, since the shifts are given and nothing is registered; the
    // complaint must be about the NaN.
    const MapAlignment::Aligned moved =
        MapAlignment::applyShifts({{&a, p1}, {&flat, p3}}, {{0, 0}, {std::nan(""), 0}}, 1);
    QVERIFY(!moved.ok);
    QCOMPARE(moved.message, QStringLiteral("Point 3: the shift is not a number."));
}

void TestMapAlignment::cropReadBack()
{
    // Four different numbers, so that fields swapped in writing or reading would show.
    const AlignCrop c{7, 8, 113, 114};
    AlignCrop read;
    QVERIFY(MapAlignment::cropOf({QStringLiteral("# ENERGY = 8330"), MapAlignment::cropLine(c)},
                                 &read));
    QCOMPARE(read.x, 7);
    QCOMPARE(read.y, 8);
    QCOMPARE(read.width, 113);
    QCOMPARE(read.height, 114);
    // Refused in turn: a number too few, a field that is no number, a width of zero, and a header
    // line of another kind.
    for (const char* line : {"# CROP 1 2 3", "# CROP a 2 3 4", "# CROP 1 2 0 4", "# X-NUM 64"}) {
        AlignCrop none{1, 1, 1, 1};
        QVERIFY2(!MapAlignment::cropOf({QString::fromLatin1(line)}, &none), line);
        QCOMPARE(none.x, 1);
    }
}

QTEST_GUILESS_MAIN(TestMapAlignment)
#include "tst_mapalignment.moc"
