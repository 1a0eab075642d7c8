// The quality maps, the mask and the region spectra of the analysis core, without any widget:
// synthetic maps whose truth is known, checked against direct computations.
#include "calc/analysis.h"
#include "calc/fourpoints.h"
#include "calc/histogramcounts.h"
#include "calc/maprange.h"
#include "calc/neqfit.h"
#include "calc/regionspectrum.h"
#include "calc/resultfile.h"
#include "calc/resultmap.h"
#include "data/a2ddata.h"
#include "data/amute.h"
#include "tests/calc/stepspectrum.h"

#include <QTextStream>
#include <QtTest>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

namespace {

// Stands for "no value": an expected result that doesn't exist, or a mask threshold that is off.
const double NaN = std::numeric_limits<double>::quiet_NaN();
const std::vector<double> Energies = {8313, 8340, 8350, 8360, 8381, 8404.5, 8460, 8475};
// Has to equal the length of Energies, since the maps, the noise index and the degrees of freedom
// below are all counted with it.
const int PointCount = 8;
// The noise of the made maps, in absorbance.
const double Noise = 1e-3;

// A white line at 8360 eV that neither reference has: the phase missing from the references.
double missingPhase(double e)
{
    // The peak is 0.3 at 8360 eV, about 0.063 at 8350 eV and below 0.001 at the other energies. So
    // only two points rise above the noise, a shape that the references and a smooth background
    // can't imitate.
    return 0.3 * std::exp(-std::pow((e - 8360) / 8, 2));
}

// Gaussian noise of standard deviation 1 from a seeded generator of its own (Box-Muller), the
// same on every platform.
class Gauss
{
public:
    explicit Gauss(std::uint64_t seed)
        : state(seed)
    {
    }

    double next()
    {
        // The shift leaves 53 random bits, which are scaled to the unit interval. The added half
        // keeps u1 above zero, where the logarithm would be infinite; u2 needs no such guard.
        const double u1 = (double(step() >> 11) + 0.5) / 9007199254740992.0;
        const double u2 = double(step() >> 11) / 9007199254740992.0;
        // Only the cosine value of the pair is used, so each call takes exactly two steps of the
        // generator.
        return std::sqrt(-2 * std::log(u1)) * std::cos(6.283185307179586 * u2);
    }

private:
    // Advances the state linearly and returns a scrambled copy of it. The unsigned products wrap
    // modulo 2^64, which the language defines, so the sequence depends on the seed alone.
    std::uint64_t step()
    {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        std::uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }

    std::uint64_t state;
};

// Two references and eight energy points whose maps are made by mu(x, y, point).
struct Stack
{
    using Mu = std::function<double(int x, int y, int point)>;

    // Builds the spectra, maps and input together. The input holds pointers to refs, maps and the
    // histograms of this same object, so a copied or moved Stack would still point into the old
    // one.
    Stack(int w, int h, const Mu& mu, const std::vector<double>& energies = Energies)
        : width(w)
        , height(h)
        , maps(energies.size())
    {
        makeSpectrum(refs[0], 1.0, 0);
        makeSpectrum(refs[1], 1.2, 1);
        for (int r = 0; r < 2; ++r) {
            ReferenceInput ref;
            ref.used = true;
            ref.valence = 2 + r;
            ref.spectrum = &refs[r];
            input.refs.push_back(ref);
        }
        // maps got its full size in the initializer list and never grows, so the addresses stored
        // in the points stay valid.
        for (std::size_t i = 0; i < energies.size(); ++i) {
            A2DData& m = maps[i];
            m.width = w;
            m.height = h;
            m.headerLines = {QStringLiteral("# made")};
            // Rows outside and columns inside give pixel index y * w + x, which the tests rely on
            // when they address single pixels.
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x)
                    m.append(x, y, mu(x, y, int(i)));
            }
            m.dropGridCoordinates();
            PointInput p;
            p.used = true;
            p.loaded = true;
            p.energy = energies[i];
            // The absorbances are added in the order of input.refs, so refMu[r] belongs to
            // reference r.
            for (const AMutE& s : refs)
                p.refMu.push_back(s.valueAt(MuSubPre, p.energy));
            p.map = &m;
            input.points.push_back(p);
        }
        input.nonEquivalent = true;
        // The range and bin count are fixed, so a test can prepare a histogram of its own with the
        // same numbers and compare the bins one by one.
        input.valenceHistogram = {1.5, 3.5, 21, true};
        input.thicknessHistogram = {-0.5, 2.5, 31, true};
        histograms.valence = &valence;
        histograms.thickness = &thickness;
        for (HistogramCounts& h : refCounts)
            histograms.refRatio.push_back(&h);
    }

    // Switches from the non-equivalent fit to the four points form and marks one row as its V
    // point. Call it before calcMap; the mark isn't taken off again.
    void useFourPoints(int vRow)
    {
        input.nonEquivalent = false;
        input.fourPoints = true;
        input.points[vRow].vPoint = true;
    }

    // The key is a member and outlives the call, so a second call with unchanged input can report
    // Reused instead of computing again.
    MapOutcome calcMap() { return Analysis(input).calcMap(result, histograms, key); }

    // The reference columns and shares of the non-equivalent fit over the used points.
    void neqColumns(std::vector<std::vector<double>>& columns, std::vector<double>& energies,
                    std::vector<double>& shares) const
    {
        // columns[r][i] is the absorbance of reference r at the i-th used point. Unused points are
        // skipped just as pixel() skips them, which keeps the columns aligned with the pixel's
        // absorbances.
        columns.assign(2, {});
        energies.clear();
        for (const PointInput& p : input.points) {
            if (!p.used)
                continue;
            energies.push_back(p.energy);
            for (int r = 0; r < 2; ++r)
                columns[r].push_back(refs[r].valueAt(MuSubPre, p.energy));
        }
        const double j0 = refs[0].edgeJump();
        const double j1 = refs[1].edgeJump();
        // The shares are the edge jumps over their sum and add up to 1: jumps of 1 and 3 would
        // give 0.25 and 0.75.
        shares = {j0 / (j0 + j1), j1 / (j0 + j1)};
    }

    // The absorbances of pixel i at the used points, in row order.
    std::vector<double> pixel(qint64 i) const
    {
        std::vector<double> t;
        for (std::size_t k = 0; k < maps.size(); ++k) {
            if (input.points[k].used)
                t.push_back(maps[k].muT(i));
        }
        return t;
    }

    int width;
    int height;
    AMutE refs[2];
    std::vector<A2DData> maps;
    AnalysisInput input;
    ResultMap result;
    HistogramCounts valence;
    HistogramCounts thickness;
    HistogramCounts refCounts[2];
    MapHistograms histograms;
    QByteArray key;
};

// The truth of the made stacks: amounts of the two references' absorbances that vary over the
// map, a linear background and noise; the cells of the corner x >= 8, y <= 3 also hold the
// missing phase. With equal amounts each pixel is a multiple of the references' sum, which the
// four points least-squares form describes exactly.
const int QualityW = 12;
const int QualityH = 10;

// The corner holds 4 × 4 = 16 of the 120 cells, so 104 cells are left that the references
// describe.
bool inMissingCorner(int x, int y)
{
    return x >= 8 && y <= 3;
}

// The returned function keeps refs by reference, so they must outlive it; the energies are copied.
// The noise is held by a shared pointer, so copies of the function give the same values.
Stack::Mu qualityTruth(const AMutE (&refs)[2], const std::vector<double>& energies, double noise,
                       bool equalAmounts)
{
    // The noise of each cell and point drawn once, in a fixed order.
    auto draws = std::make_shared<std::vector<double>>();
    Gauss g(20240611);
    for (int k = 0; k < QualityW * QualityH * int(energies.size()); ++k)
        draws->push_back(noise * g.next());
    return [&refs, energies, draws, equalAmounts](int x, int y, int i) {
        const double e = energies[std::size_t(i)];
        // a0 rises along x from 0.3 to about 0.48, while a1 falls along y from 0.6 to 0.51. Unless
        // equal amounts are asked for, the mixture thus changes over the map in both directions.
        const double a0 = 0.3 + 0.2 * x / QualityW;
        const double a1 = equalAmounts ? a0 : 0.6 - 0.1 * y / QualityH;
        double mu =
            a0 * refs[0].valueAt(MuSubPre, e) + a1 * refs[1].valueAt(MuSubPre, e) + 0.02 + 1e-5 * e;
        if (inMissingCorner(x, y))
            mu += missingPhase(e);
        // The draws are laid out cell by cell with the points of a cell side by side: x = 9, y =
        // 2, point 3 reads draw (2 × 12 + 9) × 8 + 3 = 267. The value therefore doesn't depend on
        // the order of the calls.
        return mu + (*draws)[std::size_t((y * QualityW + x) * int(energies.size()) + i)];
    };
}

// The references need to exist before the truth can use them, so the stack is made in two
// steps: the references first, then the maps.
struct QualityStack : Stack
{
    // The base class makes the spectra and maps of zeros, which are then overwritten in place, so
    // the pointers in the input stay as they are. Two stacks with the same flag hold identical
    // maps.
    explicit QualityStack(bool equalAmounts = false)
        : Stack(QualityW, QualityH, [](int, int, int) { return 0.0; })
    {
        const Mu mu = qualityTruth(refs, Energies, Noise, equalAmounts);
        for (int i = 0; i < PointCount; ++i) {
            for (int y = 0; y < QualityH; ++y) {
                for (int x = 0; x < QualityW; ++x)
                    maps[i].mu[y * QualityW + x] = mu(x, y, i);
            }
        }
    }
};

// The fitted curve of a non-equivalent fit of t, built from its fractions and background.
std::vector<double> directFitted(const Stack& s, const std::vector<double>& t,
                                 NeqBackground background, NeqFit* fitOut = nullptr)
{
    // Computes the curve independently of the map code, from the pixel and the fit's values.
    // Without a solution the result is empty.
    std::vector<std::vector<double>> columns;
    std::vector<double> energies;
    std::vector<double> shares;
    s.neqColumns(columns, energies, shares);
    const std::optional<NeqFit> fit = solveNeq(background, t, columns, energies, shares);
    if (!fit)
        return {};
    if (fitOut != nullptr)
        *fitOut = *fit;
    const NeqValues& v = fit->values;
    std::vector<double> f;
    for (std::size_t i = 0; i < t.size(); ++i) {
        // The amounts are the fractions times P over the shares.
        double y = v[NeqMut0];
        // For example, a fraction of 0.6 with scale 2 and share 0.5 is an amount of 0.6 × 2 / 0.5
        // = 2.4 of that reference.
        for (int j = 0; j < 2; ++j)
            y += v[NeqAlpha + j] * fit->scale / shares[j] * columns[j][i];
        if (background == NeqBackground::Linear) {
            y += v[NeqC1] * energies[i];
        } else {
            // The Victoreen background has two terms, in the third and fourth power of lambda,
            // where the linear one has a single term in the energy. That is the one unknown it has
            // more.
            const double lambda = 12398.424360387684 / energies[i];
            y += v[NeqC1] * std::pow(lambda, 3) + v[NeqC2] * std::pow(lambda, 4);
        }
        f.push_back(y);
    }
    return f;
}

// The valence of a non-equivalent fit of t.
double directValence(const Stack& s, const std::vector<double>& t, NeqBackground background)
{
    std::vector<std::vector<double>> columns;
    std::vector<double> energies;
    std::vector<double> shares;
    s.neqColumns(columns, energies, shares);
    // The fit isn't const because completeNeqResult works on it before the valence is read. The
    // valences 2 and 3 passed there must match those Stack gives its references.
    std::optional<NeqFit> fit = solveNeq(background, t, columns, energies, shares);
    const double j0 = s.refs[0].edgeJump();
    const double j1 = s.refs[1].edgeJump();
    if (!fit || !completeNeqResult(*fit, j0 + j1, {2, 3}))
        return NaN;
    return fit->values[NeqValence];
}

// With an empty b this is the sum of the squares of a itself, the denominator of the R-factor.
// Otherwise b must be at least as long as a.
double sumOfSquares(const std::vector<double>& a, const std::vector<double>& b)
{
    double s = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        s += (a[i] - (b.empty() ? 0.0 : b[i])) * (a[i] - (b.empty() ? 0.0 : b[i]));
    return s;
}

// Comparing bytes lets a NaN equal the same NaN and tells 0 from -0, neither of which == does.
bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Includes the values outside the range, so the result is the number of values the histogram was
// given and accepted, wherever they fell.
int total(const HistogramCounts& h)
{
    int n = h.below + h.above;
    for (int c : h.counts)
        n += c;
    return n;
}

// The tolerance is relative to the larger magnitude. Two zeros pass because of the <=, and a NaN
// on either side fails.
bool near(double a, double b, double relative)
{
    return std::abs(a - b) <= relative * std::max(std::abs(a), std::abs(b));
}

} // namespace

// Lets QTest carry a PixelRegion in a data column. It has to stand outside the unnamed namespace
// and before the first use of the type there.
Q_DECLARE_METATYPE(PixelRegion)

class TestQuality : public QObject
{
    Q_OBJECT

private slots:
    void mapNames();
    void residualFlagsMissingPhase_data();
    void residualFlagsMissingPhase();
    void noPointsToSpare();
    void valenceSigmaMatchesScatter_data();
    void valenceSigmaMatchesScatter();
    void valenceSigmaIsFirstOrderPropagation();
    void e50OfMadePixels_data();
    void e50OfMadePixels();
    void masks_data();
    void masks();
    void maskIsPartOfTheKey();
    void regionMatchesDirectMean_data();
    void regionMatchesDirectMean();
    void regionOfFourPoints();
    void regionCsv_data();
    void regionCsv();
    void regionLine();
};

// Pins the numbering as well as the names: indices 0 to 16 belong to the first group of maps, the
// spectroscopy maps start at 17, and an index past the end gives "UnKnown" instead of failing.
void TestQuality::mapNames()
{
    QCOMPARE(ResultMap::MapCount, 17);
    QCOMPARE(ResultMap::mapName(12), QStringLiteral("Total-dMut"));
    QCOMPARE(ResultMap::mapName(ResultMap::ResidualMap), QStringLiteral("Residual"));
    QCOMPARE(ResultMap::mapName(ResultMap::RFactorMap), QStringLiteral("R-factor"));
    QCOMPARE(ResultMap::mapName(ResultMap::ValenceSigmaMap), QStringLiteral("Valence-sigma"));
    QCOMPARE(ResultMap::mapName(ResultMap::E50Map), QStringLiteral("E50"));
    // The spectroscopy maps follow the 17 without moving them.
    QCOMPARE(ResultMap::mapName(17), QStringLiteral("Edge-jump"));
    QCOMPARE(ResultMap::mapName(ResultMap::LcfConstantMap), QStringLiteral("LCF-constant"));
    QCOMPARE(ResultMap::mapName(ResultMap::AllMapCount), QStringLiteral("UnKnown"));
}

void TestQuality::residualFlagsMissingPhase_data()
{
    QTest::addColumn<QString>("method");
    for (const char* m : {"linear", "victoreen", "four points"})
        QTest::newRow(m) << QString::fromLatin1(m);
}

void TestQuality::residualFlagsMissingPhase()
{
    QFETCH(QString, method);

    // The four points form is exact only for equal amounts. With the varying mixture its residuals
    // would hold a misfit beside the noise, and the expected value below wouldn't apply.
    QualityStack s(method == "four points");
    if (method == "victoreen")
        s.input.background = NeqBackground::Victoreen;
    else if (method == "four points")
        s.useFourPoints(2);
    QCOMPARE(s.calcMap().status, MapOutcome::Computed);

    // The residuals of the others are those of the noise: its deviation times
    // √((points − unknowns)/points), over the points the form fits.
    const int points = method == "four points" ? PointCount - 1 : PointCount;
    // The linear fit has two amounts, a constant and a slope; Victoreen adds a second background
    // term; the least-squares form has mu0, k and the thickness. That expects about 7.1e-4, 6.1e-4
    // and 7.6e-4 for the noise of 1e-3.
    const int unknowns = method == "linear" ? 4 : (method == "victoreen" ? 5 : 3);
    const double expected = Noise * std::sqrt(double(points - unknowns) / points);
    std::vector<double> others;
    double othersMax = 0;
    double othersRMax = 0;
    double cornerMin = 1e300;
    double cornerRMin = 1e300;
    for (int y = 0; y < QualityH; ++y) {
        for (int x = 0; x < QualityW; ++x) {
            const qint64 i = x + y * QualityW;
            const double residual = s.result.value(i, ResultMap::ResidualMap);
            const double rfactor = s.result.value(i, ResultMap::RFactorMap);
            QVERIFY(residual >= 0);
            QVERIFY(rfactor >= 0);
            if (inMissingCorner(x, y)) {
                cornerMin = std::min(cornerMin, residual);
                cornerRMin = std::min(cornerRMin, rfactor);
            } else {
                others.push_back(residual);
                othersMax = std::max(othersMax, residual);
                othersRMax = std::max(othersRMax, rfactor);
            }
        }
    }
    std::sort(others.begin(), others.end());
    const double median = others[others.size() / 2];
    // The limits are wide because each residual rests on only three or four degrees of freedom and
    // scatters strongly; the median of 104 cells steadies it.
    QVERIFY2(median > 0.6 * expected && median < 1.4 * expected,
             qPrintable(QStringLiteral("median %1, expected %2").arg(median).arg(expected)));
    QVERIFY2(
        cornerMin > 10 * othersMax,
        qPrintable(QStringLiteral("corner %1, others up to %2").arg(cornerMin).arg(othersMax)));
    // The R-factor goes with the square of the residual, so a factor of 10 in the residual becomes
    // 100 here.
    QVERIFY(cornerRMin > 100 * othersRMax);

    // Residual and R-factor of a pixel from its fit, as defined.
    if (method == "four points") {
        const Analysis::FourPsInputs fp = Analysis(s.input).collectFourPsInputs();
        // Pixel 0 is an ordinary cell and 9 + 2 × 12 = 33 lies in the corner, so the definitions
        // are checked on a good fit and on a bad one.
        for (qint64 i : {qint64(0), qint64(9 + 2 * QualityW)}) {
            std::vector<double> t;
            for (int row : fp.rows)
                t.push_back(s.maps[row].muT(i));
            const FourPsLSResult r = *solveFourPsLS(s.maps[fp.vRow].muT(i), fp.xV, fp.yV, fp.eV, t,
                                                    fp.x, fp.y, fp.e, fp.m);
            std::vector<double> f;
            // The form's line at an ordinary point: the constant, the slope in energy, and half
            // the thickness times the sum of the two reference values. The V point is not in this
            // sum of squares.
            for (std::size_t j = 0; j < t.size(); ++j)
                f.push_back(r.mu0 + r.k * fp.e[j] + r.thickness / 2 * (fp.x[j] + fp.y[j]));
            const double squares = sumOfSquares(t, f);
            QVERIFY(near(s.result.value(i, ResultMap::ResidualMap),
                         std::sqrt(squares / double(t.size())), 1e-9));
            QVERIFY(near(s.result.value(i, ResultMap::RFactorMap), squares / sumOfSquares(t, {}),
                         1e-9));
        }
        // The least-squares form gives no standard error of its valence.
        QVERIFY(std::isnan(s.result.value(0, ResultMap::ValenceSigmaMap)));
        return;
    }
    for (qint64 i : {qint64(0), qint64(5 + 7 * QualityW), qint64(9 + 2 * QualityW)}) {
        const std::vector<double> t = s.pixel(i);
        const std::vector<double> f = directFitted(s, t, s.input.background);
        const double squares = sumOfSquares(t, f);
        QVERIFY(near(s.result.value(i, ResultMap::ResidualMap),
                     std::sqrt(squares / double(t.size())), 1e-9));
        QVERIFY(
            near(s.result.value(i, ResultMap::RFactorMap), squares / sumOfSquares(t, {}), 1e-9));
    }
}

void TestQuality::noPointsToSpare()
{
    // Four points for the four unknowns of the linear fit: nothing to judge it by but E50.
    QualityStack s;
    // Rows 0 to 3 stay in use. With four points the curve passes through all of them, so a
    // residual of zero would say nothing about the quality and the maps must hold NaN.
    for (int i = 4; i < PointCount; ++i)
        s.input.points[i].used = false;
    QCOMPARE(s.calcMap().status, MapOutcome::Computed);
    for (int m : {ResultMap::ResidualMap, ResultMap::RFactorMap, ResultMap::ValenceSigmaMap})
        QVERIFY(std::isnan(s.result.value(3, m)));
    QVERIFY(std::isfinite(s.result.value(3, ResultMap::E50Map)));

    // The three points form, and the least-squares form with three ordinary points.
    QualityStack three;
    three.useFourPoints(2);
    // Leaves rows 0 and 1 as ordinary points and row 2 as the V point.
    for (int i = 3; i < PointCount; ++i)
        three.input.points[i].used = false;
    QCOMPARE(three.calcMap().status, MapOutcome::Computed);
    QualityStack four;
    four.useFourPoints(2);
    // Leaves rows 0, 1 and 3 as ordinary points, three for the three unknowns, so here too no
    // degree of freedom remains.
    for (int i = 4; i < PointCount; ++i)
        four.input.points[i].used = false;
    QCOMPARE(four.calcMap().status, MapOutcome::Computed);
    for (const ResultMap* r : {&three.result, &four.result}) {
        // The missing quality figures must not take the valence with them, which is determined
        // without spare points.
        QVERIFY(std::isfinite(r->value(3, NeqValence)));
        for (int m : {ResultMap::ResidualMap, ResultMap::RFactorMap, ResultMap::ValenceSigmaMap})
            QVERIFY(std::isnan(r->value(3, m)));
        QVERIFY(std::isfinite(r->value(3, ResultMap::E50Map)));
    }
}

void TestQuality::valenceSigmaMatchesScatter_data()
{
    QTest::addColumn<QString>("background");
    QTest::addColumn<double>("a0");
    QTest::newRow("linear, mostly valence 3") << "linear" << 0.3;
    QTest::newRow("linear, even mix") << "linear" << 0.5;
    QTest::newRow("victoreen") << "victoreen" << 0.4;
}

void TestQuality::valenceSigmaMatchesScatter()
{
    QFETCH(QString, background);
    QFETCH(double, a0);

    // Many noisy copies of one pixel: the scatter of their valences is what the standard error
    // of each one estimates.
    const int w = 64;
    const int h = 64;
    // Drawn before the stack is made and indexed by cell and point, so a pixel's noise doesn't
    // depend on the order in which the maps are filled.
    std::vector<double> noise;
    Gauss g(77);
    for (int k = 0; k < w * h * PointCount; ++k)
        noise.push_back(2 * Noise * g.next());
    // The function below is called while s is still being constructed, so it reads spectra of its
    // own, made with the same arguments as those in Stack.
    AMutE refs[2];
    makeSpectrum(refs[0], 1.0, 0);
    makeSpectrum(refs[1], 1.2, 1);
    Stack s(w, h, [&](int x, int y, int i) {
        const double e = Energies[std::size_t(i)];
        return a0 * refs[0].valueAt(MuSubPre, e) + (1 - a0) * refs[1].valueAt(MuSubPre, e) + 0.05 +
               1e-5 * e + noise[std::size_t((y * w + x) * PointCount + i)];
    });
    s.input.background = background == "linear" ? NeqBackground::Linear : NeqBackground::Victoreen;
    QCOMPARE(s.calcMap().status, MapOutcome::Computed);

    double sum = 0;
    // Squares are added here, and the root is taken once at the end.
    double sigmaSquares = 0;
    const qint64 n = qint64(w) * h;
    for (qint64 i = 0; i < n; ++i) {
        sum += s.result.value(i, NeqValence);
        sigmaSquares += std::pow(s.result.value(i, ResultMap::ValenceSigmaMap), 2);
    }
    const double mean = sum / double(n);
    double scatter = 0;
    for (qint64 i = 0; i < n; ++i)
        scatter += std::pow(s.result.value(i, NeqValence) - mean, 2);
    const double sd = std::sqrt(scatter / double(n - 1));
    // The root mean square of the standard errors, which estimates the deviation without the
    // bias of a mean of square roots.
    const double sigma = std::sqrt(sigmaSquares / double(n));
    // With 4096 pixels the scatter itself is known to about one percent, so the 20 percent allowed
    // is mostly for the standard error, which is a first-order estimate.
    QVERIFY2(sigma > 0.8 * sd && sigma < 1.2 * sd,
             qPrintable(QStringLiteral("sigma %1, scatter %2").arg(sigma).arg(sd)));
    QVERIFY(sd > 1e-4); // the noise is felt
}

void TestQuality::valenceSigmaIsFirstOrderPropagation()
{
    // σ² = s²·|∂V/∂t|², the gradient of the valence in the pixel's absorbances taken by
    // central differences of the fit itself, s² the residuals' sum of squares over the
    // degrees of freedom.
    QualityStack s;
    QCOMPARE(s.calcMap().status, MapOutcome::Computed);
    // Both pixels lie outside the corner, so their residuals come from the noise alone.
    for (qint64 i : {qint64(1), qint64(6 + 6 * QualityW)}) {
        std::vector<double> t = s.pixel(i);
        const double squares = sumOfSquares(t, directFitted(s, t, NeqBackground::Linear));
        double gradient = 0;
        // Small enough for the valence to be nearly linear over it and large enough for the
        // difference to stand clear of rounding; the comparison below allows 1e-5.
        const double step = 1e-6;
        for (std::size_t k = 0; k < t.size(); ++k) {
            std::vector<double> up = t;
            std::vector<double> down = t;
            up[k] += step;
            down[k] -= step;
            const double d = (directValence(s, up, NeqBackground::Linear) -
                              directValence(s, down, NeqBackground::Linear)) /
                             (2 * step);
            gradient += d * d;
        }
        // Eight points less the four unknowns of the linear fit leave four degrees of freedom.
        const double sigma = std::sqrt(squares / (PointCount - 4) * gradient);
        QVERIFY2(near(s.result.value(i, ResultMap::ValenceSigmaMap), sigma, 1e-5),
                 qPrintable(QStringLiteral("%1 against %2")
                                .arg(s.result.value(i, ResultMap::ValenceSigmaMap))
                                .arg(sigma)));
    }
}

void TestQuality::e50OfMadePixels_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QList<double>>("values"); // at Energies, in that order
    QTest::addColumn<bool>("reversedRows");    // the rows in descending energy
    QTest::addColumn<double>("e50");

    // Half is the middle between the smallest and the largest value, (0.1 + 1.1) / 2 = 0.6. The
    // crossing is interpolated: 8350 + (0.6 - 0.5) / (0.7 - 0.5) × 10 = 8355.
    const QList<double> rising = {0.1, 0.2, 0.5, 0.7, 0.9, 1.1, 1.05, 1.08};
    // Half is 0.6, reached between 8350 eV (0.5) and 8360 eV (0.7).
    QTest::newRow("rising") << "linear" << rising << false << 8355.0;
    // The same pairs in reverse order must give the same energy; taken in row order, the curve
    // would seem to fall.
    QTest::newRow("rows in descending energy") << "linear" << rising << true << 8355.0;
    QTest::newRow("four points form") << "four points" << rising << false << 8355.0;
    QTest::newRow("half on a point")
        << "linear" << QList<double>{0.1, 0.6, 0.8, 0.9, 1.0, 1.1, 1.1, 1.1} << false << 8340.0;
    // Through half, down again and up: the first rise counts.
    QTest::newRow("two rises") << "linear" << QList<double>{0.1, 0.7, 0.3, 0.2, 0.9, 1.1, 1.0, 1.0}
                               << false << 8313 + 0.5 / 0.6 * 27;
    // The values pass half only on the way down, so there is no rise to report.
    QTest::newRow("falling") << "linear" << QList<double>{1.1, 1.0, 0.8, 0.5, 0.3, 0.2, 0.1, 0.1}
                             << false << NaN;
    // Smallest and largest value agree, so no half height is defined.
    QTest::newRow("flat") << "linear" << QList<double>(8, 0.5) << false << NaN;
    // Used: 8313 eV (0.1), 8350 eV (V point, 0.5), 8381 eV (0.9): half 0.5 on the V point.
    QTest::newRow("three points form") << "three points" << rising << false << 8350.0;
}

void TestQuality::e50OfMadePixels()
{
    QFETCH(QString, method);
    QFETCH(QList<double>, values);
    QFETCH(bool, reversedRows);
    QFETCH(double, e50);

    std::vector<double> energies = Energies;
    QList<double> shown = values;
    // Energies and values are reversed together, so each value keeps its energy.
    if (reversedRows) {
        std::reverse(energies.begin(), energies.end());
        std::reverse(shown.begin(), shown.end());
    }
    // A second pixel of the plain rise keeps the automatic ranges apart from the made one.
    Stack s(
        2, 1, [&](int x, int, int i) { return x == 0 ? shown.at(i) : 0.1 * i; }, energies);
    if (method == "four points") {
        s.useFourPoints(2);
    } else if (method == "three points") {
        s.useFourPoints(2);
        // Rows 0, 2 and 4 remain: the V point at 8350 eV with one ordinary point on either side.
        for (int i : {1, 3, 5, 6, 7})
            s.input.points[i].used = false;
    }
    QCOMPARE(s.calcMap().status, MapOutcome::Computed);
    const double found = s.result.value(0, ResultMap::E50Map);
    // NaN has to be asked for separately, since a comparison with it is false.
    if (std::isnan(e50))
        QVERIFY2(std::isnan(found), qPrintable(QString::number(found)));
    else
        QVERIFY2(std::abs(found - e50) < 1e-9, qPrintable(QString::number(found, 'g', 12)));
}

void TestQuality::masks_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<bool>("byAmount");
    QTest::addColumn<bool>("byRFactor");

    QTest::newRow("amount") << "linear" << true << false;
    QTest::newRow("R-factor") << "linear" << false << true;
    QTest::newRow("both") << "linear" << true << true;
    // A mask that is on but has NaN for both thresholds must leave out no pixel.
    QTest::newRow("on, thresholds off") << "linear" << false << false;
    QTest::newRow("four points, both") << "four points" << true << true;
}

void TestQuality::masks()
{
    QFETCH(QString, method);
    QFETCH(bool, byAmount);
    QFETCH(bool, byRFactor);

    // Both stacks hold the same maps, as their noise comes from the same seed. So the unmasked
    // result is the truth for the pixels that the mask keeps.
    QualityStack plain;
    QualityStack masked;
    if (method == "four points") {
        plain.useFourPoints(2);
        masked.useFourPoints(2);
    }
    QCOMPARE(plain.calcMap().status, MapOutcome::Computed);
    QCOMPARE(plain.result.masked, 0);
    const qint64 n = plain.result.pixelCount();

    // The thresholds: the median amount, and an R-factor between those of the missing phase
    // and the others.
    std::vector<double> amounts;
    double cornerRMin = 1e300;
    for (qint64 i = 0; i < n; ++i) {
        amounts.push_back(plain.result.amountAt(i));
        if (inMissingCorner(int(i % QualityW), int(i / QualityW)))
            cornerRMin = std::min(cornerRMin, plain.result.value(i, ResultMap::RFactorMap));
    }
    std::sort(amounts.begin(), amounts.end());
    // About half of the pixels are masked. The comparison is strict, so a pixel exactly at the
    // median stays.
    const double amountBelow = byAmount ? amounts[amounts.size() / 2] : NaN;
    // Half the corner's smallest R-factor lies below all corner pixels and, as the fit of the
    // others is far better, above the rest. The threshold therefore picks out exactly the corner.
    const double rfactorAbove = byRFactor ? cornerRMin / 2 : NaN;
    masked.input.mask = {true, amountBelow, rfactorAbove};
    const MapOutcome out = masked.calcMap();
    QCOMPARE(out.status, MapOutcome::Computed);

    std::vector<bool> expected(std::size_t(n), false);
    qint64 expectedCount = 0;
    HistogramCounts valence;
    // The same range and bins as the stack's own valence histogram, filled only with the values
    // expected to survive.
    valence.prepare(1.5, 3.5, 21, true);
    double lo = 1e300;
    double hi = -1e300;
    for (qint64 i = 0; i < n; ++i) {
        const bool corner = inMissingCorner(int(i % QualityW), int(i / QualityW));
        // Either threshold alone is enough to mask a pixel, and with both on the two sets are
        // united.
        const bool out =
            (byAmount && plain.result.amountAt(i) < amountBelow) || (byRFactor && corner);
        expected[std::size_t(i)] = out;
        expectedCount += out;
        if (!out) {
            const double v = plain.result.value(i, NeqValence);
            valence.add(v);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    }
    // Makes sure that the thresholds split the map; with no pixel or all of them masked, the
    // comparisons below would prove little.
    if (byAmount || byRFactor)
        QVERIFY(expectedCount > 0 && expectedCount < n);
    QCOMPARE(masked.result.masked, expectedCount);
    QCOMPARE(out.messages.last(), QStringLiteral("%1 pixels masked").arg(expectedCount));
    for (qint64 i = 0; i < n; ++i) {
        QCOMPARE(masked.result.isMasked(i), bool(expected[std::size_t(i)]));
        for (int m = 0; m < ResultMap::MapCount; ++m) {
            const double v = masked.result.value(i, m);
            // A masked pixel is NaN in each of the first MapCount maps. For the others bits are
            // compared, because the four points form has NaN for the valence's sigma there too.
            if (expected[std::size_t(i)])
                QVERIFY2(std::isnan(v), qPrintable(ResultMap::mapName(m)));
            else
                QVERIFY2(sameBits(v, plain.result.value(i, m)), qPrintable(ResultMap::mapName(m)));
        }
    }
    // Counted in no histogram and left out of the value ranges.
    QCOMPARE(total(masked.valence), int(n - expectedCount));
    QCOMPARE(masked.valence.counts, valence.counts);
    QCOMPARE(masked.valence.below, valence.below);
    QCOMPARE(masked.valence.above, valence.above);
    double zmin = 0;
    double zmax = 0;
    QVERIFY(MapRange::ofValues(masked.result, NeqValence, zmin, zmax));
    QCOMPARE(zmin, lo);
    QCOMPARE(zmax, hi);
    // Masked pixels are NaN but must not be taken for pixels without a solution.
    QCOMPARE(masked.result.unresolved, 0);

    // The result file: "nan" in every column of a masked pixel, the others' lines as without
    // the mask; with nothing masked, the very same bytes.
    const QList<int> recorded = {NeqValence, NeqTotal, ResultMap::RFactorMap};
    const QList<QByteArray> plainLines = ResultFile::text(plain.result, recorded).split('\n');
    const QList<QByteArray> maskedLines = ResultFile::text(masked.result, recorded).split('\n');
    QCOMPARE(maskedLines.size(), plainLines.size());
    // The first line, the map's header line, an empty line and the column line.
    const int firstPixelLine = 4;
    // Counts pixels apart from lines, since the empty line after each row belongs to no pixel.
    qint64 i = 0;
    for (int k = firstPixelLine; k < maskedLines.size(); ++k) {
        if (plainLines.at(k).isEmpty())
            continue;
        const QList<QByteArray> fields = maskedLines.at(k).simplified().split(' ');
        if (expected[std::size_t(i)]) {
            // x and y, then the three recorded values; the coordinates are still written for a
            // masked pixel.
            QCOMPARE(fields.size(), 5);
            QCOMPARE(fields.mid(2), (QList<QByteArray>{"nan", "nan", "nan"}));
        } else {
            QCOMPARE(maskedLines.at(k), plainLines.at(k));
        }
        ++i;
    }
    // Shows that the loop met every pixel, so a file cut short can't pass.
    QCOMPARE(i, n);
    if (expectedCount == 0)
        QCOMPARE(ResultFile::text(masked.result, recorded),
                 ResultFile::text(plain.result, recorded));
}

void TestQuality::maskIsPartOfTheKey()
{
    QualityStack s;
    s.input.mask = {true, NaN, 1e-4};
    QCOMPARE(s.calcMap().status, MapOutcome::Computed);
    const qint64 masked = s.result.masked;
    QVERIFY(masked > 0);
    // The same mask: the map is reused and says again how many it left out.
    const MapOutcome again = s.calcMap();
    QCOMPARE(again.status, MapOutcome::Reused);
    QCOMPARE(again.messages.last(), QStringLiteral("%1 pixels masked").arg(masked));

    // No R-factor of these maps exceeds 1, so nothing is masked, yet the changed threshold must
    // lead to a new computation.
    s.input.mask.rfactorAbove = 1;
    QCOMPARE(s.calcMap().status, MapOutcome::Computed);
    QCOMPARE(s.result.masked, 0);
    // The pixels come out the same with the mask off, but the message about masked pixels has to
    // go, so this counts as a change as well.
    s.input.mask.enabled = false;
    const MapOutcome off = s.calcMap();
    QCOMPARE(off.status, MapOutcome::Computed);
    QVERIFY(!off.messages.join('\n').contains("masked"));
    // Thresholds of a mask that is off change nothing.
    s.input.mask.amountBelow = 5;
    QCOMPARE(s.calcMap().status, MapOutcome::Reused);
}

void TestQuality::regionMatchesDirectMean_data()
{
    QTest::addColumn<PixelRegion>("region");
    QTest::addColumn<bool>("mask");
    QTest::addColumn<int>("x0");
    QTest::addColumn<int>("y0");
    QTest::addColumn<int>("x1");
    QTest::addColumn<int>("y1");

    // The region is given as two opposite corners, x and y of one and then of the other; the last
    // four columns are the ordered and clipped limits expected.
    QTest::newRow("corners in order") << PixelRegion{2, 1, 5, 4} << false << 2 << 1 << 5 << 4;
    QTest::newRow("corners reversed") << PixelRegion{5, 4, 2, 1} << false << 2 << 1 << 5 << 4;
    QTest::newRow("one cell") << PixelRegion{7, 3, 7, 3} << false << 7 << 3 << 7 << 3;
    QTest::newRow("clipped to the map")
        << PixelRegion{10, 8, 20, -3} << false << 10 << 0 << 11 << 8;
    // Of the 24 cells, the 8 with x from 8 and y up to 3 are masked, which leaves 16 to average.
    QTest::newRow("over masked cells") << PixelRegion{6, 0, 9, 5} << true << 6 << 0 << 9 << 5;
}

void TestQuality::regionMatchesDirectMean()
{
    QFETCH(PixelRegion, region);
    QFETCH(bool, mask);
    QFETCH(int, x0);
    QFETCH(int, y0);
    QFETCH(int, x1);
    QFETCH(int, y1);

    QualityStack s;
    if (mask)
        s.input.mask = {true, NaN, 1e-4}; // the missing phase's cells
    QCOMPARE(s.calcMap().status, MapOutcome::Computed);
    const RegionSpectrum r = Analysis(s.input).regionSpectrum(s.result, region);

    std::vector<qint64> cells;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            // Masked cells are left out of the mean as well as of the count, as a single NaN would
            // spoil the sums.
            if (!(mask && inMissingCorner(x, y)))
                cells.push_back(x + qint64(y) * QualityW);
        }
    }
    QCOMPARE(r.pixels, qint64(cells.size()));
    QCOMPARE(r.energies, Energies);
    std::vector<double> mean(PointCount, 0.0);
    std::vector<double> meanFitted(PointCount, 0.0);
    double valence = 0;
    double amount = 0;
    for (qint64 i : cells) {
        const std::vector<double> t = s.pixel(i);
        const std::vector<double> f = directFitted(s, t, NeqBackground::Linear);
        for (int k = 0; k < PointCount; ++k) {
            // Each term is divided before it is added, so the order of rounding may differ from
            // the tested code; hence the narrow tolerances below instead of equality.
            mean[k] += t[k] / double(cells.size());
            meanFitted[k] += f[k] / double(cells.size());
        }
        valence += s.result.value(i, NeqValence) / double(cells.size());
        amount += s.result.amountAt(i) / double(cells.size());
    }
    QCOMPARE(int(r.mean.size()), PointCount);
    QCOMPARE(int(r.fitted.size()), PointCount);
    for (int k = 0; k < PointCount; ++k) {
        QVERIFY(near(r.mean[k], mean[k], 1e-13));
        // A linear fit of the mean is the mean of the fits.
        QVERIFY(near(r.fitted[k], meanFitted[k], 1e-10));
    }
    QVERIFY(near(r.valenceMean, valence, 1e-13));
    QVERIFY(near(r.amountMean, amount, 1e-13));
    if (cells.size() == 1) {
        // One cell has no spread: the divisor n - 1 would be zero. Its mean must be the pixel's
        // own absorbances exactly, without any tolerance.
        QVERIFY(std::isnan(r.valenceSd));
        QCOMPARE(r.mean, s.pixel(cells.front()));
        return;
    }
    double vs = 0;
    double as = 0;
    for (qint64 i : cells) {
        vs += std::pow(s.result.value(i, NeqValence) - valence, 2);
        as += std::pow(s.result.amountAt(i) - amount, 2);
    }
    // The sample deviation, with n - 1 as the divisor.
    QVERIFY(near(r.valenceSd, std::sqrt(vs / double(cells.size() - 1)), 1e-9));
    QVERIFY(near(r.amountSd, std::sqrt(as / double(cells.size() - 1)), 1e-9));
}

void TestQuality::regionOfFourPoints()
{
    QualityStack s;
    s.useFourPoints(2);
    QCOMPARE(s.calcMap().status, MapOutcome::Computed);
    // Columns 0 to 3 and rows 5 to 9 are 4 × 5 = 20 cells, all of them outside the corner with the
    // missing phase.
    const RegionSpectrum r = Analysis(s.input).regionSpectrum(s.result, {0, 5, 3, 9});
    QCOMPARE(r.pixels, qint64(20));
    QCOMPARE(int(r.fitted.size()), PointCount);

    // The least-squares form's line through the ordinary points of the mean spectrum; at the
    // V point its fraction makes the fit meet the mean.
    const Analysis::FourPsInputs fp = Analysis(s.input).collectFourPsInputs();
    std::vector<double> t;
    // fp.rows are the rows of the ordinary points. As all eight points are in use, a row number is
    // also the index into the mean spectrum.
    for (int row : fp.rows)
        t.push_back(r.mean[std::size_t(row)]);
    const FourPsLSResult f = *solveFourPsLS(r.mean[std::size_t(fp.vRow)], fp.xV, fp.yV, fp.eV, t,
                                            fp.x, fp.y, fp.e, fp.m);
    for (int j = 0; j < fp.rows.size(); ++j)
        QVERIFY(near(r.fitted[std::size_t(fp.rows.at(j))],
                     f.mu0 + f.k * fp.e[j] + f.thickness / 2 * (fp.x[j] + fp.y[j]), 1e-12));
    QVERIFY(near(r.fitted[std::size_t(fp.vRow)], r.mean[std::size_t(fp.vRow)], 1e-12));
}

void TestQuality::regionCsv_data()
{
    QTest::addColumn<QString>("method");
    QTest::newRow("non-equivalent") << "linear";
    QTest::newRow("three points form, nothing fitted") << "three points";
}

void TestQuality::regionCsv()
{
    QFETCH(QString, method);

    QualityStack s;
    if (method == "three points") {
        // Two ordinary points and the V point leave the three points form, for which the region
        // has a mean spectrum but no fitted curve.
        s.useFourPoints(2);
        for (int i = 3; i < PointCount; ++i)
            s.input.points[i].used = false;
    }
    QCOMPARE(s.calcMap().status, MapOutcome::Computed);
    const RegionSpectrum r = Analysis(s.input).regionSpectrum(s.result, {1, 1, 4, 2});
    QString text;
    QTextStream stream(&text);
    writeRegionCsv(stream, r);
    // The stream buffers its output, so text is complete only after the flush.
    stream.flush();

    QStringList lines = text.split('\n');
    QCOMPARE(lines.takeLast(), QString()); // the last line ends too
    QCOMPARE(lines.takeFirst(), QStringLiteral("energy,mean absorbance,fitted"));
    QCOMPARE(lines.size(), int(r.energies.size()));
    QCOMPARE(r.fitted.empty(), method == "three points");
    for (int k = 0; k < lines.size(); ++k) {
        const QStringList items = lines.at(k).split(',');
        // Three columns in either case: without a fit the last one says "nan" and isn't dropped.
        QCOMPARE(items.size(), 3);
        QCOMPARE(items.at(0).toDouble(), r.energies[k]);
        // The numbers are read back from decimal text, so they agree only to the digits written;
        // the energies are short enough to return exactly.
        QVERIFY(near(items.at(1).toDouble(), r.mean[k], 1e-11));
        if (r.fitted.empty())
            QCOMPARE(items.at(2), QStringLiteral("nan"));
        else
            QVERIFY(near(items.at(2).toDouble(), r.fitted[k], 1e-11));
    }
}

void TestQuality::regionLine()
{
    RegionSpectrum r;
    r.pixels = 441;
    r.valenceMean = 2.5123;
    r.valenceSd = 0.0311;
    r.amountMean = 0.8419;
    r.amountSd = 0.0124;
    // The corners are given with the larger one first and must be printed in order. The numbers
    // are rounded to three decimals, 2.5123 to 2.512 and 0.0311 to 0.031.
    QCOMPARE(Analysis::regionLine({30, 40, 10, 20}, r),
             QStringLiteral("Region (10, 20)–(30, 40): 441 pixels, valence 2.512 ± 0.031, "
                            "amount 0.842 ± 0.012"));
    // One cell: its own values, no spread.
    r.pixels = 1;
    r.valenceSd = NaN;
    r.amountSd = NaN;
    QCOMPARE(Analysis::regionLine({3, 4, 3, 4}, r),
             QStringLiteral("Pixel (3, 4): valence 2.512, amount 0.842"));
    // Nothing left by the mask.
    r = RegionSpectrum();
    // A count of zero pixels is what marks the region as masked; the wording still depends on
    // whether it spans one cell or several.
    QCOMPARE(Analysis::regionLine({3, 4, 3, 4}, r), QStringLiteral("Pixel (3, 4): masked"));
    QCOMPARE(Analysis::regionLine({0, 0, 5, 1}, r),
             QStringLiteral("Region (0, 0)–(5, 1): every pixel masked"));
}

QTEST_GUILESS_MAIN(TestQuality)
#include "tst_quality.moc"
