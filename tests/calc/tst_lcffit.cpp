/*
 * Checks that solveLcf recovers the weights of a linear combination of reference curves plus a
 * constant base. Synthetic references are mixed with known weights into a target, the target is
 * fitted, and the result is compared with the numbers that went in. Further tests cover input
 * without points, which still gives a result, and inputs of inconsistent size or with eight
 * references, which give none.
 */
#include "calc/lcffit.h"

#include <QtTest>

#include <cmath>
#include <vector>

using Values = std::vector<double>;
using Columns = std::vector<Values>;
Q_DECLARE_METATYPE(Values)

namespace {

// Text form lets a NaN be compared, since NaN is unequal even to itself; it also puts the actual
// value in failure messages.
QString shown(double v)
{
    return QString::number(v, 'g', 6);
}

// Normalised reference spectra (pre-edge 0, post-edge about 1) on the fit range.
Columns normalisedReferences(int c)
{
    // Only the first three columns are ever filled, so c above 3 would leave empty ones.
    Columns columns(c);
    for (int i = 0; i < 40; ++i) {
        // The 40 points run from 8330 to 8388.5.
        const double e = 8330 + i * 1.5;
        const double step = 1.0 / (1.0 + std::exp(-(e - 8345) / 3));
        const double peak = std::exp(-std::pow((e - 8352) / 4, 2));
        const double early = 1.0 / (1.0 + std::exp(-(e - 8338) / 2));
        if (c > 0)
            columns[0].push_back(step + 0.5 * peak);
        if (c > 1)
            columns[1].push_back(early + 0.2 * std::exp(-std::pow((e - 8342) / 3, 2)));
        // The edge part is a mix of the other two edges, so the separate peak at 8360 is what
        // makes this column clearly independent. Without independence the weights would not be
        // unique and could not be recovered.
        if (c > 2)
            columns[2].push_back(0.9 * step + 0.1 * early +
                                 0.6 * std::exp(-std::pow((e - 8360) / 6, 2)));
    }
    return columns;
}

// Weights needs an entry for each column, and no column may be shorter than the first, which sets
// the length of the result.
Values combination(const Columns& columns, const Values& weights, double base)
{
    Values y(columns.empty() ? 0 : columns[0].size(), base);
    for (std::size_t i = 0; i < y.size(); ++i) {
        for (std::size_t j = 0; j < columns.size(); ++j)
            y[i] += weights[j] * columns[j][i];
    }
    return y;
}

} // namespace

// Qt Test runs each _data slot first and then calls the slot of the same name once per row.
class TestLcfFit : public QObject
{
    Q_OBJECT

private slots:
    void recovers_data();
    void recovers();
    void noPoints();
    void rejectsMismatchedInputs_data();
    void rejectsMismatchedInputs();
};

void TestLcfFit::recovers_data()
{
    QTest::addColumn<Values>("weights");
    QTest::addColumn<double>("base");
    QTest::addColumn<Values>("valences");
    QTest::addColumn<Values>("fractions");
    QTest::addColumn<double>("valence");

    QTest::newRow("0.3 and 0.7") << Values{0.3, 0.7} << 0.0 << Values{2, 3} << Values{0.3, 0.7}
                                 << 2.7;
    QTest::newRow("0.3 and 0.7 with base")
        << Values{0.3, 0.7} << 0.01 << Values{2, 3} << Values{0.3, 0.7} << 2.7;
    // The valence is that of the fractions, whatever the weights sum to.
    QTest::newRow("references scaled by 0.95")
        << Values{0.3 * 0.95, 0.7 * 0.95} << 0.0 << Values{2, 3} << Values{0.3, 0.7} << 2.7;
    // The sum is 1.4, so the fractions are about 0.429 and 0.571 and the valence is 3.6 / 1.4,
    // about 2.571. The base takes no part in either.
    QTest::newRow("weights not summing to 1")
        << Values{0.6, 0.8} << -0.02 << Values{2, 3} << Values{0.6 / 1.4, 0.8 / 1.4}
        << (0.6 * 2 + 0.8 * 3) / 1.4;
    QTest::newRow("three references")
        << Values{0.2, 0.5, 0.3} << 0.005 << Values{2, 3, 4} << Values{0.2, 0.5, 0.3} << 3.1;
}

void TestLcfFit::recovers()
{
    QFETCH(Values, weights);
    QFETCH(double, base);
    QFETCH(Values, valences);
    QFETCH(Values, fractions);
    QFETCH(double, valence);

    const int c = static_cast<int>(weights.size());
    const Columns columns = normalisedReferences(c);
    const Values target = combination(columns, weights, base);
    const std::optional<LcfFit> fit = solveLcf(columns, target, valences);
    // A failed check returns from the slot, so the dereferences below are reached only with a
    // result; the size checks likewise guard the indexing.
    QVERIFY(fit.has_value());

    // The target carries no noise, so only rounding error has to fit within this tolerance.
    const double tol = 1e-10;
    QCOMPARE(fit->weights.size(), weights.size());
    QCOMPARE(fit->fractions.size(), weights.size());
    double total = 0;
    for (int j = 0; j < c; ++j) {
        QVERIFY2(std::fabs(fit->weights[j] - weights[j]) < tol, qPrintable(shown(fit->weights[j])));
        QVERIFY2(std::fabs(fit->fractions[j] - fractions[j]) < tol,
                 qPrintable(shown(fit->fractions[j])));
        // Sums the input weights without the base: 0.95 for the scaled row, for example.
        total += weights[j];
    }
    QVERIFY(std::fabs(fit->base - base) < tol);
    QVERIFY(std::fabs(fit->total - total) < tol);
    QVERIFY2(std::fabs(fit->valence - valence) < tol, qPrintable(shown(fit->valence)));
    QCOMPARE(fit->fitted.size(), target.size());
    for (std::size_t i = 0; i < target.size(); ++i)
        QVERIFY(std::fabs(fit->fitted[i] - target[i]) < tol);
}

void TestLcfFit::noPoints()
{
    // An empty target range: a singular system, every number NaN, no fitted curve.
    const std::optional<LcfFit> fit = solveLcf(Columns{{}, {}}, Values{}, Values{2, 3});
    // Zero points is consistent with two empty columns, so a result is expected here, not a
    // refusal.
    QVERIFY(fit.has_value());
    for (double w : fit->weights)
        QCOMPARE(shown(w), QStringLiteral("nan"));
    for (double f : fit->fractions)
        QCOMPARE(shown(f), QStringLiteral("nan"));
    QCOMPARE(shown(fit->base), QStringLiteral("nan"));
    QCOMPARE(shown(fit->total), QStringLiteral("nan"));
    QCOMPARE(shown(fit->valence), QStringLiteral("nan"));
    QVERIFY(fit->fitted.empty());
}

void TestLcfFit::rejectsMismatchedInputs_data()
{
    QTest::addColumn<Columns>("columns");
    QTest::addColumn<Values>("target");
    QTest::addColumn<Values>("valences");

    const Columns two = normalisedReferences(2);
    const Values target = combination(two, {0.5, 0.5}, 0);
    // Each of the first three rows breaks one length and keeps the others valid: one valence for
    // two columns, then 1 value against 40, then 2 against 40.
    QTest::newRow("valence missing") << two << target << Values{2};
    QTest::newRow("column short") << Columns{two[0], Values{0.1}} << target << Values{2, 3};
    QTest::newRow("target short") << two << Values{0.1, 0.2} << Values{2, 3};
    // All lengths agree here, so the refusal cannot come from a size mismatch.
    QTest::newRow("eight references") << Columns(8, two[0]) << target << Values(8, 2.0);
}

void TestLcfFit::rejectsMismatchedInputs()
{
    QFETCH(Columns, columns);
    QFETCH(Values, target);
    QFETCH(Values, valences);
    QVERIFY(!solveLcf(columns, target, valences).has_value());
}

QTEST_GUILESS_MAIN(TestLcfFit)
#include "tst_lcffit.moc"
