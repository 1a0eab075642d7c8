// The histogram of one result map over its own values.
#include "calc/maphistogram.h"
#include "calc/resultmap.h"

#include <QtTest>

#include <cmath>
#include <limits>
#include <vector>

// Checks the histogram that MapHistogram::of makes of one map of a ResultMap. Each data row gives
// the values of a map one pixel high and the totals expected of it, and counts builds that map,
// asks for its histogram and adds up the bins. Infinity belongs to the values above, while NaN
// enters no total. The finite values are then looked up in the bins by the histogram's own origin
// and width.
class TestMapHistogram : public QObject
{
    Q_OBJECT

private slots:
    void counts_data();
    void counts();
};

void TestMapHistogram::counts_data()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QTest::addColumn<std::vector<double>>("values");
    QTest::addColumn<int>("bins");   // 0: empty
    QTest::addColumn<int>("inBins"); // values counted into the bins
    QTest::addColumn<int>("above");

    QTest::newRow("spread") << std::vector<double>{0, 1, 2, 3, 4, 4} << 50 << 6 << 0;
    QTest::newRow("one value alone") << std::vector<double>{0.25, 0.25, 0.25} << 50 << 3 << 0;
    QTest::newRow("zero alone") << std::vector<double>{0, 0} << 50 << 2 << 0;
    QTest::newRow("no value") << std::vector<double>{nan, nan} << 0 << 0 << 0;
    // Of these four values 1 and 3 are binned and infinity is above, so the totals add up to
    // three.
    QTest::newRow("without a value, infinite")
        << std::vector<double>{1, nan, inf, 3} << 50 << 2 << 1;
}

void TestMapHistogram::counts()
{
    QFETCH(std::vector<double>, values);
    QFETCH(int, bins);
    QFETCH(int, inBins);
    QFETCH(int, above);

    ResultMap r;
    r.resize(int(values.size()), 1, true);
    for (int m = 0; m < ResultMap::ValueCount; ++m) {
        for (std::size_t i = 0; i < values.size(); ++i)
            r.values[m][i] = values[i];
    }
    const HistogramCounts h = MapHistogram::of(r, ResultMap::ValueCount - 1);
    QCOMPARE(h.bins, bins);
    int sum = 0;
    for (int c : h.counts)
        sum += c;
    QCOMPARE(sum, inBins);
    QCOMPARE(h.above, above);
    QCOMPARE(h.below, 0);
    if (bins == 0)
        return;
    // Every finite value in a bin of its own position.
    for (double v : values) {
        if (!std::isfinite(v))
            continue;
        // The largest value has to fall below the upper edge of the last bin: a histogram of 0 to
        // 4 that ended exactly at 4 would give k = 50 here and fail.
        const int k = int(std::floor((v - h.from) / h.width));
        QVERIFY2(k >= 0 && k < bins && h.counts[k] > 0, qPrintable(QString::number(v)));
    }
}

QTEST_MAIN(TestMapHistogram)
#include "tst_maphistogram.moc"
