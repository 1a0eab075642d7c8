/*
 * Checks ChCoord, which maps between real data values and screen pixels, as plain arithmetic
 * without a window. A window is set first, applyMargins then shrinks the plot area inside it, and
 * a real range is laid over that area; most tests build this state with setPanel. The remaining
 * checks cover what is derived from the mapping: edge bands, grid steps, text height and
 * conversion to whole pixels. Degenerate input such as an empty range has to give defined results
 * throughout.
 */
#include "plot/chcoord.h"

#include <QtTest>

#include <cmath>
#include <limits>

class TestChCoord : public QObject
{
    Q_OBJECT

private slots:
    void identityAtConstruction();
    void applyMargins_data();
    void applyMargins();
    void mapsIntoPlotArea();
    void roundTrip_data();
    void roundTrip();
    void edgeBand_data();
    void edgeBand();
    void tickStep_data();
    void tickStep();
    void tickStepY();
    void truncPixel_data();
    void truncPixel();
    void zeroWidthRangeStaysDefined();
    void textRow();
};

namespace {
const double Inf = std::numeric_limits<double>::infinity();
const double NaN = std::numeric_limits<double>::quiet_NaN();

// A 400 × 300 panel with its margins applied: plot area x 40 … 380, y 270 … 15.
void setPanel(ChCoord& c)
{
    // The bottom edge, 300, is passed before the top edge, 0, so real y grows upward while screen
    // y grows downward.
    c.setWindow(0, 300, 400, 0);
    // setWindow also resets the plot area to the whole window, so the margins have to be applied
    // after it.
    c.applyMargins();
}
} // namespace

void TestChCoord::identityAtConstruction()
{
    // Real range and plot area both start as 0 … 1, which makes the mapping the identity until an
    // owner sets something.
    ChCoord c;
    QCOMPARE(c.toScreenX(0.25), 0.25);
    QCOMPARE(c.toScreenY(0.25), 0.25);
    QCOMPARE(c.toRealX(0.75), 0.75);
    QCOMPARE(c.toRealY(0.75), 0.75);
    QCOMPARE(c.toScreenDY(0.5), 0.5);
    QCOMPARE(c.toScreenX(-3.0), -3.0); // no clamping
    QVERIFY(c.showTitles);
    QCOMPARE(c.textRows, 20);
}

void TestChCoord::applyMargins_data()
{
    QTest::addColumn<QRectF>("window"); // x0, y0 as the origin, x1, y1 as width and height
    QTest::addColumn<double>("px0");
    QTest::addColumn<double>("px1");
    QTest::addColumn<double>("py0");
    QTest::addColumn<double>("py1");

    // The margins are a tenth of the size at the start of an axis and a twentieth at its end: 0 +
    // 40 and 400 - 20 in x, 300 - 30 and 0 + 15 in y, where the height counts as -300.
    QTest::newRow("400 x 300") << QRectF(0, 300, 400, 0) << 40.0 << 380.0 << 270.0 << 15.0;
    // trunc(40.1) = 40 and trunc(20.05) = 20.
    QTest::newRow("401 wide") << QRectF(0, 300, 401, 0) << 40.0 << 381.0 << 270.0 << 15.0;
    // trunc(-29.9) = -29 and trunc(-14.95) = -14: toward zero, not downward.
    QTest::newRow("299 high") << QRectF(0, 299, 400, 0) << 40.0 << 380.0 << 270.0 << 14.0;
    QTest::newRow("offset") << QRectF(10, 310, 410, 10) << 50.0 << 390.0 << 280.0 << 25.0;
    QTest::newRow("downward y") << QRectF(0, 0, 400, 300) << 40.0 << 380.0 << 30.0 << 285.0;
}

void TestChCoord::applyMargins()
{
    QFETCH(QRectF, window);
    QFETCH(double, px0);
    QFETCH(double, px1);
    QFETCH(double, py0);
    QFETCH(double, py1);

    ChCoord c;
    c.setWindow(window.x(), window.y(), window.width(), window.height());
    // Before applyMargins the plot area equals the window.
    QCOMPARE(c.px0, window.x());
    QCOMPARE(c.py1, window.height());
    c.applyMargins();
    QCOMPARE(c.px0, px0);
    QCOMPARE(c.px1, px1);
    QCOMPARE(c.py0, py0);
    QCOMPARE(c.py1, py1);
    // The window itself is kept.
    QCOMPARE(c.getSx0(), window.x());
    QCOMPARE(c.getSy0(), window.y());
}

void TestChCoord::mapsIntoPlotArea()
{
    ChCoord c;
    setPanel(c);
    c.setRealRange(0, 0, 10, 5);
    QCOMPARE(c.toScreenX(0), 40.0);
    QCOMPARE(c.toScreenX(10), 380.0);
    // 340 pixels for 10 units are 34 per unit: 40 + 5 · 34 = 210.
    QCOMPARE(c.toScreenX(5), 210.0);
    QCOMPARE(c.toScreenY(0), 270.0);
    QCOMPARE(c.toScreenY(5), 15.0);
    // A distance, not a position: (15 - 270) / 5 = -51 pixels per unit, negative because screen y
    // runs against real y.
    QCOMPARE(c.toScreenDY(1), -51.0);
    QCOMPARE(c.toScreenX(20), 720.0); // outside, not clamped
    QCOMPARE(c.toRealX(40), 0.0);
    QCOMPARE(c.toRealY(15), 5.0);
    // Setting one axis leaves the other alone, which the ry1 and rx0 checks below confirm.
    c.setRealXRange(-1, 1);
    QCOMPARE(c.toScreenX(0), 210.0);
    QCOMPARE(c.ry1, 5.0);
    c.setRealYRange(5, 0);
    QCOMPARE(c.toScreenY(5), 270.0);
    QCOMPARE(c.rx0, -1.0);
}

void TestChCoord::roundTrip_data()
{
    QTest::addColumn<double>("x0");
    QTest::addColumn<double>("y0");
    QTest::addColumn<double>("x1");
    QTest::addColumn<double>("y1");

    QTest::newRow("plain") << 0.0 << 0.0 << 10.0 << 5.0;
    QTest::newRow("reversed x") << 7200.0 << 0.0 << 6900.0 << 2.0;
    QTest::newRow("reversed y") << -3.0 << 1.5 << 3.0 << -0.5;
    QTest::newRow("both reversed") << 1.0 << 1.0 << -1.0 << -1.0;
    // The x span is a billionth and the y span sits on an offset of a million, so precision lost
    // to scale or offset would show here.
    QTest::newRow("tiny span") << 1e-9 << 1e6 << 2e-9 << 1e6 + 1;
}

void TestChCoord::roundTrip()
{
    QFETCH(double, x0);
    QFETCH(double, y0);
    QFETCH(double, x1);
    QFETCH(double, y1);

    ChCoord c;
    setPanel(c);
    c.setRealRange(x0, y0, x1, y1);
    // -0.5 and 2.0 lie outside the range; the mapping has to extrapolate and must not clamp.
    for (double t : {-0.5, 0.0, 0.3, 1.0, 2.0}) {
        const double x = x0 + t * (x1 - x0);
        const double y = y0 + t * (y1 - y0);
        // The tolerance scales with the span, since a fixed one would be meaningless for a span of
        // 1e-9.
        QVERIFY(qAbs(c.toRealX(c.toScreenX(x)) - x) <= 1e-9 * qAbs(x1 - x0));
        QVERIFY(qAbs(c.toRealY(c.toScreenY(y)) - y) <= 1e-9 * qAbs(y1 - y0));
    }
    QCOMPARE(c.toScreenX(x0), 40.0);
    QCOMPARE(c.toScreenX(x1), 380.0);
    QCOMPARE(c.toScreenY(y0), 270.0);
    QCOMPARE(c.toScreenY(y1), 15.0);
}

void TestChCoord::edgeBand_data()
{
    QTest::addColumn<bool>("yAxis");
    QTest::addColumn<double>("s");
    QTest::addColumn<bool>("near");

    // x: plot area 40 … 380, band 34, so the inner edges are 74 and 346.
    QTest::newRow("x outside left") << false << 0.0 << true;
    QTest::newRow("x at left edge") << false << 40.0 << true;
    QTest::newRow("x just inside band") << false << 73.99 << true;
    // The inner edge itself does not belong to the band, so the comparison has to be strict.
    QTest::newRow("x at lo + band") << false << 74.0 << false;
    QTest::newRow("x centre") << false << 210.0 << false;
    QTest::newRow("x at hi - band") << false << 346.0 << false;
    QTest::newRow("x just past hi - band") << false << 346.01 << true;
    QTest::newRow("x outside right") << false << 500.0 << true;
    // y: plot area 270 (bottom) … 15 (top), band 25.5: inner edges 40.5 and 244.5.
    QTest::newRow("y in top band") << true << 40.0 << true;
    QTest::newRow("y at lo + band") << true << 40.5 << false;
    QTest::newRow("y centre") << true << 142.0 << false;
    QTest::newRow("y at hi - band") << true << 244.5 << false;
    QTest::newRow("y in bottom band") << true << 245.0 << true;
    QTest::newRow("y below area") << true << 290.0 << true;
}

void TestChCoord::edgeBand()
{
    QFETCH(bool, yAxis);
    QFETCH(double, s);
    QFETCH(bool, near);

    ChCoord c;
    setPanel(c);
    QCOMPARE(yAxis ? c.nearPlotYEdge(s) : c.nearPlotXEdge(s), near);
    // The test does not depend on the order of the edges.
    std::swap(c.px0, c.px1);
    std::swap(c.py0, c.py1);
    QCOMPARE(yAxis ? c.nearPlotYEdge(s) : c.nearPlotXEdge(s), near);
}

// The steps tried are 1, 2 and 5 times the base, then the same times 10, and so on for eight
// decades. The first one wider than minPixels wins; if none is, the result is base · 1e8.
void TestChCoord::tickStep_data()
{
    QTest::addColumn<double>("rx1"); // x range 0 … rx1 over the 340-pixel plot area
    QTest::addColumn<double>("base");
    QTest::addColumn<int>("minPixels");
    QTest::addColumn<double>("step");

    // 100 px per unit: 0.1 gives 10 px, 0.2 exactly 20 (not more), 0.5 gives 50.
    QTest::newRow("100 px per unit") << 3.4 << 0.1 << 20 << 0.5;
    QTest::newRow("1000 px per unit") << 0.34 << 0.1 << 20 << 0.1;
    // 0.1, 0.2, 0.5 and 1 give 1, 2, 5 and 10 pixels, and 2 gives exactly 20, which is not enough,
    // so 5 is taken.
    QTest::newRow("10 px per unit") << 34.0 << 0.1 << 20 << 5.0;
    QTest::newRow("200 px per unit") << 1.7 << 0.1 << 20 << 0.2;
    QTest::newRow("next decade") << 340.0 << 0.1 << 20 << 50.0;
    // Every candidate is negative in pixels, so none qualifies.
    QTest::newRow("reversed range") << -3.4 << 0.1 << 20 << 0.1 * 1e8;
    QTest::newRow("eight decades too few") << 340e8 << 0.1 << 20 << 0.1 * 1e8;
    // 340 / 4.25e7 is 8e-6 pixels per unit. The step 0.2e7 gives 16 pixels and 0.5e7 gives 40, and
    // this is the end of the eighth decade.
    QTest::newRow("last candidate") << 4.25e7 << 0.1 << 20 << 0.5e7;
}

void TestChCoord::tickStep()
{
    QFETCH(double, rx1);
    QFETCH(double, base);
    QFETCH(int, minPixels);
    QFETCH(double, step);

    ChCoord c;
    setPanel(c);
    c.setRealRange(0, 0, rx1, 1);
    QCOMPARE(c.tickStepX(base, minPixels), step);
}

void TestChCoord::tickStepY()
{
    ChCoord c;
    setPanel(c); // 255 pixels high, screen y opposite to real y
    c.setRealRange(0, 0, 1, 51);
    // 5 px per unit: 10 gives 50 px.
    QCOMPARE(c.tickStepY(10, 20), 10.0);
    // 1 and 2 give 5 and 10 pixels; 5 gives 25, the first above 20.
    QCOMPARE(c.tickStepY(1, 20), 5.0);
    // A magnitude: a reversed real y range counts the same.
    c.setRealYRange(51, 0);
    // This differs from x, where a reversed range finds no step and ends at the fallback.
    QCOMPARE(c.tickStepY(1, 20), 5.0);
}

void TestChCoord::truncPixel_data()
{
    QTest::addColumn<double>("v");
    QTest::addColumn<int>("expected");

    QTest::newRow("positive") << 2.7 << 2;
    QTest::newRow("negative toward zero") << -2.7 << -2;
    QTest::newRow("whole") << 380.0 << 380;
    QTest::newRow("NaN") << NaN << 0;
    // Converting a double that does not fit to int is undefined in C++, so large and infinite
    // values have to be limited before the cast.
    QTest::newRow("+inf") << Inf << ChCoord::PixelLimit;
    QTest::newRow("-inf") << -Inf << -ChCoord::PixelLimit;
    QTest::newRow("beyond int") << 1e300 << ChCoord::PixelLimit;
    QTest::newRow("beyond -int") << -3e10 << -ChCoord::PixelLimit;
    QTest::newRow("at the limit") << 16777216.5 << ChCoord::PixelLimit;
    QTest::newRow("below the limit") << 16777215.9 << 16777215;
}

void TestChCoord::truncPixel()
{
    QFETCH(double, v);
    QFETCH(int, expected);
    QCOMPARE(ChCoord::truncPixel(v), expected);
}

void TestChCoord::zeroWidthRangeStaysDefined()
{
    // All data values equal: the owner sets an empty range.
    ChCoord c;
    setPanel(c);
    c.setRealRange(5, 2, 5, 2);
    // The slope is 340 / 0, infinite. A value off the range becomes infinite, while the value 5
    // itself becomes 0 · infinity, which is NaN.
    QVERIFY(std::isinf(c.toScreenX(6)));
    QVERIFY(std::isnan(c.toScreenX(5)));
    QCOMPARE(ChCoord::truncPixel(c.toScreenX(6)), ChCoord::PixelLimit);
    QCOMPARE(ChCoord::truncPixel(c.toScreenX(4)), -ChCoord::PixelLimit);
    QCOMPARE(ChCoord::truncPixel(c.toScreenY(2)), 0);
    // The grid search ends: infinitely many pixels per unit take the first candidate.
    QCOMPARE(c.tickStepX(0.1, 20), 0.1);
    // Back from the screen every position is the one value.
    QCOMPARE(c.toRealX(123), 5.0);
    // An empty plot area gives NaN slopes; the search still ends.
    c.setWindow(0, 0, 0, 0);
    // The slope is 0 / 0 here. Comparisons with NaN are false, so no step qualifies and the
    // fallback is returned.
    QCOMPARE(c.tickStepX(0.1, 20), 0.1 * 1e8);
}

void TestChCoord::textRow()
{
    ChCoord c;
    setPanel(c);
    // The plot height is divided by the 20 text rows and keeps its sign, negative for the usual
    // upward y.
    QCOMPARE(c.textRow(), -12); // trunc(-255 / 20)
    c.setWindow(0, 0, 400, 300);
    QCOMPARE(c.textRow(), 15);
}

// No QGuiApplication is created, so this test also runs without a display.
QTEST_GUILESS_MAIN(TestChCoord)
#include "tst_chcoord.moc"
