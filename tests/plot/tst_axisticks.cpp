/*
 * Checks how axis ticks are chosen and written, from the rounding of a single number to the
 * finished label. The tables feed fixed cases to niceNumber, to step and values together, and to
 * label; the expected ticks follow from rounding the range up, dividing it by the intervals wanted
 * and rounding the quotient. The output of step goes straight into values, so a wrong step shows
 * up as wrong ticks. A further test drops the fixed answers and checks on random ranges the
 * properties that ticks must have.
 */
#include "plot/axisticks.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cmath>
#include <limits>

class TestAxisTicks : public QObject
{
    Q_OBJECT

private slots:
    void niceNumber_data();
    void niceNumber();
    void ticks_data();
    void ticks();
    void roundStepsEverywhere();
    void labels_data();
    void labels();
};

namespace {
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();
} // namespace

void TestAxisTicks::niceNumber_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<bool>("round");
    QTest::addColumn<double>("nice");

    // Ceiling: 1, 2, 5, 10 × 10^k not below x; rounded: below 1.5, 3, 7 of the decade.
    QTest::newRow("34 up") << 34.0 << false << 50.0;
    QTest::newRow("60 up") << 60.0 << false << 100.0;
    QTest::newRow("2 up") << 2.0 << false << 2.0;
    QTest::newRow("1.23e-4 up") << 1.23e-4 << false << 2e-4;
    // 12.5 is 1.25 in its decade, below 1.5, and so goes down to 10, where rounding up would give
    // 20.
    QTest::newRow("12.5 round") << 12.5 << true << 10.0;
    QTest::newRow("20 round") << 20.0 << true << 20.0;
    QTest::newRow("6.67e-6 round") << 6.67e-6 << true << 5e-6;
    QTest::newRow("0.4 round") << 0.4 << true << 0.5;
    // The mantissa 7.1 is past the last limit of 7, so the result moves on to the next decade.
    QTest::newRow("7.1 round") << 7.1 << true << 10.0;
    // Zero, negative and non-finite input has no usable decade; the answer is 0 in either mode.
    QTest::newRow("zero") << 0.0 << true << 0.0;
    QTest::newRow("negative") << -3.0 << false << 0.0;
    QTest::newRow("NaN") << NaN << true << 0.0;
    QTest::newRow("infinite") << Inf << false << 0.0;
}

void TestAxisTicks::niceNumber()
{
    QFETCH(double, x);
    QFETCH(bool, round);
    QFETCH(double, nice);
    QCOMPARE(AxisTicks::niceNumber(x, round), nice);
}

void TestAxisTicks::ticks_data()
{
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::addColumn<int>("maxTicks");
    QTest::addColumn<QVector<double>>("expected");

    // Worked by the rule: step = nice(nice(|hi − lo|, up) / (maxTicks − 1), round), then the
    // multiples of the step inside the range.
    // 34 → 50; 50 / 4 = 12.5 → 10.
    QTest::newRow("0 … 34") << 0.0 << 34.0 << 5 << QVector<double>{0, 10, 20, 30};
    // The step comes from the size of the range, and the ticks still ascend when its ends are
    // swapped.
    QTest::newRow("34 … 0, reversed") << 34.0 << 0.0 << 5 << QVector<double>{0, 10, 20, 30};
    // 60 → 100; 100 / 5 = 20 → 20.
    QTest::newRow("edge 7100 … 7160")
        << 7100.0 << 7160.0 << 6 << QVector<double>{7100, 7120, 7140, 7160};
    // 1.23e-4 → 2e-4; 2e-4 / 4 = 5e-5 → 5e-5; multiples -2 … 0.
    QTest::newRow("small negative") << -0.000123 << 0.0 << 5 << QVector<double>{-1e-4, -5e-5, 0};
    // 1.356e-5 → 2e-5; 2e-5 / 3 = 6.67e-6 → 5e-6.
    QTest::newRow("tiny") << 0.0 << 1.356e-5 << 4 << QVector<double>{0, 5e-6, 1e-5};
    // 1.15 → 2; 2 / 5 = 0.4 → 0.5.
    QTest::newRow("0.2 … 1.35") << 0.2 << 1.35 << 6 << QVector<double>{0.5, 1.0};
    // 2.2 → 5; 5 / 9 = 0.556 → 0.5.
    QTest::newRow("valence -0.2 … 2.0")
        << -0.2 << 2.0 << 10 << QVector<double>{0, 0.5, 1.0, 1.5, 2.0};
    // 1.1e6 → 2e6; 2e6 / 2 = 1e6 → 1e6.
    QTest::newRow("counts 0 … 1.1e6") << 0.0 << 1.1e6 << 3 << QVector<double>{0, 1e6};
    // 2 ticks: the range itself rounded up, 12345.6 → 20000; 20000 → 20000.
    QTest::newRow("two ticks") << 0.0 << 12345.6 << 2 << QVector<double>{0};
    // A range without a finite width above zero yields no ticks at all.
    QTest::newRow("empty range") << 5.0 << 5.0 << 5 << QVector<double>{};
    QTest::newRow("NaN") << NaN << 1.0 << 5 << QVector<double>{};
    QTest::newRow("infinite") << 0.0 << Inf << 5 << QVector<double>{};
}

void TestAxisTicks::ticks()
{
    QFETCH(double, lo);
    QFETCH(double, hi);
    QFETCH(int, maxTicks);
    QFETCH(QVector<double>, expected);

    const QVector<double> got = AxisTicks::values(lo, hi, AxisTicks::step(lo, hi, maxTicks));
    QCOMPARE(got.size(), expected.size());
    for (int i = 0; i < got.size(); ++i) {
        // Zero exactly (no -0), the others to the last bits.
        if (expected.at(i) == 0)
            QVERIFY(got.at(i) == 0 && !std::signbit(got.at(i)));
        else
            QVERIFY2(std::abs(got.at(i) - expected.at(i)) <= 1e-12 * std::abs(expected.at(i)),
                     qPrintable(QString::number(got.at(i), 'g', 17)));
    }
}

void TestAxisTicks::roundStepsEverywhere()
{
    // Any range, any wish: steps of 1, 2 or 5 × 10^k, ticks inside the range, none missing at
    // either end, at most a few more than asked for.
    QRandomGenerator rng(30);
    // The generator has a fixed seed, so every run sees the same 2000 ranges. Scales go from 1e-12
    // to 1e11, and 2 to 16 ticks are asked for.
    for (int i = 0; i < 2000; ++i) {
        const double scale = std::pow(10.0, rng.bounded(-12, 12));
        const double lo = (rng.generateDouble() - 0.5) * 10 * scale;
        const double hi = lo + rng.generateDouble() * 10 * scale;
        const int maxTicks = 2 + rng.bounded(15);
        const double step = AxisTicks::step(lo, hi, maxTicks);
        // Dividing by the decade leaves the leading digit: 0.05 / 0.01 = 5. A mantissa of 10 is
        // accepted too, as the logarithm of an exact power of ten can round to just below the
        // whole number.
        const double mantissa = step / std::pow(10.0, std::floor(std::log10(step)));
        QVERIFY2(std::abs(mantissa - 1) < 1e-9 || std::abs(mantissa - 2) < 1e-9 ||
                     std::abs(mantissa - 5) < 1e-9 || std::abs(mantissa - 10) < 1e-9,
                 qPrintable(QString::number(step, 'g', 17)));
        const QVector<double> t = AxisTicks::values(lo, hi, step);
        // Only a range narrower than a step can fall between two multiples, as 1.2 … 1.8 does with
        // step 1.
        QVERIFY(!t.isEmpty() || hi - lo < step);
        // Rounding the step down adds ticks: for 0 … 5 with 10 wanted, 5 / 9 = 0.556 becomes 0.5
        // and gives 11.
        QVERIFY(t.size() <= 2 * maxTicks + 1);
        for (const double v : t) {
            QVERIFY(v >= lo - 1e-9 * step && v <= hi + 1e-9 * step);
            QVERIFY(std::abs(v / step - std::round(v / step)) < 1e-6);
        }
        // One step beyond either end must leave the range, otherwise a tick is missing: for 0 … 34
        // in tens, -10 and 40 are both outside.
        if (!t.isEmpty()) {
            QVERIFY(t.first() - step < lo);
            QVERIFY(t.last() + step > hi);
        }
    }
}

void TestAxisTicks::labels_data()
{
    QTest::addColumn<double>("v");
    QTest::addColumn<double>("step");
    QTest::addColumn<double>("largest");
    QTest::addColumn<QString>("label");

    // Decimals as the step needs; exponent form for small steps and large numbers, with the
    // mantissa's digits down to the step's.
    QTest::newRow("whole") << 7120.0 << 20.0 << 7160.0 << "7120";
    // The product 0.1 * 3 is slightly more than 0.3 in binary, and the label must not show that.
    QTest::newRow("tenths") << 0.1 * 3 << 0.1 << 2.0 << "0.3";
    QTest::newRow("halves") << 2.5 << 0.5 << 2.5 << "2.5";
    QTest::newRow("fifths") << 0.2 * 3 << 0.2 << 1.0 << "0.6";
    QTest::newRow("thousandths") << 0.005 * 3 << 0.005 << 0.02 << "0.015";
    QTest::newRow("zero") << 0.0 << 5e-6 << 1.4e-5 << "0";
    QTest::newRow("tiny") << 5e-6 << 5e-6 << 1.4e-5 << "5e-06";
    // The step is half of 1e-5, so the mantissa needs one decimal; in the row above, value and
    // step share a decade and it needs none.
    QTest::newRow("tiny, a decade up") << 1e-5 << 5e-6 << 1.4e-5 << "1.0e-05";
    QTest::newRow("small negative") << -1e-4 << 5e-5 << 1.23e-4 << "-1.0e-04";
    QTest::newRow("large") << 1.5e6 << 5e5 << 2e6 << "1.5e+06";
    // A step of 100 is 0.0001 of 1e6, hence four decimals in the mantissa.
    QTest::newRow("large, fine step") << 1234500.0 << 100.0 << 1.3e6 << "1.2345e+06";
}

void TestAxisTicks::labels()
{
    QFETCH(double, v);
    QFETCH(double, step);
    QFETCH(double, largest);
    QFETCH(QString, label);
    QCOMPARE(AxisTicks::label(v, step, largest), label);
}

// No application object is made, which is enough while the tests only compute numbers and strings;
// a test with widgets would need QTEST_MAIN.
QTEST_APPLESS_MAIN(TestAxisTicks)
#include "tst_axisticks.moc"
