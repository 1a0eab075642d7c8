/*
 * Tests the fit of a signal as reference spectra plus a linear or Victoreen background, through
 * two routes: the one-shot solveNeq() and a NeqSolver prepared once and reused for many signals.
 * Either route works with the references' shares of the edge jump; completeNeqResult() then needs
 * the summed jump and the valences to finish the values. Signals built from known parameters check
 * the numbers, degenerate systems check where NaN appears, and a bitwise comparison holds the two
 * routes to the same result.
 */
#include "calc/neqfit.h"
#include "calc/neqsolver.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cmath>
#include <cstring>
#include <vector>

using Values = std::vector<double>;
Q_DECLARE_METATYPE(Values)
Q_DECLARE_METATYPE(NeqBackground)

namespace {

using Columns = std::vector<Values>;

// Six significant digits hide rounding noise, so a fitted 0.0200000000001 reads "0.02", and NaN
// becomes the comparable text "nan".
QString shown(double v)
{
    return QString::number(v, 'g', 6);
}

// A smooth step from 0 to 1 that passes 0.5 at e0; one width above e0 it has reached about 0.73.
double edge(double e, double e0, double width)
{
    return 1.0 / (1.0 + std::exp(-(e - e0) / width));
}

// A peak of height 1 at e0 that has dropped to about 0.37 one width away on either side.
double bump(double e, double e0, double width)
{
    const double u = (e - e0) / width;
    return std::exp(-u * u);
}

// Smooth edge-like reference spectra, none proportional to another or to a background.
double reference(int j, double e)
{
    // An index of 3 or more takes the last curve, so a fifth column, as used in the rejection
    // test, repeats the fourth.
    switch (j) {
    case 0:
        return edge(e, 8340, 6) + 0.4 * bump(e, 8352, 8);
    case 1:
        return edge(e, 8346, 4) + 0.2 * bump(e, 8365, 12);
    case 2:
        return 0.8 * edge(e, 8336, 10) + 0.5 * bump(e, 8344, 5);
    default:
        return edge(e, 8350, 3);
    }
}

Columns referenceColumns(int c, const Values& energies)
{
    Columns columns(c, Values(energies.size()));
    for (int j = 0; j < c; ++j) {
        for (std::size_t i = 0; i < energies.size(); ++i)
            columns[j][i] = reference(j, energies[i]);
    }
    return columns;
}

double backgroundAt(NeqBackground background, double e, double mut0, double c1, double c2)
{
    if (background == NeqBackground::Linear)
        return mut0 + c1 * e;
    // recovers() expects the fit to return the c1 and c2 put in here, so this constant has to
    // agree with the solver's: a deviation would scale them by its third and fourth power.
    const double lambda = 12398.424360387684 / e;
    return mut0 + c1 * std::pow(lambda, 3) + c2 * std::pow(lambda, 4);
}

// The amounts multiply the columns directly; the edge jumps do not enter the signal and matter
// just for the expected fractions and totals.
Values signal(NeqBackground background, const Columns& columns, const Values& energies,
              const Values& amounts, double mut0, double c1, double c2)
{
    Values t(energies.size());
    for (std::size_t i = 0; i < energies.size(); ++i) {
        t[i] = backgroundAt(background, energies[i], mut0, c1, c2);
        for (std::size_t j = 0; j < columns.size(); ++j)
            t[i] += amounts[j] * columns[j][i];
    }
    return t;
}

double sum(const Values& v)
{
    double s = 0;
    for (double x : v)
        s += x;
    return s;
}

// Jumps of 1 and 2 become shares of 1/3 and 2/3. An empty list stays empty, so nothing is divided
// by its zero sum.
Values sharesOf(const Values& jumps)
{
    Values s(jumps.size());
    for (std::size_t j = 0; j < jumps.size(); ++j)
        s[j] = jumps[j] / sum(jumps);
    return s;
}

// Eight points are more than the six parameters of the largest linear case, which has four
// amounts, mut0 and c1.
const Values linearEnergies{8300, 8320, 8335, 8342, 8350, 8360, 8380, 8420};
// Lambda cubed and lambda to the fourth differ by a factor of lambda, which changes by about 39 %
// over this range but by just 1.4 % over linearEnergies. The wide range is what lets the fit tell
// c1 from c2.
const Values wideEnergies{7200, 7800, 8300, 8335, 8345, 8360, 9000, 10000};

// Comparing the bits tells 0.0 from -0.0 and lets a NaN match a NaN of the same pattern, neither
// of which == can do. memcpy reads the bytes without breaking the aliasing rules.
quint64 bitsOf(double v)
{
    quint64 b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// Empty when both fits hold the same bit patterns, else the first difference.
QString bitDifference(const NeqFit& plain, const NeqFit& prepared)
{
    if (plain.referenceCount != prepared.referenceCount)
        return QStringLiteral("reference count");
    for (int k = 0; k < neqResultCount; ++k) {
        // The message uses 17 significant digits because that many tell any two different finite
        // doubles apart, even neighbouring ones.
        if (bitsOf(plain.values[k]) != bitsOf(prepared.values[k]))
            return QStringLiteral("entry %1: %2 vs %3")
                .arg(k)
                .arg(plain.values[k], 0, 'g', 17)
                .arg(prepared.values[k], 0, 'g', 17);
    }
    if (bitsOf(plain.scale) != bitsOf(prepared.scale))
        return QStringLiteral("scale");
    return {};
}

} // namespace

class TestNeqFit : public QObject
{
    Q_OBJECT

private slots:
    void recovers_data();
    void recovers();
    void degenerate_data();
    void degenerate();
    void rejectsMismatchedInputs_data();
    void rejectsMismatchedInputs();
    void completeRejectsWrongValenceCount();

    void preparedIsBitIdentical_data();
    void preparedIsBitIdentical();
    void preparedRejects();
};

// The expected numbers follow from amount times jump, which is a reference's dMut. The total is
// their sum, a fraction is dMut divided by the total, and the valence is the mean weighted by
// these fractions.
void TestNeqFit::recovers_data()
{
    QTest::addColumn<NeqBackground>("background");
    QTest::addColumn<Values>("energies");
    QTest::addColumn<Values>("amounts");
    QTest::addColumn<Values>("jumps");
    QTest::addColumn<Values>("valences");
    QTest::addColumn<double>("mut0");
    QTest::addColumn<double>("c1");
    QTest::addColumn<double>("c2");
    QTest::addColumn<Values>("fractions");
    QTest::addColumn<double>("total");
    QTest::addColumn<double>("valence");

    const NeqBackground lin = NeqBackground::Linear;
    const NeqBackground vic = NeqBackground::Victoreen;
    // The dMut values are 0.4·1 = 0.4 and 0.9·2 = 1.8, which gives the total 2.2 and a valence of
    // 6.2 / 2.2, about 2.82.
    QTest::newRow("linear, two references")
        << lin << linearEnergies << Values{0.4, 0.9} << Values{1, 2} << Values{2, 3} << 0.02
        << 0.0001 << 0.0 << Values{0.4 / 2.2, 1.8 / 2.2} << 2.2 << (0.4 * 2 + 1.8 * 3) / 2.2;
    // The dMut values are 0.5·1.2 = 0.6 and 0.7·0.8 = 0.56, so the total is 1.16.
    QTest::newRow("victoreen, two references")
        << vic << wideEnergies << Values{0.5, 0.7} << Values{1.2, 0.8} << Values{2, 3} << 0.05
        << 0.02 << -0.01 << Values{0.6 / 1.16, 0.56 / 1.16} << 1.16 << (0.6 * 2 + 0.56 * 3) / 1.16;
    // The dMut values 0.3, 1.0 and 0.3 sum to 1.6, the fractions are 0.1875, 0.625 and 0.1875, and
    // the valence is 0.375 + 1.875 + 0.75 = 3.
    QTest::newRow("linear, three references")
        << lin << linearEnergies << Values{0.3, 0.5, 0.2} << Values{1, 2, 1.5} << Values{2, 3, 4}
        << -0.03 << 0.0002 << 0.0 << Values{0.1875, 0.625, 0.1875} << 1.6 << 3.0;
    // With jumps of 1 each dMut equals its amount, so the total is 0.3 + 0.5 + 0.2 + 0.1 = 1.1.
    QTest::newRow("linear, four references")
        << lin << linearEnergies << Values{0.3, 0.5, 0.2, 0.1} << Values{1, 1, 1, 1}
        << Values{2, 3, 4, 5} << 0.01 << 0.0001 << 0.0
        << Values{0.3 / 1.1, 0.5 / 1.1, 0.2 / 1.1, 0.1 / 1.1} << 1.1
        << (0.6 + 1.5 + 0.8 + 0.5) / 1.1;
    QTest::newRow("linear, one reference")
        << lin << linearEnergies << Values{0.8} << Values{1.5} << Values{3} << 0.02 << 0.0001 << 0.0
        << Values{1.0} << 1.2 << 3.0;
    QTest::newRow("victoreen, one reference")
        << vic << wideEnergies << Values{0.8} << Values{1.5} << Values{3} << 0.05 << 0.02 << -0.01
        << Values{1.0} << 1.2 << 3.0;
}

void TestNeqFit::recovers()
{
    QFETCH(NeqBackground, background);
    QFETCH(Values, energies);
    QFETCH(Values, amounts);
    QFETCH(Values, jumps);
    QFETCH(Values, valences);
    QFETCH(double, mut0);
    QFETCH(double, c1);
    QFETCH(double, c2);
    QFETCH(Values, fractions);
    QFETCH(double, total);
    QFETCH(double, valence);

    const int c = static_cast<int>(amounts.size());
    const Columns columns = referenceColumns(c, energies);
    const Values t = signal(background, columns, energies, amounts, mut0, c1, c2);
    // The solver sees just the shares, so the absolute size of the jumps is still unknown at this
    // step.
    std::optional<NeqFit> fit = solveNeq(background, t, columns, energies, sharesOf(jumps));
    QVERIFY(fit.has_value());
    QCOMPARE(fit->referenceCount, c);
    // Must follow the solve, because it completes the fit in place; the values read below are the
    // completed ones.
    QVERIFY(completeNeqResult(*fit, sum(jumps), valences));
    const NeqValues& v = fit->values;

    // The test is written as "within tolerance" so that a NaN, for which the comparison is false,
    // fails. The warning adds the two numbers that a bare QVERIFY would not show.
    const auto check = [](double actual, double expected, double tolerance, const char* what) {
        const bool ok = std::fabs(actual - expected) <= tolerance;
        if (!ok)
            qWarning("%s: %.17g, expected %.17g", what, actual, expected);
        return ok;
    };
    // Runs over the unused slots as well: those have to be exactly 0, not just close to it.
    for (int j = 0; j < neqMaxReferences; ++j) {
        if (j < c) {
            QVERIFY(check(v[NeqAlpha + j], fractions[j], 1e-9, "fraction"));
            QVERIFY(check(v[NeqDMut + j], fractions[j] * total, 1e-9, "dMut"));
        } else {
            QVERIFY(v[NeqAlpha + j] == 0.0);
            QVERIFY(v[NeqDMut + j] == 0.0);
        }
    }
    QVERIFY(check(v[NeqMut0], mut0, 1e-8, "Mut0"));
    // Tighter than the other limits because the linear background multiplies C1 by energies near
    // 8300: an error of 1e-10 already shifts it by about 8e-7.
    QVERIFY(check(v[NeqC1], c1, 1e-10, "C1"));
    if (background == NeqBackground::Linear)
        QVERIFY(v[NeqC2] == 0.0);
    else
        QVERIFY(check(v[NeqC2], c2, 1e-9, "C2"));
    QVERIFY(check(v[NeqValence], valence, 1e-9, "valence"));
    QVERIFY(check(v[NeqTotal], total, 1e-9, "total"));
    // The scale is the total per unit of summed jump. In the first row it has to be 2.2 / 3, about
    // 0.733, as the jumps 1 and 2 sum to 3.
    QVERIFY(check(fit->scale * sum(jumps), total, 1e-9, "scale"));
    if (c == 1) {
        // One reference: its fraction is exactly 1 and the valence exactly its own.
        QVERIFY(v[NeqAlpha] == 1.0);
        QVERIFY(v[NeqValence] == valences[0]);
    }
}

// Systems with no references or no usable information. They are still accepted, and the rows fix
// which of the values become NaN and which stay 0.
void TestNeqFit::degenerate_data()
{
    QTest::addColumn<NeqBackground>("background");
    QTest::addColumn<Columns>("columns");
    QTest::addColumn<Values>("energies");
    QTest::addColumn<Values>("t");
    QTest::addColumn<Values>("jumps");
    QTest::addColumn<Values>("valences");
    // Thirteen texts in the order of the values: four fractions, four dMut, then Mut0, C1, C2, and
    // the valence and total as the last two.
    QTest::addColumn<QStringList>("shownValues");

    const Values e = linearEnergies;
    Values bg(e.size());
    for (std::size_t i = 0; i < e.size(); ++i)
        bg[i] = 0.02 + 0.0001 * e[i];
    // No references: only the background is fitted, the fractions are 0/0.
    QTest::newRow("no reference, linear")
        << NeqBackground::Linear << Columns{} << e << bg << Values{} << Values{}
        << QStringList{"nan", "nan",  "nan",    "nan", "0", "0", "0",
                       "0",   "0.02", "0.0001", "0",   "0", "0"};
    Values vicBg(wideEnergies.size());
    for (std::size_t i = 0; i < wideEnergies.size(); ++i)
        vicBg[i] = backgroundAt(NeqBackground::Victoreen, wideEnergies[i], 0.05, 0.02, -0.01);
    QTest::newRow("no reference, victoreen")
        << NeqBackground::Victoreen << Columns{} << wideEnergies << vicBg << Values{} << Values{}
        << QStringList{"nan", "nan",  "nan",  "nan",   "0", "0", "0",
                       "0",   "0.05", "0.02", "-0.01", "0", "0"};
    // Zero columns, energies and signal: every pivot but the constant's is 0.
    const Values zeros(5, 0.0);
    // The unused dMut slots stay 0, yet their fractions are NaN too, because the total they are
    // divided by is NaN. C2 stays 0, as a linear background has no such term.
    QTest::newRow("all zero, two references")
        << NeqBackground::Linear << Columns{zeros, zeros} << zeros << zeros << Values{1, 2}
        << Values{2, 3} << QStringList{"nan", "nan", "nan", "nan", "nan", "nan", "0",
                                       "0",   "nan", "nan", "0",   "nan", "nan"};
}

void TestNeqFit::degenerate()
{
    QFETCH(NeqBackground, background);
    QFETCH(Columns, columns);
    QFETCH(Values, energies);
    QFETCH(Values, t);
    QFETCH(Values, jumps);
    QFETCH(Values, valences);
    QFETCH(QStringList, shownValues);

    std::optional<NeqFit> fit = solveNeq(background, t, columns, energies, sharesOf(jumps));
    QVERIFY(fit.has_value());
    // Completion has to succeed even when the fit holds NaN, and without references it gets a
    // summed jump of 0 and no valences.
    QVERIFY(completeNeqResult(*fit, sum(jumps), valences));
    QStringList actual;
    for (double v : fit->values)
        actual << shown(v);
    QCOMPARE(actual, shownValues);
}

// In these rows the energies also stand in for the signal; what counts is that both have eight
// entries.
void TestNeqFit::rejectsMismatchedInputs_data()
{
    QTest::addColumn<Columns>("columns");
    QTest::addColumn<Values>("energies");
    QTest::addColumn<Values>("t");
    QTest::addColumn<Values>("shares");

    const Values e{8300, 8350, 8400, 8450, 8500, 8550, 8600, 8650};
    const Columns five = referenceColumns(5, e);
    const Columns two = referenceColumns(2, e);
    // The sizes agree and the shares sum to 1, so the refusal has to come from the fifth
    // reference, one more than the result has slots for.
    QTest::newRow("five references") << five << e << e << Values(5, 0.2);
    QTest::newRow("share missing") << two << e << e << Values{0.5};
    QTest::newRow("column short") << Columns{two[0], Values{1, 2}} << e << e << Values{0.5, 0.5};
    QTest::newRow("signal short") << two << e << Values{1, 2, 3} << Values{0.5, 0.5};
}

void TestNeqFit::rejectsMismatchedInputs()
{
    QFETCH(Columns, columns);
    QFETCH(Values, energies);
    QFETCH(Values, t);
    QFETCH(Values, shares);
    // Both backgrounds are tried, since the refusal must not depend on the kind of background.
    for (NeqBackground background : {NeqBackground::Linear, NeqBackground::Victoreen})
        QVERIFY(!solveNeq(background, t, columns, energies, shares).has_value());
}

void TestNeqFit::completeRejectsWrongValenceCount()
{
    const Columns columns = referenceColumns(2, linearEnergies);
    const Values t = signal(NeqBackground::Linear, columns, linearEnergies, {0.4, 0.9}, 0, 0, 0);
    std::optional<NeqFit> fit =
        solveNeq(NeqBackground::Linear, t, columns, linearEnergies, {1.0 / 3, 2.0 / 3});
    QVERIFY(fit.has_value());
    // A refused completion must leave the fit untouched, hence the copy to compare with. The
    // comparison works because this regular fit holds no NaN, which would differ even from itself.
    const NeqValues before = fit->values;
    // Two references are refused both one valence and three, so neither missing nor surplus
    // entries slip through.
    QVERIFY(!completeNeqResult(*fit, 3.0, {2.0}));
    QVERIFY(!completeNeqResult(*fit, 3.0, {2.0, 3.0, 4.0}));
    QVERIFY(fit->values == before);
}

void TestNeqFit::preparedIsBitIdentical_data()
{
    QTest::addColumn<NeqBackground>("background");
    QTest::addColumn<Columns>("columns");
    QTest::addColumn<Values>("energies");
    QTest::addColumn<Values>("shares");

    // The fixed seed gives the same rows on each run. The loops share one generator, so adding or
    // removing a draw changes the numbers of the rows after it.
    QRandomGenerator rng(7007);
    const auto uniform = [&rng](double from, double to) {
        return from + (to - from) * rng.generateDouble();
    };
    for (NeqBackground background : {NeqBackground::Linear, NeqBackground::Victoreen}) {
        const char* bgName = background == NeqBackground::Linear ? "linear" : "victoreen";
        for (int c = 0; c <= neqMaxReferences; ++c) {
            const int unknowns = neqUnknownCount(background, c);
            // The counts cover no point, a single one, one too few for the unknowns, exactly
            // enough, and eight.
            for (int points : {0, 1, unknowns - 1, unknowns, 8}) {
                Values e(points);
                for (double& v : e)
                    v = uniform(7000, 9500);
                Columns columns(c, Values(points));
                for (Values& column : columns) {
                    for (double& v : column)
                        v = uniform(-0.5, 2.0);
                }
                // These shares do not sum to 1. That is fine here, because the two routes are
                // compared with each other and not with a known answer.
                Values shares(c);
                for (double& s : shares)
                    s = uniform(0.1, 1.0);
                QTest::addRow("random %s c=%d points=%d", bgName, c, points)
                    << background << columns << e << shares;
            }
        }

        const Values zeros(6, 0.0);
        QTest::addRow("%s all zero", bgName)
            << background << Columns{zeros, zeros} << zeros << Values{0.5, 0.5};
        const Values e{8300, 8320, 8340, 8360, 8380, 8400};
        // A reference equal to the constant term: an exactly singular system.
        QTest::addRow("%s reference equals constant", bgName)
            << background << Columns{Values(6, 1.0), referenceColumns(1, e)[0]} << e
            << Values{0.4, 0.6};
        // One bad number in a single reference must spread through both routes in the same way,
        // down to the bits of the result.
        Columns withNan = referenceColumns(2, e);
        withNan[1][3] = qQNaN();
        QTest::addRow("%s NaN in a reference", bgName)
            << background << withNan << e << Values{0.4, 0.6};
        Columns withInf = referenceColumns(2, e);
        withInf[0][2] = qInf();
        QTest::addRow("%s infinity in a reference", bgName)
            << background << withInf << e << Values{0.4, 0.6};
        // An energy of 0 makes lambda infinite for Victoreen, while for the linear background it
        // is an ordinary number.
        QTest::addRow("%s zero energy", bgName)
            << background << referenceColumns(2, e) << Values{0, 8320, 8340, 8360, 8380, 8400}
            << Values{0.4, 0.6};
        // With one energy for all points each reference column is constant, so it cannot be told
        // from the constant term.
        QTest::addRow("%s equal energies", bgName)
            << background << referenceColumns(2, Values(6, 8350.0)) << Values(6, 8350.0)
            << Values{0.4, 0.6};
    }
}

// Solves a list of ordinary and extreme signals by both routes and demands equal bits, before and
// after completion. Changing just the order of additions in one route can alter the last bit and
// make this fail.
void TestNeqFit::preparedIsBitIdentical()
{
    QFETCH(NeqBackground, background);
    QFETCH(Columns, columns);
    QFETCH(Values, energies);
    QFETCH(Values, shares);

    const std::size_t n = energies.size();
    std::vector<Values> pixels;
    QRandomGenerator rng(4242 + static_cast<quint32>(n));
    for (int round = 0; round < 12; ++round) {
        Values t(n);
        // The values lie from -1 up to, but not including, 3.
        for (double& v : t)
            v = -1.0 + 4.0 * rng.generateDouble();
        pixels.push_back(t);
    }
    pixels.push_back(Values(n, 0.0));
    pixels.push_back(Values(n, -1.0)); // pixels outside a point's map
    // The signals below write to single entries, which do not exist when there are no points.
    if (n > 0) {
        Values withNan(n, 0.7);
        withNan[n / 2] = qQNaN();
        pixels.push_back(withNan);
        Values withInf(n, 0.7);
        withInf[0] = -qInf();
        pixels.push_back(withInf);
        // Near the top of the double range, where squaring a value would already overflow to
        // infinity.
        Values huge(n, 1e300);
        pixels.push_back(huge);
        // The smallest positive double; halving it gives 0, so the order of multiplications can
        // show in the result.
        Values tiny(n, 4.9e-324);
        pixels.push_back(tiny);
        // Equal to 0.0 under == but different in its sign bit, which the bitwise comparison sees.
        Values negZero(n, -0.0);
        pixels.push_back(negZero);
    }

    // One solver for all pixels, as a map uses it.
    NeqSolver solver(background, columns, energies, shares);
    QVERIFY(solver.isValid());
    QCOMPARE(solver.pointCount(), static_cast<int>(n));
    Values valences(columns.size());
    for (std::size_t j = 0; j < valences.size(); ++j)
        valences[j] = 2.0 + j;
    bool sawNonFinite = false;
    for (std::size_t s = 0; s < pixels.size(); ++s) {
        std::optional<NeqFit> plain = solveNeq(background, pixels[s], columns, energies, shares);
        // The same solver goes on after the signals with NaN and infinity, so anything it kept
        // from one of them would show as a difference in a later signal.
        std::optional<NeqFit> prepared = solver.solve(pixels[s]);
        QVERIFY(plain.has_value());
        QVERIFY(prepared.has_value());
        // Compared once before completion and once after, so the message tells which stage parted
        // the two routes.
        QString diff = bitDifference(*plain, *prepared);
        QVERIFY2(diff.isEmpty(), qPrintable(QStringLiteral("signal %1, %2").arg(s).arg(diff)));

        for (double v : plain->values)
            sawNonFinite = sawNonFinite || !std::isfinite(v);

        QVERIFY(completeNeqResult(*plain, 1.7, valences));
        QVERIFY(completeNeqResult(*prepared, 1.7, valences));
        diff = bitDifference(*plain, *prepared);
        QVERIFY2(diff.isEmpty(),
                 qPrintable(QStringLiteral("completed signal %1, %2").arg(s).arg(diff)));
    }
    // The infinities and NaN of degenerate pixels are compared too.
    QVERIFY(sawNonFinite);
}

void TestNeqFit::preparedRejects()
{
    const Columns columns = referenceColumns(2, linearEnergies);
    // One share for two references makes the solver invalid, and it then refuses even a signal of
    // the right length.
    NeqSolver bad(NeqBackground::Linear, columns, linearEnergies, {0.5});
    QVERIFY(!bad.isValid());
    QVERIFY(!bad.solve(linearEnergies).has_value());

    NeqSolver good(NeqBackground::Victoreen, columns, linearEnergies, {0.5, 0.5});
    QVERIFY(good.isValid());
    // A signal one value short is refused, and the next line shows that this leaves the solver
    // usable.
    QVERIFY(!good.solve(Values(linearEnergies.size() - 1, 0.5)).has_value());
    QVERIFY(good.solve(Values(linearEnergies.size(), 0.5)).has_value());
}

QTEST_GUILESS_MAIN(TestNeqFit)
#include "tst_neqfit.moc"
