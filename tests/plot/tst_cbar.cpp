/*
 * Checks a colour bar widget: how it turns a value into a table colour, paints the table with its
 * two handle lines, and stretches the table when a handle is dragged. The range zmin to zmax is
 * laid over the table positions bottomShown to topShown, and the position reached is cut to a
 * whole index and held inside the table. Dragging a handle moves one of these two positions, so
 * lookup, painting and the exported ColorTable have to agree on them. Tests that read pixels or
 * handle rows show and render the bar first. The last two tests cover the CColors palette.
 */
#include "plot/cbar.h"
#include "plot/ccolors.h"
#include "stack/colortable.h"
#include "tests/colorreference.h"

#include <QSignalSpy>
#include <QtTest>

#include <limits>

// Qt Test calls a slot ending in _data first and then runs the slot of the same name once for each
// row it added. Every test builds its own objects, so no stretch or range carries over from one
// row to the next.
class TestCBar : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void zRange_data();
    void zRange();
    void colorAt_data();
    void colorAt();
    void emptyZRange_data();
    void emptyZRange();
    void setType_data();
    void setType();
    void tablesAsDefined_data();
    void tablesAsDefined();
    void lookupAsDefined_data();
    void lookupAsDefined();
    void colorTableAsShown();
    void publicSlots();
    void paintsTable_data();
    void paintsTable();
    void shortTableLeavesNoGap();
    void dragUpperHandle();
    void dragLowerHandle();
    void lowerHandleWinsWhenBothNear();
    void dragWithoutHandle();
    void ccolors();
    void ccolorsMixing();
};

namespace {
const double NaN = std::numeric_limits<double>::quiet_NaN();

// QColor built from a QRgb drops the alpha and is opaque, so the result compares equal to a plain
// QColor(r, g, b).
QColor pixel(const QImage& img, int x, int y)
{
    return QColor(img.pixel(x, y));
}

// A double click as the window system delivers it.
void doubleClick(QWidget* w, QPoint pos)
{
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, pos);
    QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, pos);
    // Without this release the button would still count as held, and a later mouse move would act
    // as a drag.
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, pos);
}

void showBar(cBar& bar, int height)
{
    bar.resize(30, height);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QCOMPARE(bar.size(), QSize(30, height));
    // The handle rows topMarkY and bottomMarkY are updated by painting, so one render here makes
    // them valid before a test presses the mouse. The call needs the QWidget:: prefix because cBar
    // has a data member named grab that hides the function.
    bar.QWidget::grab();
}

// Sends press, two moves and release in the middle column of the 30 pixel wide bar. The number of
// moves matters: the tests expect newScale twice per drag.
void drag(cBar& bar, int fromY, int toY)
{
    QTest::mousePress(&bar, Qt::LeftButton, Qt::NoModifier, QPoint(15, fromY));
    QTest::mouseMove(&bar, QPoint(15, (fromY + toY) / 2));
    QTest::mouseMove(&bar, QPoint(15, toY));
    QTest::mouseRelease(&bar, Qt::LeftButton, Qt::NoModifier, QPoint(15, toY));
}
} // namespace

void TestCBar::defaults()
{
    cBar bar;
    QCOMPARE(bar.objectName(), QString("cBar"));
    QCOMPARE(bar.windowTitle(), QString("Frame"));
    QCOMPARE(bar.size(), QSize(400, 300));
    QCOMPARE(bar.count, 768);
    QCOMPARE(bar.topIndex, 768);
    QCOMPARE(bar.bottomIndex, 0);
    // topShown and bottomShown are positions in table entries, not values of z. With topShown
    // equal to count and bottomShown at 0 the table fills the bar unstretched.
    QCOMPARE(bar.topShown, 768.0);
    QCOMPARE(bar.bottomShown, 0.0);
    QCOMPARE(bar.zmin, 0.0);
    QCOMPARE(bar.zmax, 1.0);
    // 2 means that no handle has been picked yet; the drag tests below expect 0 for the upper
    // handle and 1 for the lower one.
    QCOMPARE(bar.grab, 2);
    QVERIFY(bar.autoScale);
    QVERIFY(!bar.invert);
    QCOMPARE(bar.aboveColor, QColor(Qt::white));
    QCOMPARE(bar.belowColor, QColor(Qt::black));
    QCOMPARE(bar.markColor, QColor(150, 255, 150));
}

// A new limit that crosses the other one swaps the two, so zmin never ends above zmax: a maximum
// of -1 on the range 0 to 1 gives -1 to 0. Equal limits are kept as they are.
void TestCBar::zRange_data()
{
    QTest::addColumn<bool>("setMax");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("zmin");
    QTest::addColumn<double>("zmax");

    // From the range 0 … 1.
    QTest::newRow("max below min swaps") << true << -1.0 << -1.0 << 0.0;
    QTest::newRow("max above") << true << 5.0 << 0.0 << 5.0;
    QTest::newRow("max equal to min") << true << 0.0 << 0.0 << 0.0;
    QTest::newRow("min above max swaps") << false << 3.0 << 1.0 << 3.0;
    QTest::newRow("min below") << false << -2.0 << -2.0 << 1.0;
    QTest::newRow("min inside") << false << 0.5 << 0.5 << 1.0;
}

void TestCBar::zRange()
{
    QFETCH(bool, setMax);
    QFETCH(double, value);
    QFETCH(double, zmin);
    QFETCH(double, zmax);

    cBar bar;
    QSignalSpy newScale(&bar, &cBar::newScale);
    if (setMax)
        bar.newZmax(value);
    else
        bar.newZmin(value);
    QCOMPARE(bar.zmin, zmin);
    QCOMPARE(bar.zmax, zmax);
    // One signal per call, also when the limits were swapped.
    QCOMPARE(newScale.count(), 1);
}

// On the default range the index is z · 768, cut to a whole number and clamped to 0 to 767, so
// 0.25 gives 192 and 1 gives 768, clamped to 767. Inverting reads entry 767 - index, which is why
// 0.5 moves from 384 to 383.
void TestCBar::colorAt_data()
{
    QTest::addColumn<double>("z");
    QTest::addColumn<bool>("invert");
    QTest::addColumn<QColor>("color");

    QTest::newRow("0 black") << 0.0 << false << QColor(0, 0, 0);
    QTest::newRow("0.5 entry 384") << 0.5 << false << QColor(255, 128, 0);
    QTest::newRow("1 white") << 1.0 << false << QColor(255, 255, 255);
    QTest::newRow("5 clamped to 767") << 5.0 << false << QColor(255, 255, 255);
    QTest::newRow("-3 clamped to 0") << -3.0 << false << QColor(0, 0, 0);
    QTest::newRow("0.25 entry 192") << 0.25 << false << QColor(192, 0, 0);
    QTest::newRow("NaN entry 0") << NaN << false << QColor(0, 0, 0);
    QTest::newRow("inverted 0 white") << 0.0 << true << QColor(255, 255, 255);
    QTest::newRow("inverted 1 black") << 1.0 << true << QColor(0, 0, 0);
    QTest::newRow("inverted 0.5 entry 383") << 0.5 << true << QColor(255, 127, 0);
}

void TestCBar::colorAt()
{
    QFETCH(double, z);
    QFETCH(bool, invert);
    QFETCH(QColor, color);

    cBar bar;
    bar.setInvertCBar(invert);
    QCOMPARE(*bar.colorAt(z), color);
}

void TestCBar::emptyZRange_data()
{
    QTest::addColumn<double>("z");
    QTest::addColumn<QColor>("color");

    // All values equal: a step from the first to the last colour, never an undefined index.
    QTest::newRow("at the value") << 2.0 << QColor(0, 0, 0);
    QTest::newRow("above") << 2.5 << QColor(255, 255, 255);
    QTest::newRow("below") << 1.0 << QColor(0, 0, 0);
    QTest::newRow("NaN") << NaN << QColor(0, 0, 0);
}

void TestCBar::emptyZRange()
{
    QFETCH(double, z);
    QFETCH(QColor, color);

    cBar bar;
    // The maximum has to be set first. Starting with newZmin(2) on 0 to 1 would swap the limits to
    // 1 to 2, and newZmax(2) would then leave that range as it is instead of an empty one.
    bar.newZmax(2);
    bar.newZmin(2);
    QCOMPARE(bar.zmin, 2.0);
    QCOMPARE(bar.zmax, 2.0);
    QCOMPARE(*bar.colorAt(z), color);
}

void TestCBar::setType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("count");
    QTest::addColumn<QColor>("first");
    // Entries 255 and 256 are the seam between the first two ramps of 256 entries. Both hold the
    // same colour in the longer tables; a table of 256 entries has no entry 256, and an invalid
    // QColor() in its row skips that check.
    QTest::addColumn<QColor>("at255");
    QTest::addColumn<QColor>("at256");
    QTest::addColumn<QColor>("last");

    const QColor black(0, 0, 0), white(255, 255, 255), red(255, 0, 0), green(0, 255, 0),
        blue(0, 0, 255);
    QTest::newRow("0") << 0 << 768 << black << red << red << white;
    QTest::newRow("1") << 1 << 768 << black << green << green << white;
    QTest::newRow("2") << 2 << 768 << black << blue << blue << white;
    QTest::newRow("3") << 3 << 512 << red << green << green << blue;
    QTest::newRow("4") << 4 << 512 << red << blue << blue << green;
    QTest::newRow("5") << 5 << 512 << green << red << red << blue;
    QTest::newRow("6") << 6 << 512 << green << blue << blue << red;
    QTest::newRow("7") << 7 << 512 << blue << red << red << green;
    QTest::newRow("8") << 8 << 512 << blue << green << green << red;
    QTest::newRow("9") << 9 << 256 << red << QColor(0, 255, 255) << QColor() << QColor(0, 255, 255);
    QTest::newRow("10") << 10 << 256 << green << QColor(255, 0, 255) << QColor()
                        << QColor(255, 0, 255);
    QTest::newRow("11") << 11 << 256 << blue << QColor(255, 255, 0) << QColor()
                        << QColor(255, 255, 0);
    // The published ends of viridis and magma, as 8 bits: round(255 · value).
    QTest::newRow("12 viridis") << 12 << 256 << QColor(68, 1, 84) << QColor(253, 231, 37)
                                << QColor() << QColor(253, 231, 37);
    QTest::newRow("13 magma") << 13 << 256 << QColor(0, 0, 4) << QColor(252, 253, 191)
                              << QColor() << QColor(252, 253, 191);
    QTest::newRow("14 grey") << 14 << 256 << black << white << QColor() << white;
    QTest::newRow("15 blue-white-red") << 15 << 512 << blue << white << white << red;
    QTest::newRow("16 is type 0") << 16 << 768 << black << red << red << white;
    QTest::newRow("-1 is type 0") << -1 << 768 << black << red << red << white;
}

void TestCBar::setType()
{
    QFETCH(int, type);
    QFETCH(int, count);
    QFETCH(QColor, first);
    QFETCH(QColor, at255);
    QFETCH(QColor, at256);
    QFETCH(QColor, last);

    cBar bar;
    bar.topShown = 1000; // a stretch, undone by setType
    bar.bottomShown = -5;
    bar.setType(type);
    QCOMPARE(bar.count, count);
    // A wrong size ends the test here, before the fixed indexes 255 and 256 are read.
    QCOMPARE(bar.table.size(), count);
    QCOMPARE(bar.topIndex, count);
    QCOMPARE(bar.topShown, double(count));
    QCOMPARE(bar.bottomShown, 0.0);
    QCOMPARE(bar.bottomIndex, 0);
    QCOMPARE(*bar.table.first(), first);
    QCOMPARE(*bar.table.at(255), at255);
    if (at256.isValid())
        QCOMPARE(*bar.table.at(256), at256);
    QCOMPARE(*bar.table.last(), last);
    for (const QColor* c : bar.table)
        QCOMPARE(c->alpha(), 255);
}

void TestCBar::tablesAsDefined_data()
{
    QTest::addColumn<int>("type");
    // The loop starts at -1 so that a number outside the known types is tried too. Types for which
    // isListed is true get no row.
    for (int type = -1; type <= cBar::CBarTypes; ++type) {
        if (!ColorReference::isListed(type))
            QTest::newRow(qPrintable(QString::number(type))) << type;
    }
}

void TestCBar::tablesAsDefined()
{
    QFETCH(int, type);

    cBar bar;
    bar.setType(type);
    const std::vector<ColorReference::Rgb> want = ColorReference::table(type);
    // Compared before the loop, because the loop takes its bound from want and would otherwise
    // index past the end of a shorter table.
    QCOMPARE(bar.table.size(), qsizetype(want.size()));
    for (size_t i = 0; i < want.size(); ++i) {
        const QColor* c = bar.table.at(qsizetype(i));
        QCOMPARE(c->alpha(), 255);
        if (!(ColorReference::Rgb{c->red(), c->green(), c->blue()} == want[i]))
            QFAIL(qPrintable(QStringLiteral("entry %1").arg(i)));
    }
}

void TestCBar::lookupAsDefined_data()
{
    ColorReference::addLookupRows(cBar::CBarTypes);
}

// colorAt for values across every entry of every table, stretched and not, inverted and not.
void TestCBar::lookupAsDefined()
{
    QFETCH(int, type);
    QFETCH(bool, invert);
    QFETCH(double, zmin);
    QFETCH(double, zmax);
    QFETCH(double, bottomShown);
    QFETCH(double, topShown);

    cBar bar;
    bar.setType(type);
    bar.setInvertCBar(invert);
    // Written straight to the fields, since newZmin and newZmax would swap limits that cross on
    // the way to the wanted range.
    bar.zmin = zmin;
    bar.zmax = zmax;
    // The rows give the stretch as a fraction of the table, because count differs between types: a
    // top of 2 means 1536 for 768 entries but 512 for 256. This has to follow setType, which sets
    // count and resets both positions.
    bar.bottomShown = bottomShown * bar.count;
    bar.topShown = topShown * bar.count;
    const ColorReference::Lookup l{zmin, zmax, bar.bottomShown, bar.topShown, invert};
    const std::vector<ColorReference::Rgb> want = ColorReference::table(type);
    for (const double z : ColorReference::sweep(l, bar.count)) {
        const QColor* c = bar.colorAt(z);
        const ColorReference::Rgb got{c->red(), c->green(), c->blue()};
        // The expected colour is a table entry for every z, so aboveColor and belowColor play no
        // part in this lookup. Seventeen significant digits in the message identify the failing
        // double exactly.
        if (!(got == want[ColorReference::entryAt(z, l, bar.count)]))
            QFAIL(qPrintable(QStringLiteral("z = %1").arg(z, 0, 'g', 17)));
    }
}

// The bar's state handed to an exporter gives the colours the bar gives, stretched by a
// real drag.
void TestCBar::colorTableAsShown()
{
    cBar bar;
    bar.setType(5);
    bar.setInvertCBar(true);
    bar.newZmax(4.5);
    bar.newZmin(-1);
    bar.aboveColor = QColor(10, 20, 30);
    showBar(bar, 300);
    // Moving the upper handle to row 120 leaves 180 of 300 rows for the 512 entries, so topShown
    // becomes 512 · 300 / 180, about 853.3. A position that is not a whole number also shows
    // rounding differences between the two lookups.
    drag(bar, 2, 120);
    QVERIFY(bar.topShown != bar.count);
    const ColorTable t = bar.colorTable();
    QCOMPARE(t.count(), bar.count);
    QCOMPARE(t.topShown, bar.topShown);
    QCOMPARE(t.bottomShown, bar.bottomShown);
    QCOMPARE(t.above, (Rgb{10, 20, 30}));
    QCOMPARE(t.below, (Rgb{0, 0, 0}));
    const ColorReference::Lookup l{bar.zmin, bar.zmax, bar.bottomShown, bar.topShown, true};
    for (const double z : ColorReference::sweep(l, bar.count)) {
        const QColor* c = bar.colorAt(z);
        if (!(t.colorAt(z) == Rgb{quint8(c->red()), quint8(c->green()), quint8(c->blue())}))
            QFAIL(qPrintable(QStringLiteral("z = %1").arg(z, 0, 'g', 17)));
    }
}

void TestCBar::publicSlots()
{
    cBar bar;
    QCOMPARE(bar.maxCBarTypes(), 16);
    QSignalSpy newScale(&bar, &cBar::newScale);
    bar.setAutoScale(false);
    QVERIFY(!bar.autoScale);
    QCOMPARE(newScale.count(), 1);
    bar.setInvertCBar(true);
    QVERIFY(bar.invert);
    // Still the one signal from setAutoScale: inverting the bar does not announce a new scale.
    QCOMPARE(newScale.count(), 1);
}

// Worked for row 1: 765 is the last entry whose row is 1, as 300 - 765 · 300 / 768 is about 1.17,
// and it has blue 765 - 512 = 253. Inverted, the same row shows entry 767 - 765 = 2.
void TestCBar::paintsTable_data()
{
    QTest::addColumn<bool>("invert");
    QTest::addColumn<int>("y");
    QTest::addColumn<QColor>("color");

    const QColor mark(150, 255, 150);
    // 768 entries on 300 rows: row y shows the last entry i with trunc(300 - i·300/768) = y.
    QTest::newRow("upper handle line") << false << 0 << mark;
    QTest::newRow("row 1") << false << 1 << QColor(255, 255, 253);
    QTest::newRow("middle") << false << 150 << QColor(255, 128, 0);
    QTest::newRow("row 200") << false << 200 << QColor(255, 0, 0);
    QTest::newRow("row 298") << false << 298 << QColor(5, 0, 0);
    QTest::newRow("lower handle line clamped") << false << 299 << mark;
    QTest::newRow("inverted row 1") << true << 1 << QColor(2, 0, 0);
    QTest::newRow("inverted middle") << true << 150 << QColor(255, 127, 0);
}

void TestCBar::paintsTable()
{
    QFETCH(bool, invert);
    QFETCH(int, y);
    QFETCH(QColor, color);

    cBar bar;
    bar.setInvertCBar(invert);
    showBar(bar, 300);
    const QImage img = bar.QWidget::grab().toImage();
    // The first and last columns together show that colours and handle lines reach across the full
    // width.
    QCOMPARE(pixel(img, 0, y), color);
    QCOMPARE(pixel(img, 29, y), color);
    QCOMPARE(bar.topMarkY, 0);
    // The lower handle belongs at row 300, one below the last row, so its line is drawn at 299.
    QCOMPARE(bar.bottomMarkY, 299);
}

// 256 entries on 300 rows: every row between the handle lines shows the entry whose rows
// reach it, row y the entry i with trunc(300 - (i + 1)·300/256) < y <= trunc(300 - i·300/256).
void TestCBar::shortTableLeavesNoGap()
{
    cBar bar;
    bar.setType(ColorTable::Grey);
    showBar(bar, 300);
    const QImage img = bar.QWidget::grab().toImage();
    // An entry can cover two rows: row(5) is 294 and row(6) is 292, so entry 5 has to fill both
    // 294 and 293. Painting just one line per entry would leave 293 empty.
    const auto row = [](int i) { return int(std::trunc(300 - i * 300.0 / 256)); };
    for (int y = 1; y < 299; ++y) {
        int entry = -1;
        for (int i = 0; i < 256 && entry < 0; ++i) {
            if (row(i + 1) < y && y <= row(i))
                entry = i;
        }
        QVERIFY(entry >= 0);
        // In the grey table entry i has the colour (i, i, i), so the pixel tells directly which
        // entry was painted.
        QCOMPARE(pixel(img, 15, y), QColor(entry, entry, entry));
    }
}

void TestCBar::dragUpperHandle()
{
    cBar bar;
    showBar(bar, 300);
    QSignalSpy newScale(&bar, &cBar::newScale);
    QCOMPARE(pixel(bar.QWidget::grab().toImage(), 15, 200), QColor(255, 0, 0));

    // The upper handle (at y 0) to the middle of the bar.
    drag(bar, 2, 150);
    QCOMPARE(bar.grab, 0);
    QCOMPARE(newScale.count(), 2);
    // The 768 entries now fit into the lower 150 of 300 rows, so the full height corresponds to
    // 768 · 300 / 150 positions.
    QCOMPARE(bar.topShown, 1536.0); // twice count
    QCOMPARE(bar.bottomShown, 0.0);
    // Values above the middle of the range are all white now.
    QCOMPARE(*bar.colorAt(0.6), QColor(255, 255, 255));
    // 0.51 · 1536 is about 783, past the last entry 767, while 0.25 · 1536 is exactly 384.
    QCOMPARE(*bar.colorAt(0.51), QColor(255, 255, 255));
    QCOMPARE(*bar.colorAt(0.25), QColor(255, 128, 0));
    const QImage img = bar.QWidget::grab().toImage();
    for (int y : {0, 60, 149})
        QCOMPARE(pixel(img, 15, y), QColor(Qt::white));
    QCOMPARE(bar.topMarkY, 150);
    QCOMPARE(pixel(img, 15, 150), QColor(150, 255, 150));
    QCOMPARE(pixel(img, 15, 200), QColor(255, 255, 0)); // entry 512: the table is stretched

    // A double click undoes the stretch on the bar and announces it to the map.
    newScale.clear();
    // Row 220 is well away from the handles at 150 and 300, so the first click of the pair picks
    // neither of them.
    doubleClick(&bar, QPoint(15, 220));
    QCOMPARE(bar.topShown, 768.0);
    QCOMPARE(bar.bottomShown, 0.0);
    QCOMPARE(newScale.count(), 1);
    // 0.6 · 768 is 460.8, cut to 460.
    QCOMPARE(*bar.colorAt(0.6), *bar.table.at(460));
    QCOMPARE(pixel(bar.QWidget::grab().toImage(), 15, 200), QColor(255, 0, 0));
}

void TestCBar::dragLowerHandle()
{
    cBar bar;
    showBar(bar, 300);
    // The lower handle (at y 300, its line clamped to 299) up to y 200.
    drag(bar, 295, 200);
    QCOMPARE(bar.grab, 1);
    QCOMPARE(bar.topShown, 768.0);
    // Row 200 is a third of the way up and has to show position 0. From -384 to 768 are 1152
    // positions, and a third of them, 384, leads from -384 to 0.
    QCOMPARE(bar.bottomShown, -384.0);
    QCOMPARE(*bar.colorAt(0), QColor(0, 0, 0));
    // Halfway along the stretched table: -384 + 576 = 192.
    QCOMPARE(*bar.colorAt(0.5), QColor(192, 0, 0));
    const QImage img = bar.QWidget::grab().toImage();
    QCOMPARE(bar.bottomMarkY, 200);
    QCOMPARE(pixel(img, 15, 200), QColor(150, 255, 150));
    QCOMPARE(pixel(img, 15, 250), QColor(Qt::black)); // below the lower handle
    QCOMPARE(pixel(img, 15, 0), QColor(150, 255, 150));
    // The selection stays for a later drag that starts away from both handles.
    drag(bar, 100, 250);
    // Row 100 is 100 rows from both handles, so the press picks nothing and the lower handle from
    // the drag before is moved again.
    QCOMPARE(bar.grab, 1);
    QCOMPARE(bar.bottomMarkY, 200); // as last painted
    bar.QWidget::grab();
    QCOMPARE(bar.bottomMarkY, 250);
}

void TestCBar::lowerHandleWinsWhenBothNear()
{
    cBar bar;
    showBar(bar, 15); // handles at y 0 and 15
    // Row 7 is 7 rows from the upper handle and 8 from the lower one. The lower handle is taken
    // although the upper one is nearer, so the choice does not go by distance once both are in
    // reach.
    QTest::mousePress(&bar, Qt::LeftButton, Qt::NoModifier, QPoint(15, 7));
    QCOMPARE(bar.grab, 1);
    QTest::mouseMove(&bar, QPoint(15, 10));
    QTest::mouseRelease(&bar, Qt::LeftButton, Qt::NoModifier, QPoint(15, 10));
    QCOMPARE(bar.topShown, 768.0);
    // Row 10 of 15 is again a third of the way up, hence the same position as in dragLowerHandle.
    QCOMPARE(bar.bottomShown, -384.0);
}

void TestCBar::dragWithoutHandle()
{
    cBar bar;
    showBar(bar, 300);
    QSignalSpy newScale(&bar, &cBar::newScale);
    drag(bar, 100, 200);
    QCOMPARE(bar.grab, 2);
    QCOMPARE(newScale.count(), 2); // announced, though nothing changed
    QCOMPARE(bar.topShown, 768.0);
    QCOMPARE(bar.bottomShown, 0.0);
    // Moves without a button change nothing.
    newScale.clear();
    QTest::mouseMove(&bar, QPoint(15, 50));
    QCOMPARE(newScale.count(), 0);
}

// The palette is a run of 15 colours repeated three times. An index outside 0 to 44 gives an
// invalid colour.
void TestCBar::ccolors()
{
    CColors c;
    QCOMPARE(c.palette.size(), 45);
    QCOMPARE(c.size(), 45);
    QCOMPARE(c.color(0), QColor(0, 0, 0));
    QCOMPARE(c.color(1), QColor(255, 0, 0));
    QCOMPARE(c.color(14), QColor(240, 160, 0));
    QCOMPARE(c.color(15), QColor(0, 0, 0));
    for (int i = 0; i < 15; i++) {
        QCOMPARE(c.color(i + 15), c.color(i));
        QCOMPARE(c.color(i + 30), c.color(i));
    }
    QVERIFY(!c.color(45).isValid());
    QVERIFY(!c.color(-1).isValid());
}

// Colours past the first 45 are mixed from earlier ones. In entry 46 the red channel falls from
// 255 to 0 and is held at (0 + 2 · 255) / 3 = 170, while blue rises and is kept whole. The
// darkening in entry 47 is uneven: 120 and 210 drop to four fifths, 220 to three fifths.
void TestCBar::ccolorsMixing()
{
    CColors c(48);
    QCOMPARE(c.size(), 48);
    QCOMPARE(c.color(45), QColor(255, 0, 0));    // red over black keeps red
    QCOMPARE(c.color(46), QColor(170, 0, 255));  // blue over red: red (0 + 510) / 3
    QCOMPARE(c.color(47), QColor(96, 132, 168)); // (120, 220, 210) darkened: sum 550 > 500
    // A smaller request is raised to the 45 basic colours.
    QCOMPARE(CColors(3).size(), 45);
}

// Supplies main() with the QApplication that widgets need. The moc file is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestCBar)
#include "tst_cbar.moc"
