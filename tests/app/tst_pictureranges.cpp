// The range of zela-batch's pictures: the 0.5th to the 99.5th percentile of a map's finite
// values, so that a few wild pixels leave the others their colours.
#include "calc/neqfit.h"
#include "calc/resultmap.h"
#include "imaging/resultimages.h"

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <limits>

class TestPictureRanges : public QObject
{
    Q_OBJECT

private slots:
    void range_data();
    void range();
};

void TestPictureRanges::range_data()
{
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<double>("below"); // the range's top lies below this
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    const double Inf = std::numeric_limits<double>::infinity();

    QList<double> sigma;
    for (int i = 0; i < 1000; ++i)
        sigma << 0.01 + 1e-5 * ((i * 37) % 1000);
    sigma[500] = 4e8; // one pixel's fit that went wrong
    QTest::newRow("one sigma of 4e8") << sigma << 1.0;
    QList<double> holes = sigma;
    for (int i = 0; i < 300; i += 7)
        holes[i] = i % 2 ? NaN : Inf;
    QTest::newRow("NaN and infinities left out") << holes << 1.0;
    QTest::newRow("one value") << QList<double>{2.5, 2.5, NaN} << 2.6;
    QTest::newRow("two values") << QList<double>{2.0, 3.0} << 3.1;
}

void TestPictureRanges::range()
{
    QFETCH(QList<double>, values);
    QFETCH(double, below);

    ResultMap result;
    result.resize(int(values.size()), 1, true);
    for (int i = 0; i < values.size(); ++i)
        result.values[NeqValence][size_t(i)] = values[i];
    const ColorTable colors = ResultImages::pictureColors(result, NeqValence);

    // The percentiles by sorting the finite values.
    std::vector<double> finite;
    for (double v : values) {
        if (std::isfinite(v))
            finite.push_back(v);
    }
    std::sort(finite.begin(), finite.end());
    const double last = double(finite.size() - 1);
    QCOMPARE(colors.zmin, finite[size_t(std::floor(0.005 * last))]);
    QCOMPARE(colors.zmax, finite[size_t(std::ceil(0.995 * last))]);
    QVERIFY(colors.zmax < below); // never a wild one
}

QTEST_GUILESS_MAIN(TestPictureRanges)
#include "tst_pictureranges.moc"
