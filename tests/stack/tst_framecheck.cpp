// The check of a frame's pixels: what it counts, what it hands the check of the signal kind, and
// the saturated pixels it turns into NaN, for frames given whole or in parts.
#include "stack/framecheck.h"

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <numeric>

using Sample = FrameSource::Sample;
Q_DECLARE_METATYPE(FrameSource::Sample)

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

// The largest value of an integer sample, the value of a saturated pixel.
double largest(Sample s)
{
    switch (s) {
    case Sample::U8:
        return 255;
    case Sample::I16:
        return 32767;
    case Sample::U16:
        return 65535;
    default:
        return Inf; // floats saturate nowhere
    }
}

QVector<double> ramp(int n, double from, double step)
{
    QVector<double> v;
    for (int i = 0; i < n; ++i)
        v << from + i * step;
    return v;
}

} // namespace

class TestFrameCheck : public QObject
{
    Q_OBJECT

private slots:
    void counts_data();
    void counts();
};

void TestFrameCheck::counts_data()
{
    QTest::addColumn<Sample>("sample");
    QTest::addColumn<QVector<double>>("values");
    QTest::addColumn<bool>("whollyBad");

    QTest::newRow("uint16 ramp, 17 values") << Sample::U16 << ramp(17, 100, 3) << false;
    QVector<double> saturated = ramp(25, 1000, 7);
    saturated[0] = saturated[8] = saturated[24] = 65535;
    QTest::newRow("uint16, saturated at the ends and between") << Sample::U16 << saturated << false;
    QTest::newRow("uint16 all saturated") << Sample::U16 << QVector<double>(9, 65535) << false;
    QTest::newRow("uint8 255") << Sample::U8 << QVector<double>{3, 255, 7, 254} << false;
    QTest::newRow("int16, negative, 32767")
        << Sample::I16 << QVector<double>{-5, 32767, -32768, 0, 12} << false;
    QTest::newRow("uint16 all zeros") << Sample::U16 << QVector<double>(19, 0) << true;
    QTest::newRow("float constant") << Sample::F32 << QVector<double>(11, 7.25) << true;
    QVector<double> faulty = ramp(20, -2.5, 0.25);
    faulty[3] = Inf;
    faulty[9] = NaN;
    faulty[12] = -Inf;
    QTest::newRow("float NaN and infinities") << Sample::F32 << faulty << false;
    QTest::newRow("float all NaN") << Sample::F64 << QVector<double>(10, NaN) << true;
    // A sum beyond the largest double, of finite values.
    QTest::newRow("double, sum overflows")
        << Sample::F64 << QVector<double>{1e308, 1.5e308, 2, 1e308} << false;
    QTest::newRow("uint16 one value") << Sample::U16 << QVector<double>{42} << true;
    QTest::newRow("none") << Sample::U16 << QVector<double>{} << false;
}

void TestFrameCheck::counts()
{
    QFETCH(Sample, sample);
    QFETCH(QVector<double>, values);
    QFETCH(bool, whollyBad);

    // What the frame holds: a saturated pixel holds the largest value of its integer type.
    const double top = largest(sample);
    auto isNan = [](double x) {
        return std::isnan(x);
    };
    auto isInf = [](double x) {
        return std::isinf(x);
    };
    auto measured = [top](double x) {
        return std::isfinite(x) && x != top;
    };
    const qint64 nans = std::count_if(values.begin(), values.end(), isNan);
    const qint64 infinities = std::count_if(values.begin(), values.end(), isInf);
    const qint64 saturated = std::isinf(top) ? 0 : std::count(values.begin(), values.end(), top);
    QVector<double> kept;
    std::copy_if(values.begin(), values.end(), std::back_inserter(kept), measured);
    const qint64 finite = kept.size();
    const double highest = kept.isEmpty() ? 0.0 : *std::max_element(kept.begin(), kept.end());
    const double sum = std::accumulate(kept.begin(), kept.end(), 0.0);
    QVector<double> after = values;
    if (!std::isinf(top))
        std::replace(after.begin(), after.end(), top, NaN);

    // Whole, and in parts of 5 values (bands of rows) merged.
    for (int part : {int(values.size()), 5}) {
        FrameCheck whole(sample);
        QVector<double> v = values;
        qint64 seenCount = 0;
        double seenHighest = -Inf;
        double seenSum = 0;
        int at = 0;
        do {
            const int n = std::min(part, int(v.size()) - at);
            FrameCheck piece(sample);
            const FrameCheck::Finite seen = piece.add(v.data() + at, n);
            whole.merge(piece);
            seenCount += seen.count;
            if (seen.count > 0)
                seenHighest = std::max(seenHighest, seen.highest);
            seenSum += seen.sum;
            at += n;
        } while (at < v.size());
        const QString where = QStringLiteral("in parts of %1").arg(part);
        QCOMPARE(whole.pixels(), qint64(values.size()));
        QCOMPARE(whole.nanValues(), nans);
        QCOMPARE(whole.infiniteValues(), infinities);
        QCOMPARE(whole.saturatedPixels(), saturated);
        QVERIFY2(whole.whollyBad() == whollyBad, qPrintable(where));
        QCOMPARE(seenCount, finite);
        if (finite > 0)
            QCOMPARE(seenHighest, highest);
        // Sums of these values are exact in any order, or beyond the largest double in any.
        QVERIFY2(seenSum == sum,
                 qPrintable(where + QStringLiteral(": %1 against %2").arg(seenSum).arg(sum)));
        for (int i = 0; i < v.size(); ++i) {
            QVERIFY2(std::isnan(after[i]) ? std::isnan(v[i]) : v[i] == after[i],
                     qPrintable(where + QStringLiteral(": value %1").arg(i)));
        }
    }
}

QTEST_GUILESS_MAIN(TestFrameCheck)
#include "tst_framecheck.moc"
