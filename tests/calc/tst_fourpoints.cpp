/*
 * Checks two ways of finding the fraction a of reference X in a mixture of X and Y, together with
 * its thickness: threePs, from two ordinary points and a point V, and solveFourPsLS, which also
 * fits a background linear in energy. Targets are built from known fractions, thicknesses and
 * backgrounds, and the tests ask for those numbers back. Degenerate input must still return a
 * result holding inf or nan, whereas lists with too few points or unequal lengths must return no
 * result.
 */
#include "calc/fourpoints.h"

#include <QtTest>

#include <cmath>
#include <vector>

using Values = std::vector<double>;
// Lets QtTest store Values in a data column and fetch it again. The macro has to stand at global
// scope, ahead of the first addColumn<Values>.
Q_DECLARE_METATYPE(Values)

namespace {

// "inf", "-inf", "nan" or the number, as the read-outs show it.
QString shown(double v)
{
    // Text lets one column hold inf, nan and plain numbers, and six digits hide rounding:
    // 2.0000000001 shows as 2.
    return QString::number(v, 'g', 6);
}

// The tolerance is absolute for expected values up to 1 in size and relative above that: with
// 1e-9, an expected 0 allows 1e-9 and an expected 2 allows 2e-9. A NaN fails, and so does an
// expected infinity, because inf - inf is NaN; such results are compared through shown() instead.
bool near(double actual, double expected, double tolerance)
{
    return std::fabs(actual - expected) <= tolerance * std::max(1.0, std::fabs(expected));
}

// Ordinary points (E, X, Y) where the references have the same rise between P0 and P1.
const Values xOrd{0.10, 1.00};
// Both references rise by 0.9 from P0 to P1, so a mixture of them rises by 0.9 times its scale,
// whatever the fraction.
const Values yOrd{0.15, 1.05};
const double xV = 1.30;
const double yV = 0.90;

// Takes the length from x, so y must be at least as long. With a = 0.3, scale 2 and offset 0.05,
// the first ordinary point gives 2 · (0.03 + 0.105) + 0.05 = 0.32.
Values mix(double a, const Values& x, const Values& y, double scale, double offset)
{
    Values t(x.size());
    for (std::size_t i = 0; i < x.size(); ++i)
        t[i] = scale * (a * x[i] + (1 - a) * y[i]) + offset;
    return t;
}

// The same mixture for a single value, used for point V; it must get the same a, scale and offset
// as the list to describe one target.
double mix(double a, double x, double y, double scale, double offset)
{
    return scale * (a * x + (1 - a) * y) + offset;
}

} // namespace

// QtTest runs each slot once per row of the slot with the same name plus _data, so the two must
// agree on column names and types.
class TestFourPoints : public QObject
{
    Q_OBJECT

private slots:
    void threePsForm_data();
    void threePsForm();
    void threePsDegenerate_data();
    void threePsDegenerate();
    void threePsRejectsMissingPoints_data();
    void threePsRejectsMissingPoints();

    void leastSquares_data();
    void leastSquares();
    void leastSquaresDegenerate_data();
    void leastSquaresDegenerate();
    void leastSquaresRejectsMissingPoints_data();
    void leastSquaresRejectsMissingPoints();
};

// In the mixture row T is 0.32, 2.12 and, at V, 2.09, so r_T = 1.77 / 1.8 = 0.9833. With r_X =
// 1.3333 and r_Y = 0.8333, a = 0.15 / 0.5 = 0.3, and the rise of 1.8 against 0.9 gives thickness
// 2.
void TestFourPoints::threePsForm_data()
{
    QTest::addColumn<Values>("t");
    QTest::addColumn<double>("tV");
    QTest::addColumn<Values>("x");
    QTest::addColumn<Values>("y");
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("thickness");

    QTest::newRow("target equals X") << xOrd << xV << xOrd << yOrd << 1.0 << 1.0;
    QTest::newRow("target equals Y") << yOrd << yV << xOrd << yOrd << 0.0 << 1.0;
    // Thickness and a constant background cancel.
    QTest::newRow("scaled mixture on background")
        << mix(0.3, xOrd, yOrd, 2.0, 0.05) << mix(0.3, xV, yV, 2.0, 0.05) << xOrd << yOrd << 0.3
        << 2.0;
    // Only P0 and P1 take part.
    QTest::newRow("later ordinary points ignored")
        << Values{0.10, 1.00, 7.0} << xV << Values{0.10, 1.00, -3.0} << Values{0.15, 1.05, 4.0}
        << 1.0 << 1.0;
}

void TestFourPoints::threePsForm()
{
    QFETCH(Values, t);
    QFETCH(double, tV);
    QFETCH(Values, x);
    QFETCH(Values, y);
    QFETCH(double, a);
    QFETCH(double, thickness);

    // The references at V are the same for every row, so the table carries only the target's value
    // there.
    const std::optional<ThreePsResult> r = threePs(tV, xV, yV, t, x, y);
    // A failed check leaves the function here, before r is dereferenced.
    QVERIFY(r.has_value());
    QVERIFY2(near(r->a, a, 1e-12), qPrintable(shown(r->a)));
    QVERIFY2(near(r->thickness, thickness, 1e-12), qPrintable(shown(r->thickness)));
}

// These rows fix what IEEE division by zero yields: a nonzero numerator gives an infinity with its
// sign, and 0 / 0 gives nan. The inputs of the equal-ratio row are exact in binary, so its
// difference is truly 0 and not a rounding remainder.
void TestFourPoints::threePsDegenerate_data()
{
    QTest::addColumn<Values>("t");
    QTest::addColumn<double>("tV");
    QTest::addColumn<Values>("x");
    QTest::addColumn<Values>("y");
    QTest::addColumn<double>("xVal");
    QTest::addColumn<double>("yVal");
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("thickness");

    // r_T = 0.3 / 0 = inf over r_X - r_Y = 0.5.
    QTest::newRow("equal T at P0 and P1, V above")
        << Values{0.5, 0.5} << 0.8 << xOrd << yOrd << xV << yV << "inf"
        << "0";
    // Now r_T = (0.2 - 0.5) / 0, so only the sign changes.
    QTest::newRow("equal T at P0 and P1, V below")
        << Values{0.5, 0.5} << 0.2 << xOrd << yOrd << xV << yV << "-inf"
        << "0";
    QTest::newRow("equal T at P0, P1 and V")
        << Values{0.5, 0.5} << 0.5 << xOrd << yOrd << xV << yV << "nan"
        << "0";
    // r_X = r_Y = 2 exactly: a finite numerator over zero.
    QTest::newRow("equal reference ratios")
        << Values{0, 1} << 3.0 << Values{0, 1} << Values{0.5, 1.5} << 2.0 << 2.5 << "inf"
        << "1";
    QTest::newRow("all zero") << Values{0, 0} << 0.0 << Values{0, 0} << Values{0, 0} << 0.0 << 0.0
                              << "nan"
                              << "nan";
}

void TestFourPoints::threePsDegenerate()
{
    QFETCH(Values, t);
    QFETCH(double, tV);
    QFETCH(Values, x);
    QFETCH(Values, y);
    QFETCH(double, xVal);
    QFETCH(double, yVal);
    QFETCH(QString, a);
    QFETCH(QString, thickness);

    const std::optional<ThreePsResult> r = threePs(tV, xVal, yVal, t, x, y);
    // Degenerate numbers are not a reason to return nothing; only missing points are.
    QVERIFY(r.has_value());
    QCOMPARE(shown(r->a), a);
    QCOMPARE(shown(r->thickness), thickness);
}

// Two entries are needed in each list. The last two rows shorten one list at a time, so checking
// the length of a single list would not be enough.
void TestFourPoints::threePsRejectsMissingPoints_data()
{
    QTest::addColumn<Values>("t");
    QTest::addColumn<Values>("x");
    QTest::addColumn<Values>("y");

    QTest::newRow("no ordinary point") << Values{} << Values{} << Values{};
    QTest::newRow("one ordinary point") << Values{0.1} << Values{0.1} << Values{0.2};
    QTest::newRow("target list short") << Values{0.1} << xOrd << yOrd;
    QTest::newRow("reference list short") << xOrd << xOrd << Values{0.2};
}

void TestFourPoints::threePsRejectsMissingPoints()
{
    QFETCH(Values, t);
    QFETCH(Values, x);
    QFETCH(Values, y);
    // The values at V are ordinary numbers, so only the list lengths can cause the rejection.
    QVERIFY(!threePs(1.0, xV, yV, t, x, y).has_value());
}

// Three ordinary points not collinear in (E, T).
namespace {
const Values eLS{8300, 8350, 8420};
const Values xLS{0.10, 0.80, 1.00};
const Values yLS{0.10, 0.70, 0.90};
const double eVLS = 8380;
const double xVLS = 1.40;
const double yVLS = 0.90;

// T_i = X_i + Y_i + 0.1 + 0.001·E_i: beta = (-0.1, -0.001, 1).
Values backgroundTarget(const Values& x, const Values& y, const Values& e)
{
    // At the first point of the LS lists this gives 0.10 + 0.10 + 0.1 + 8.3 = 8.6.
    Values t(x.size());
    for (std::size_t i = 0; i < x.size(); ++i)
        t[i] = x[i] + y[i] + 0.1 + 0.001 * e[i];
    return t;
}
} // namespace

void TestFourPoints::leastSquares_data()
{
    QTest::addColumn<Values>("t");
    QTest::addColumn<Values>("x");
    QTest::addColumn<Values>("y");
    QTest::addColumn<Values>("e");
    QTest::addColumn<double>("tV");
    QTest::addColumn<double>("yVal");
    QTest::addColumn<double>("m");
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("thickness");
    QTest::addColumn<double>("mu0");
    QTest::addColumn<double>("k");

    // References that coincide at the ordinary points once divided by their jumps: Y = X / m.
    const Values e4{8300, 8330, 8390, 8440};
    // The values do not lie on a straight line in energy; otherwise a scale of T could not be told
    // apart from the linear background.
    const Values x4{0.10, 0.45, 1.20, 1.05};
    Values y4Half(4);
    for (int i = 0; i < 4; ++i)
        y4Half[i] = x4[i] / 2.0;
    // m · Y_V is 0.8 here against X_V = 1.4, so the references still differ at V, which is what
    // makes a determinable.
    const double yVHalf = 0.4;

    QTest::newRow("target equals X")
        << x4 << x4 << x4 << e4 << xVLS << yVLS << 1.0 << 1.0 << 1.0 << 0.0 << 0.0;
    QTest::newRow("target equals Y")
        << x4 << x4 << x4 << e4 << yVLS << yVLS << 1.0 << 0.0 << 1.0 << 0.0 << 0.0;
    // With Y = X / 2 and T = X, the sum X + Y is 1.5 · T at each ordinary point, and the expected
    // thickness is 2 / 1.5 = 4/3. For T = Y the sum is 3 · T, which gives the 2/3 of the next row.
    QTest::newRow("target equals X, m = 2")
        << x4 << x4 << y4Half << e4 << xVLS << yVHalf << 2.0 << 1.0 << 4.0 / 3.0 << 0.0 << 0.0;
    QTest::newRow("target equals Y, m = 2") << y4Half << x4 << y4Half << e4 << yVHalf << yVHalf
                                            << 2.0 << 0.0 << 2.0 / 3.0 << 0.0 << 0.0;

    // Background 8.48 plus thickness 2 times the mixture 0.42 + 0.63 gives 10.58, so the fit must
    // recover a = 0.3.
    const double tV = 0.1 + 0.001 * eVLS + 2 * (0.3 * xVLS + 0.7 * yVLS);
    QTest::newRow("background fit beta = (-0.1, -0.001, 1)")
        << backgroundTarget(xLS, yLS, eLS) << xLS << yLS << eLS << tV << yVLS << 1.0 << 0.3 << 2.0
        << 0.1 << 0.001;
}

void TestFourPoints::leastSquares()
{
    QFETCH(Values, t);
    QFETCH(Values, x);
    QFETCH(Values, y);
    QFETCH(Values, e);
    QFETCH(double, tV);
    QFETCH(double, yVal);
    QFETCH(double, m);
    QFETCH(double, a);
    QFETCH(double, thickness);
    QFETCH(double, mu0);
    QFETCH(double, k);

    const std::optional<FourPsLSResult> r = solveFourPsLS(tV, xVLS, yVal, eVLS, t, x, y, e, m);
    QVERIFY(r.has_value());
    // The normal equations square the conditioning of energies near 8 keV.
    const double tol = 1e-9;
    QVERIFY2(near(r->a, a, tol), qPrintable(shown(r->a)));
    QVERIFY2(near(r->thickness, thickness, tol), qPrintable(shown(r->thickness)));
    QVERIFY2(near(r->mu0, mu0, tol), qPrintable(shown(r->mu0)));
    // k multiplies energies above 8000, so its error counts for more than that of the other
    // results; near() would allow 1e-9 here.
    QVERIFY2(std::fabs(r->k - k) <= 1e-10, qPrintable(shown(r->k)));
}

void TestFourPoints::leastSquaresDegenerate_data()
{
    QTest::addColumn<Values>("t");
    QTest::addColumn<Values>("x");
    QTest::addColumn<Values>("y");
    QTest::addColumn<Values>("e");
    QTest::addColumn<double>("tV");
    QTest::addColumn<double>("xVal");
    QTest::addColumn<double>("yVal");
    QTest::addColumn<double>("m");
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("thickness");

    const Values zeros{0, 0, 0};
    // A singular system: every pivot is 0, and back substitution divides 0 by 0.
    QTest::newRow("all zero") << zeros << zeros << zeros << zeros << 0.0 << 0.0 << 0.0 << 0.0
                              << "nan"
                              << "nan";
    // m·Y_V = X_V with m = 1: W - q·X_V is exactly 0 under a negative numerator.
    const double tV = 0.1 + 0.001 * eVLS + 3.0;
    // Less its background the target at V is 3, but thickness 2 over two references of 1 gives 2
    // for every fraction, so no finite a can fit.
    QTest::newRow("m Y_V equals X_V")
        << backgroundTarget(xLS, yLS, eLS) << xLS << yLS << eLS << tV << 1.0 << 1.0 << 1.0 << "-inf"
        << "2";
    // J_Y = 0 makes m infinite: q = 0 and D = inf·beta2/inf = NaN.
    QTest::newRow("infinite m") << backgroundTarget(xLS, yLS, eLS) << xLS << yLS << eLS << tV
                                << xVLS << yVLS << qInf() << "nan"
                                << "2";
}

void TestFourPoints::leastSquaresDegenerate()
{
    QFETCH(Values, t);
    QFETCH(Values, x);
    QFETCH(Values, y);
    QFETCH(Values, e);
    QFETCH(double, tV);
    QFETCH(double, xVal);
    QFETCH(double, yVal);
    QFETCH(double, m);
    QFETCH(QString, a);
    QFETCH(QString, thickness);

    const std::optional<FourPsLSResult> r = solveFourPsLS(tV, xVal, yVal, eVLS, t, x, y, e, m);
    QVERIFY(r.has_value());
    QCOMPARE(shown(r->a), a);
    // Thickness is checked apart from a, because it stays finite in rows where a does not: it is 2
    // even for an infinite m.
    QCOMPARE(shown(r->thickness), thickness);
}

// The fit has three unknowns, the two background terms and the scale of T, so two points cannot
// determine it.
void TestFourPoints::leastSquaresRejectsMissingPoints_data()
{
    QTest::addColumn<Values>("t");
    QTest::addColumn<Values>("x");
    QTest::addColumn<Values>("y");
    QTest::addColumn<Values>("e");

    QTest::newRow("no ordinary point") << Values{} << Values{} << Values{} << Values{};
    QTest::newRow("two ordinary points")
        << Values{0.1, 0.2} << Values{0.1, 0.2} << Values{0.1, 0.2} << Values{8300, 8400};
    QTest::newRow("energy list short") << xLS << xLS << yLS << Values{8300, 8400};
    // A surplus value is rejected too: four target values cannot be paired with three energies and
    // references.
    QTest::newRow("target list long") << Values{0.1, 0.2, 0.3, 0.4} << xLS << yLS << eLS;
}

void TestFourPoints::leastSquaresRejectsMissingPoints()
{
    QFETCH(Values, t);
    QFETCH(Values, x);
    QFETCH(Values, y);
    QFETCH(Values, e);
    QVERIFY(!solveFourPsLS(1.0, xVLS, yVLS, eVLS, t, x, y, e, 1.0).has_value());
}

// Runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestFourPoints)
#include "tst_fourpoints.moc"
