/*
 * Compares ColorTable with ColorReference entry by entry and value by value, then pins the masked
 * colours, some listed entries, the stretch arithmetic and the colours along the bar with numbers
 * written here. A test that has a slot of the same name ending in _data runs once per row added
 * there and fetches the row's columns by name. A failed check leaves the test function at once, so
 * later lines can rely on sizes checked before them. Each test builds its own table, so the order
 * of the slots doesn't matter.
 */
#include "stack/colortable.h"
#include "tests/colorreference.h"

#include <QtTest>

#include <cmath>
#include <limits>

// The Core colour table against the colours written out independently (the same reference
// the colour bar widget's tests use, so the widget and an exported picture agree).
class TestColorTable : public QObject
{
    Q_OBJECT

private slots:
    void tablesAsDefined_data();
    void tablesAsDefined();
    void lookupAsDefined_data();
    void lookupAsDefined();
    void maskedIsNoEntry();
    void listedAsPublished_data();
    void listedAsPublished();
    void nanCells();
    void stretchAsTheBarDoes();
    void barColours_data();
    void barColours();
};

namespace {
const double NaN = std::numeric_limits<double>::quiet_NaN();

// The table and the reference have separate Rgb types, so the channels are compared one by one. A
// braced triple such as {255, 128, 0} in a call becomes the reference's type.
bool same(const Rgb& a, const ColorReference::Rgb& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}
} // namespace

void TestColorTable::tablesAsDefined_data()
{
    QTest::addColumn<int>("type");
    // Runs one value beyond each end, -1 and Types itself, so a type out of range must also give
    // the table the reference gives for it. Listed types are left to listedAsPublished, which has
    // fixed numbers for them.
    for (int type = -1; type <= ColorTable::Types; ++type) {
        if (!ColorReference::isListed(type))
            QTest::newRow(qPrintable(QString::number(type))) << type;
    }
}

void TestColorTable::tablesAsDefined()
{
    QFETCH(int, type);

    const ColorTable t(type);
    const std::vector<ColorReference::Rgb> want = ColorReference::table(type);
    // The sizes must agree before the loop below indexes both lists with i.
    QCOMPARE(t.count(), int(want.size()));
    // A fresh table is unstretched: its ends stand at 0 and count(), so one of 768 entries starts
    // with topShown at 768.
    QCOMPARE(t.topIndex, t.count());
    QCOMPARE(t.topShown, double(t.count()));
    QCOMPARE(t.bottomIndex, 0);
    QCOMPARE(t.bottomShown, 0.0);
    for (size_t i = 0; i < want.size(); ++i) {
        if (!same(t.entries[i], want[i]))
            QFAIL(qPrintable(QStringLiteral("entry %1").arg(i)));
    }
}

void TestColorTable::lookupAsDefined_data()
{
    // The helper adds the columns as well as the rows, so the names fetched in lookupAsDefined
    // must match the ones it uses.
    ColorReference::addLookupRows(ColorTable::Types);
}

void TestColorTable::lookupAsDefined()
{
    QFETCH(int, type);
    QFETCH(bool, invert);
    QFETCH(double, zmin);
    QFETCH(double, zmax);
    QFETCH(double, bottomShown);
    QFETCH(double, topShown);

    ColorTable t(type);
    t.invert = invert;
    t.zmin = zmin;
    t.zmax = zmax;
    // The rows give the ends as fractions of the table, so one row suits tables of different
    // lengths: a topShown of 2 becomes 1536 for 768 entries and 1024 for 512.
    t.bottomShown = bottomShown * t.count();
    t.topShown = topShown * t.count();
    const ColorReference::Lookup l{zmin, zmax, t.bottomShown, t.topShown, invert};
    const std::vector<ColorReference::Rgb> want = ColorReference::table(type);
    // The reference picks the values to try from the same ends and entry count. A failing z is
    // printed with 17 significant digits, enough to get back the exact double.
    for (const double z : ColorReference::sweep(l, t.count())) {
        if (!same(t.colorAt(z), want[ColorReference::entryAt(z, l, t.count())]))
            QFAIL(qPrintable(QStringLiteral("z = %1").arg(z, 0, 'g', 17)));
    }
}

void TestColorTable::maskedIsNoEntry()
{
    QCOMPARE(ColorTable::Masked.r, ColorTable::Masked.g);
    QCOMPARE(ColorTable::Masked.g, ColorTable::Masked.b);
    for (int type = 0; type < ColorTable::Types; ++type) {
        const Rgb m = ColorTable::maskedOf(type);
        // Pictures in the tables older than magma keep their grey.
        if (type < ColorTable::Magma)
            QCOMPARE(m, ColorTable::Masked);
        QVERIFY(m != ColorTable::DefaultAbove);
        QVERIFY(m != ColorTable::DefaultBelow);
        QCOMPARE(ColorTable(type).masked, m);
        // Not only unequal: far enough from every entry to be told apart by eye.
        // The reference's entries; the listed tables' entries are checked in listedAsPublished.
        std::vector<Rgb> entries = ColorTable::entriesOf(type);
        if (!ColorReference::isListed(type)) {
            entries.clear();
            for (const ColorReference::Rgb& c : ColorReference::table(type))
                entries.push_back({quint8(c.r), quint8(c.g), quint8(c.b)});
        }
        for (const Rgb& c : entries) {
            // The squared distance is held against 90 squared, 8100, which saves the root. The
            // channels are promoted to int, so a difference may be negative. An entry 52 away in
            // each channel passes with 8112; one 51 away fails with 7803.
            const int d2 = (c.r - m.r) * (c.r - m.r) + (c.g - m.g) * (c.g - m.g) +
                           (c.b - m.b) * (c.b - m.b);
            if (d2 < 90 * 90)
                QFAIL(qPrintable(QStringLiteral("type %1 has (%2, %3, %4)")
                                     .arg(type)
                                     .arg(c.r)
                                     .arg(c.g)
                                     .arg(c.b)));
        }
    }
}

void TestColorTable::listedAsPublished_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("entry");
    QTest::addColumn<double>("r");
    QTest::addColumn<double>("g");
    QTest::addColumn<double>("b");

    // matplotlib's _viridis_data and _magma_data (matplotlib/_cm_listed.py), channels 0 … 1.
    QTest::newRow("viridis 0") << int(ColorTable::Viridis) << 0 << 0.267004 << 0.004874 << 0.329415;
    // Entries 127 and 128 lie on both sides of the middle; with the two ends they show up a table
    // that is reversed or shifted.
    QTest::newRow("viridis 127") << int(ColorTable::Viridis) << 127 << 0.128729 << 0.563265
                                 << 0.551229;
    QTest::newRow("viridis 128") << int(ColorTable::Viridis) << 128 << 0.127568 << 0.566949
                                 << 0.550556;
    QTest::newRow("viridis 255") << int(ColorTable::Viridis) << 255 << 0.993248 << 0.906157
                                 << 0.143936;
    QTest::newRow("magma 0") << int(ColorTable::Magma) << 0 << 0.001462 << 0.000466 << 0.013866;
    QTest::newRow("magma 127") << int(ColorTable::Magma) << 127 << 0.709962 << 0.212797
                               << 0.477201;
    QTest::newRow("magma 128") << int(ColorTable::Magma) << 128 << 0.716387 << 0.214982
                               << 0.475290;
    QTest::newRow("magma 255") << int(ColorTable::Magma) << 255 << 0.987053 << 0.991438
                               << 0.749504;
}

void TestColorTable::listedAsPublished()
{
    QFETCH(int, type);
    QFETCH(int, entry);
    QFETCH(double, r);
    QFETCH(double, g);
    QFETCH(double, b);

    const ColorTable t(type);
    QCOMPARE(t.count(), 256);
    // Rounds to the nearest byte: the green of viridis 127, 0.563265, gives 143.63 and so 144,
    // where cutting off would give 143.
    const auto byte = [](double v) { return int(std::lround(255 * v)); };
    const Rgb c = t.entries[std::size_t(entry)];
    QCOMPARE(int(c.r), byte(r));
    QCOMPARE(int(c.g), byte(g));
    QCOMPARE(int(c.b), byte(b));
}

void TestColorTable::nanCells()
{
    ColorTable t(3);
    // colorAt keeps the panel's old answer for NaN, the first entry; an exported map shows
    // the cell as masked instead. Infinities are values beyond the ends.
    QVERIFY(same(t.colorAt(NaN), ColorReference::table(3).front()));
    QCOMPARE(t.shownColor(NaN), ColorTable::Masked);
    QCOMPARE(t.shownColor(std::numeric_limits<double>::infinity()), t.entries.back());
    QCOMPARE(t.shownColor(-std::numeric_limits<double>::infinity()), t.entries.front());
    QCOMPARE(t.shownColor(0.5), t.colorAt(0.5));
}

// The numbers of the bar widget's drag tests: a 300-pixel bar, type 0.
void TestColorTable::stretchAsTheBarDoes()
{
    ColorTable t;
    // Rows count down from the top, so row 150 of 300 is the middle. The 768 entries fill the
    // lower 150 rows, 5.12 a row, and the whole bar then spans 1536 table positions.
    t.stretch(150, 300, 300); // the upper handle dragged to the middle
    QCOMPARE(t.topShown, 1536.0);
    QCOMPARE(t.bottomShown, 0.0);
    // The value 0.51 falls on position 783, past the last entry, 767. The value 0.25 falls on 384,
    // half way through the table.
    QVERIFY(same(t.colorAt(0.51), {255, 255, 255}));
    QVERIFY(same(t.colorAt(0.25), {255, 128, 0}));
    t.unstretch();
    QCOMPARE(t.topShown, 768.0);
    QCOMPARE(t.bottomShown, 0.0);
    // All 768 entries now lie in the upper 200 rows, 3.84 a row, so the 100 rows under the handle
    // reach down to -384. The value 0.5 is then at -384 + 0.5 * 1152 = 192.
    t.stretch(0, 200, 300); // the lower handle up to row 200
    QCOMPARE(t.topShown, 768.0);
    QCOMPARE(t.bottomShown, -384.0);
    QVERIFY(same(t.colorAt(0.5), {192, 0, 0}));
    // Both handles on one row change nothing.
    t.stretch(100, 100, 300);
    // With no rows between the handles, entries per row would mean a division by zero, so the ends
    // set before must stay.
    QCOMPARE(t.bottomShown, -384.0);
}

void TestColorTable::barColours_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("invert");
    QTest::addColumn<double>("s");
    QTest::addColumn<int>("entry"); // -1 below, -2 above

    QTest::newRow("bottom") << 3 << false << 0.5 << 0;
    // The fraction of a position is dropped, not rounded: 256.9 is still entry 256.
    QTest::newRow("middle") << 3 << false << 256.9 << 256;
    QTest::newRow("last") << 3 << false << 511.99 << 511;
    // A position of -0.1 must count as below, though converting it to int first would make it
    // entry 0.
    QTest::newRow("below the lower handle") << 3 << false << -0.1 << -1;
    // Type 3 has 512 entries, 0 to 511, so 512.0 is the first position past the last one.
    QTest::newRow("at the upper handle") << 3 << false << 512.0 << -2;
    QTest::newRow("inverted bottom") << 3 << true << 0.5 << 511;
    // NaN fails both range comparisons whichever way they are written, so its colour has to be
    // settled: the one below.
    QTest::newRow("NaN") << 3 << false << NaN << -1;
}

void TestColorTable::barColours()
{
    QFETCH(int, type);
    QFETCH(bool, invert);
    QFETCH(double, s);
    QFETCH(int, entry);

    ColorTable t(type);
    t.invert = invert;
    // Colours set on this table show that barColorAt answers from the table's own fields.
    t.below = {1, 2, 3};
    t.above = {4, 5, 6};
    const Rgb want = entry == -1 ? t.below : (entry == -2 ? t.above : t.entries[size_t(entry)]);
    QCOMPARE(t.barColorAt(s), want);
}

// This main sets up a QCoreApplication only, so the tests run without a display. The moc include
// after it is needed because a class with Q_OBJECT is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestColorTable)
#include "tst_colortable.moc"
