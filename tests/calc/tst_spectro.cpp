// Per-pixel spectroscopy on synthetic stacks whose truth is known: normalisation, the edge
// jump, constrained LCF, the valence's σ, the energy shift and the white line.
#include "calc/analysis.h"
#include "calc/constrainedlcf.h"
#include "calc/histogramcounts.h"
#include "calc/pixelnormaliser.h"
#include "calc/resultmap.h"
#include "calc/spectroanalysis.h"
#include "calc/spectrumfeatures.h"
#include "data/a2ddata.h"
#include "data/amute.h"

#include <QtTest>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

// hc in eV·Å, so Hc / e is a wavelength in Å: at 7120 eV it gives about 1.741 Å.
constexpr double Hc = 12398.424360387684;
constexpr double Edge = 7120;
// The pre-edge range ends 50 eV below Edge and the post-edge range starts 100 eV above it. Every
// shape used here has reached 0 and 1 there, to rounding, so the true background and edge jump are
// known. Edges or widths changed in shapes() must keep this so.
constexpr double PreEnd = 7070;
constexpr double PostStart = 7220;

// Stack grid: coarse pre- and post-edge (to 7500 eV, so that the post-edge curve is held over
// a range as long as its extrapolation), 0.25 eV across the edge and white line.
std::vector<double> grid()
{
    // The steps of 5 and 0.25 eV are exact in binary, so no rounding builds up. The first loop
    // stops at 7095 because its bound lies below 7100, which the second loop adds; the energies
    // therefore rise strictly, without a duplicate. That gives 20 + 181 + 71 = 272 energies.
    std::vector<double> e;
    for (double v = 7000; v < 7099; v += 5)
        e.push_back(v);
    for (int k = 0; k <= 180; ++k)
        e.push_back(7100 + 0.25 * k);
    for (double v = 7150; v <= 7500; v += 5)
        e.push_back(v);
    return e;
}

// A normalised spectrum: an error-function step at edge (width 2 eV, exactly 1 well above it)
// and a Gaussian white line of height h at white.
struct Shape
{
    double edge = Edge;
    double white = Edge + 5;
    double height = 0.4;
    double at(double e) const
    {
        // The step is the normal distribution function with σ = 2 eV, the line a Gaussian with σ =
        // 1.5 eV. With the defaults, the value at the white line's centre, 7125 eV, is 0.994 + 0.4
        // = 1.394.
        return 0.5 * (1 + std::erf((e - edge) / (2 * std::sqrt(2.0)))) +
               height * std::exp(-(e - white) * (e - white) / (2 * 1.5 * 1.5));
    }
};

// Wavelength powers under a constant offset. With a = 0.5, b = -3e-3 and c = 2e-4, 7120 eV gives
// 0.5 - 0.0158 + 0.0018 = 0.486.
double victoreen(double a, double b, double c, double e)
{
    const double l = Hc / e;
    return a + b * l * l * l + c * l * l * l * l;
}

// A reference spectrum on a 0.25 eV grid covering the stack, with a Victoreen background.
std::unique_ptr<AMutE> reference(const Shape& s, double jump)
{
    auto r = std::make_unique<AMutE>();
    for (double e = 6950; e <= 7550; e += 0.25) {
        MuPoint p;
        p.energy = e;
        // The jump only scales the normalised shape, so references with different jumps must give
        // the same normalised columns as unscaled ones.
        p.mu = jump * s.at(e);
        r->points.append(p);
    }
    r->valid = true;
    r->preEdgeEnd = PreEnd;
    r->edgeEnergy = Edge;
    r->postEdgeStart = PostStart;
    // The fit comes last because it needs the points and the three energies that bound its ranges.
    r->fitBackground();
    return r;
}

// The three pure phases, in the order of Valences: the edge moves up 4 eV per valence unit, and
// each white line lies 5 eV above its edge. The different line heights help to tell the phases
// apart.
std::vector<Shape> shapes()
{
    return {{7118, 7123, 0.30}, {7122, 7127, 0.55}, {7126, 7131, 0.45}};
}

// Index j here belongs to shapes()[j]; both lists must keep the same length and order, as Stack
// and the tests pair them by index.
const std::vector<double> Valences = {2, 3, 4};

// A stack of maps and the input that analyses it.
struct Stack
{
    // Energies, maps and in.points run in parallel: index k is the same energy in all three.
    std::vector<double> energies;
    std::vector<std::unique_ptr<A2DData>> maps;
    std::vector<std::unique_ptr<AMutE>> refs;
    // Holds raw pointers into maps and refs, which own the objects. The pointers stay good when
    // the vectors grow, since only the unique_ptrs move, not what they point to.
    AnalysisInput in;

    // Builds zero-filled maps, one per energy, and the first refCount phases as references;
    // refCount may be at most 3. The tests then fill pixels with set(), adjust in, and call run().
    // A refShift moves only the references, so the pixels, made from the unshifted shapes(),
    // disagree with them by that amount.
    Stack(int width, int height, int refCount, double refShift = 0.0)
        : energies(grid())
    {
        for (int j = 0; j < refCount; ++j) {
            Shape s = shapes()[std::size_t(j)];
            // Edge and white line move together, so the whole spectrum shifts without changing its
            // form.
            s.edge += refShift;
            s.white += refShift;
            // The jumps are 0.5, 0.8 and 1.1. Were they equal, a fit that forgot to normalise its
            // references could still return the right fractions.
            refs.push_back(reference(s, 0.5 + 0.3 * j));
            ReferenceInput r;
            r.used = true;
            r.valence = Valences[std::size_t(j)];
            r.spectrum = refs.back().get();
            in.refs.push_back(r);
        }
        for (double e : energies) {
            auto m = std::make_unique<A2DData>();
            m->width = width;
            m->height = height;
            m->mu.assign(std::size_t(width * height), 0.0);
            PointInput p;
            p.used = true;
            p.loaded = true;
            p.energy = e;
            // The raw pointer has to be taken before the move below, which leaves m null.
            p.map = m.get();
            maps.push_back(std::move(m));
            in.points.push_back(p);
        }
        in.spectro.lcfMap = true;
        in.spectro.preEnd = PreEnd;
        in.spectro.edge = Edge;
        in.spectro.postStart = PostStart;
        in.valenceHistogram = {0, 5, 51, true};
        in.thicknessHistogram = {0, 3, 51, true};
        in.threads = 3;
    }
    // Writes one pixel's spectrum across the stack, one value into each map; mu must hold at least
    // as many values as there are energies.
    void set(std::int64_t pixel, const std::vector<double>& mu)
    {
        for (std::size_t k = 0; k < energies.size(); ++k)
            maps[k]->mu[std::size_t(pixel)] = mu[k];
    }
    // Builds a new Analysis at each call, so changes made to in or to the references between two
    // runs take effect. The histograms and the key serve only as arguments and are dropped; the
    // outcome is in result, and any status but Computed returns false.
    bool run(ResultMap& result) const
    {
        const Analysis a(in);
        HistogramCounts v;
        HistogramCounts t;
        MapHistograms h;
        h.valence = &v;
        h.thickness = &t;
        QByteArray key;
        return a.calcMap(result, h, key).status == MapOutcome::Computed;
    }
};

// The normalised truth of fractions f.
double mixture(const std::vector<double>& f, double e, const std::vector<Shape>& s)
{
    // The length of f sets how many phases count, so two fractions use the first two shapes; s
    // must be at least as long as f.
    double v = 0.0;
    for (std::size_t j = 0; j < f.size(); ++j)
        v += f[j] * s[j].at(e);
    return v;
}

// Draws n positive weights and scales them to sum 1. As no raw weight is below 0.05, no phase
// vanishes: with three phases the smallest possible fraction is about 0.05 / 2.05 = 0.024. The
// true solution therefore lies inside the non-negative bounds, and every constraint must find the
// same one.
std::vector<double> randomFractions(std::mt19937_64& rng, int n)
{
    std::uniform_real_distribution<double> u(0.05, 1.0);
    std::vector<double> f;
    double sum = 0.0;
    for (int j = 0; j < n; ++j) {
        f.push_back(u(rng));
        sum += f.back();
    }
    for (double& v : f)
        v /= sum;
    return f;
}

} // namespace

// Each slot builds its own input and shares no state with the others, so they can run alone or in
// any order. Qt Test calls a slot once per row of the _data slot of the same name and does not run
// the _data slots as tests. The generators have fixed seeds, so a failure repeats on the same
// platform.
class TestSpectro : public QObject
{
    Q_OBJECT

private slots:
    void normalisationRecoversTruth_data();
    void normalisationRecoversTruth();
    void normalisationIsTheReferences();
    void constraints_data();
    void constraints();
    void activeSetIsOptimal();
    void valenceSigmaMatchesSpread_data();
    void valenceSigmaMatchesSpread();
    void mapValenceSigmaMatchesSpread_data();
    void mapValenceSigmaMatchesSpread();
    void fitShift();
    void regionFit();
    void whiteLine();
    void edgePosition();
};

void TestSpectro::normalisationRecoversTruth_data()
{
    QTest::addColumn<int>("refCount");
    QTest::newRow("two references") << 2;
    QTest::newRow("three references") << 3;
}

// Builds pixels of known thickness, background and fractions, then checks them three ways: the
// normaliser alone, the edge-jump map of a full run, and the same run with a mask.
void TestSpectro::normalisationRecoversTruth()
{
    QFETCH(int, refCount);
    const int w = 12;
    const int h = 10;
    Stack st(w, h, refCount);
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> thick(0.1, 2.0);
    std::uniform_real_distribution<double> slope(-2e-3, 2e-3);
    std::uniform_real_distribution<double> base(0.2, 1.0);
    const std::vector<Shape> s = shapes();
    std::vector<double> t(std::size_t(w * h));
    std::vector<std::vector<double>> truth(std::size_t(w * h));
    for (int p = 0; p < w * h; ++p) {
        t[std::size_t(p)] = thick(rng);
        const double a = base(rng);
        const double b = slope(rng);
        const std::vector<double> f = randomFractions(rng, refCount);
        std::vector<double> mu;
        for (double e : st.energies) {
            truth[std::size_t(p)].push_back(mixture(f, e, s));
            // A pre-edge of the absorbers' λ³ form with slope b at 7000 eV.
            const double l3 = std::pow(Hc / e, 3);
            const double l30 = std::pow(Hc / 7000, 3);
            // Dividing by the derivative of λ³ at 7000 eV, -3·λ³/7000, makes b a slope in 1/eV.
            // With b = 1e-3, the background at 7500 eV is a + 0.436, where a straight line would
            // give a + 0.5.
            const double pre = a + b * (l3 - l30) / (-3 * l30 / 7000);
            mu.push_back(pre + t[std::size_t(p)] * truth[std::size_t(p)].back());
        }
        st.set(p, mu);
    }
    const PixelNormaliser norm(st.energies, PreEnd, Edge, PostStart);
    QVERIFY(norm.isValid());
    double worst = 0.0;
    double worstJump = 0.0;
    for (int p = 0; p < w * h; ++p) {
        std::vector<double> mu(st.energies.size());
        for (std::size_t k = 0; k < mu.size(); ++k)
            mu[k] = st.maps[k]->mu[std::size_t(p)];
        // Input and output are the same buffer, so normalise() has to work in place; the return
        // value is the edge jump, which is the thickness here because the true spectra step from 0
        // to 1.
        const double jump = norm.normalise(mu.data(), mu.data());
        double squares = 0.0;
        for (std::size_t k = 0; k < mu.size(); ++k)
            squares += std::pow(mu[k] - truth[std::size_t(p)][k], 2);
        // The limit is on the worst pixel's RMS deviation over all energies, not on an average
        // over pixels, which could hide a few bad fits.
        worst = std::max(worst, std::sqrt(squares / double(mu.size())));
        worstJump = std::max(worstJump, std::fabs(jump / t[std::size_t(p)] - 1));
    }
    QVERIFY2(worst < 0.005, qPrintable(QString::number(worst)));
    QVERIFY2(worstJump < 0.01, qPrintable(QString::number(worstJump)));

    // The Edge-jump map holds the same jumps.
    ResultMap result;
    QVERIFY(st.run(result));
    for (int p = 0; p < w * h; ++p)
        QVERIFY(std::fabs(result.value(p, ResultMap::EdgeJumpMap) / t[std::size_t(p)] - 1) < 0.01);

    // A mask by amount (J·Σw, here the thickness) leaves out the thinner pixels in every map.
    st.in.mask.enabled = true;
    st.in.mask.amountBelow = 1.0;
    QVERIFY(st.run(result));
    std::int64_t thin = 0;
    for (int p = 0; p < w * h; ++p) {
        // The expected mask comes from the true thickness, the map's from the fitted amount. The
        // exact comparison below therefore needs every drawn thickness to differ from 1.0 by more
        // than the fit's error.
        const bool left = t[std::size_t(p)] < 1.0;
        thin += left ? 1 : 0;
        QCOMPARE(result.isMasked(p), left);
        for (int m : {int(NeqValence), int(ResultMap::EdgeJumpMap), int(ResultMap::WhiteLineMap),
                      int(ResultMap::ValenceSigmaMap)})
            QCOMPARE(std::isnan(result.value(p, m)), left);
    }
    QCOMPARE(result.masked, thin);
    // Both kinds of pixel must occur, or the checks above would prove nothing about the mask.
    QVERIFY(thin > 0 && thin < w * h);
}

void TestSpectro::normalisationIsTheReferences()
{
    // A pixel's spectrum normalised as AMutE normalises the same points.
    const std::vector<double> e = grid();
    AMutE s;
    std::vector<double> mu;
    for (double v : e) {
        MuPoint p;
        p.energy = v;
        // The sine is a misfit that no smooth background can absorb. On data that fit perfectly,
        // two different fitting methods would agree anyway; here they agree only if they weigh the
        // same points alike.
        p.mu = 0.4 - 1e-3 * (v - 7000) + 1.3 * shapes()[1].at(v) + 0.01 * std::sin(v);
        mu.push_back(p.mu);
        s.points.append(p);
    }
    s.valid = true;
    s.preEdgeEnd = PreEnd;
    s.edgeEnergy = Edge;
    s.postEdgeStart = PostStart;
    s.fitBackground();
    const PixelNormaliser norm(e, PreEnd, Edge, PostStart);
    // This overwrites mu, which is harmless because the points of s already hold their own copies
    // of the values.
    const double jump = norm.normalise(mu.data(), mu.data());
    QVERIFY2(std::fabs(jump - s.edgeJump()) < 1e-6 * std::fabs(s.edgeJump()), qPrintable(QStringLiteral("%1 %2").arg(jump, 0, 'g', 15).arg(s.edgeJump(), 0, 'g', 15)));
    for (int i = 0; i < int(e.size()); ++i)
        QVERIFY2(std::fabs(mu[std::size_t(i)] - s.value(MuByEdgeJump, i)) < 1e-6,
                 qPrintable(QString::number(mu[std::size_t(i)] - s.value(MuByEdgeJump, i))));
}

void TestSpectro::constraints_data()
{
    QTest::addColumn<int>("constraint");
    QTest::addColumn<bool>("constant");
    QTest::newRow("none") << int(LcfConstraint::None) << false;
    QTest::newRow("nonneg") << int(LcfConstraint::NonNeg) << false;
    QTest::newRow("sum1") << int(LcfConstraint::Sum1) << false;
    QTest::newRow("nonneg-sum1") << int(LcfConstraint::NonNegSum1) << false;
    QTest::newRow("nonneg-sum1 with constant") << int(LcfConstraint::NonNegSum1) << true;
}

// Runs the whole map under each constraint. The first 32 pixels are exact and must return their
// fractions; the other 32 are noisy and test that the constraints themselves hold.
void TestSpectro::constraints()
{
    QFETCH(int, constraint);
    QFETCH(bool, constant);
    const LcfConstraint c = LcfConstraint(constraint);
    const bool bounded = c == LcfConstraint::NonNeg || c == LcfConstraint::NonNegSum1;
    const bool summed = c == LcfConstraint::Sum1 || c == LcfConstraint::NonNegSum1;
    // Noise-free mixtures with Victoreen backgrounds, which the normalisation takes away
    // exactly: the fractions come back to 1e-9. Then noisy pixels of a phase near zero.
    const int w = 8;
    const int h = 8;
    Stack st(w, h, 3);
    st.in.spectro.constraint = c;
    st.in.spectro.constant = constant;
    std::mt19937_64 rng(11);
    std::normal_distribution<double> noise(0.0, 1.0);
    const std::vector<Shape> s = shapes();
    std::vector<std::vector<double>> f(std::size_t(w * h));
    const int exact = w * h / 2;
    for (int p = 0; p < w * h; ++p) {
        f[std::size_t(p)] = randomFractions(rng, 3);
        if (p >= exact)
            f[std::size_t(p)] = {0.6, 0.4, 0.0}; // the third phase absent: noise pushes it below 0
        // Thickness grows from 0.2 to 1.46 over the pixels, and the background below varies too,
        // so the fractions have to come out independent of both.
        const double t = 0.2 + 0.02 * p;
        std::vector<double> mu;
        for (double e : st.energies) {
            double v = victoreen(0.5, -3e-3 + 1e-4 * p, 2e-4, e) +
                       t * mixture(f[std::size_t(p)], e, s) * 1.0;
            if (p >= exact)
                v += 0.01 * t * noise(rng);
            mu.push_back(v);
        }
        st.set(p, mu);
    }
    // The references' normalised columns have jumps 0.5, 0.8, 1.1: the weights of the
    // normalised spectra are the fractions themselves.
    ResultMap r;
    QVERIFY(st.run(r));
    for (int p = 0; p < w * h; ++p) {
        double sum = 0.0;
        double valence = 0.0;
        for (int j = 0; j < 3; ++j) {
            const double v = r.value(p, NeqAlpha + j);
            sum += v;
            valence += v * Valences[std::size_t(j)];
            // No tolerance: a weight held at its bound must be exactly zero or above, not a tiny
            // negative rounding remainder.
            if (bounded)
                QVERIFY2(v >= 0.0, qPrintable(QStringLiteral("pixel %1 ref %2: %3").arg(p).arg(j).arg(v)));
            if (p < exact)
                QVERIFY2(std::fabs(v - f[std::size_t(p)][std::size_t(j)]) < 1e-9,
                         qPrintable(QStringLiteral("pixel %1 ref %2: %3 vs %4")
                                        .arg(p)
                                        .arg(j)
                                        .arg(v, 0, 'g', 15)
                                        .arg(f[std::size_t(p)][std::size_t(j)], 0, 'g', 15)));
        }
        if (summed)
            QVERIFY(std::fabs(sum - 1) < 1e-9);
        // The valence is the weighted mean divided by the sum of the weights, which matters where
        // the sum is free: weights 0.6, 0.5 and 0 give 2.7 / 1.1 = 2.455, not 2.7. The check
        // covers the noisy pixels too.
        QVERIFY(std::fabs(r.value(p, NeqValence) - valence / sum) < 1e-9);
        if (p < exact) {
            QVERIFY(r.value(p, ResultMap::RFactorMap) < 1e-18);
            // A normalised mixture of normalised references leaves no offset, so the fitted
            // constant must vanish.
            if (constant)
                QVERIFY(std::fabs(r.value(p, ResultMap::LcfConstantMap)) < 1e-9);
        }
    }
}

void TestSpectro::activeSetIsOptimal()
{
    // Against a brute force over every set of active bounds: the constrained optimum is the
    // best feasible solution of the equality-constrained problems on the free weights.
    std::mt19937_64 rng(5);
    std::normal_distribution<double> g(0.0, 1.0);
    const int n = 30;
    for (int trial = 0; trial < 200; ++trial) {
        // Runs through 2 to 5 columns, which keeps the brute force to at most 31 subsets per
        // problem.
        const int m = 2 + trial % 4;
        std::vector<std::vector<double>> cols(static_cast<std::size_t>(m), std::vector<double>(std::size_t(n)));
        for (auto& c : cols)
            for (double& v : c)
                v = g(rng);
        std::vector<double> y(n);
        for (double& v : y)
            v = g(rng);
        // The valences do not enter the comparison, which is on the sum of squares only.
        const std::vector<double> val(std::size_t(m), 1.0);
        for (const LcfConstraint c : {LcfConstraint::NonNeg, LcfConstraint::NonNegSum1}) {
            const bool summed = c == LcfConstraint::NonNegSum1;
            const ConstrainedLcf lcf(cols, val, false, c);
            QVERIFY(lcf.isValid());
            ConstrainedLcf::Fit fit;
            lcf.solve(y.data(), fit);
            double best = qInf();
            // Starts at 1 because the empty set has no equations to solve. With the sum fixed at 1
            // it is not feasible anyway; without, it is added after the loop. The constrained
            // optimum solves the problem on its own free set, so it is among the candidates, and
            // no feasible candidate can be better.
            for (int mask = 1; mask < (1 << m); ++mask) {
                // Free weights of mask by least squares (sum by a Lagrange multiplier), the
                // normal equations solved by Gaussian elimination.
                std::vector<int> freeSet;
                for (int j = 0; j < m; ++j)
                    if (mask & (1 << j))
                        freeSet.push_back(j);
                const int q = int(freeSet.size());
                const int size = q + (summed ? 1 : 0);
                // One row per free weight, one more for the multiplier if the sum is fixed, and a
                // last column for the right-hand side.
                std::vector<std::vector<double>> a(std::size_t(size), std::vector<double>(std::size_t(size + 1), 0.0));
                for (int r = 0; r < q; ++r) {
                    for (int k = 0; k < q; ++k)
                        for (int i = 0; i < n; ++i)
                            a[std::size_t(r)][std::size_t(k)] += cols[std::size_t(freeSet[std::size_t(r)])][std::size_t(i)] * cols[std::size_t(freeSet[std::size_t(k)])][std::size_t(i)];
                    for (int i = 0; i < n; ++i)
                        a[std::size_t(r)][std::size_t(size)] += cols[std::size_t(freeSet[std::size_t(r)])][std::size_t(i)] * y[std::size_t(i)];
                    if (summed)
                        a[std::size_t(r)][std::size_t(q)] = a[std::size_t(q)][std::size_t(r)] = 1.0;
                }
                if (summed)
                    a[std::size_t(q)][std::size_t(size)] = 1.0;
                for (int col = 0; col < size; ++col) {
                    // The multiplier's row starts with a zero on the diagonal, so the elimination
                    // must not count on the diagonal as it stands. Whole rows are swapped,
                    // right-hand side included, so the unknowns keep their order.
                    int piv = col;
                    for (int r = col + 1; r < size; ++r)
                        if (std::fabs(a[std::size_t(r)][std::size_t(col)]) > std::fabs(a[std::size_t(piv)][std::size_t(col)]))
                            piv = r;
                    std::swap(a[std::size_t(col)], a[std::size_t(piv)]);
                    // Clears the column above the pivot as well as below, which leaves a diagonal
                    // matrix: each unknown is then a single division, without back substitution.
                    for (int r = 0; r < size; ++r) {
                        if (r == col)
                            continue;
                        const double factor = a[std::size_t(r)][std::size_t(col)] / a[std::size_t(col)][std::size_t(col)];
                        for (int k = col; k <= size; ++k)
                            a[std::size_t(r)][std::size_t(k)] -= factor * a[std::size_t(col)][std::size_t(k)];
                    }
                }
                std::vector<double> x(std::size_t(m), 0.0);
                bool feasible = true;
                for (int r = 0; r < q; ++r) {
                    x[std::size_t(freeSet[std::size_t(r)])] = a[std::size_t(r)][std::size_t(size)] / a[std::size_t(r)][std::size_t(r)];
                    // The small slack keeps a weight that is zero up to rounding from ruling out a
                    // valid candidate. The multiplier, in row q, is not a weight and is not
                    // tested.
                    feasible = feasible && x[std::size_t(freeSet[std::size_t(r)])] >= -1e-12;
                }
                if (!feasible)
                    continue;
                double sq = 0.0;
                for (int i = 0; i < n; ++i) {
                    double d = y[std::size_t(i)];
                    for (int j = 0; j < m; ++j)
                        d -= x[std::size_t(j)] * cols[std::size_t(j)][std::size_t(i)];
                    sq += d * d;
                }
                best = std::min(best, sq);
            }
            if (!summed) {
                double sq = 0.0;
                for (double v : y)
                    sq += v * v;
                best = std::min(best, sq); // all weights zero
            }
            // Compares the minima, not the weights; the limit is relative for large sums and
            // absolute for small ones.
            QVERIFY2(std::fabs(fit.squares - best) < 1e-9 * (1 + best),
                     qPrintable(QStringLiteral("trial %1: %2 vs %3").arg(trial).arg(fit.squares, 0, 'g', 15).arg(best, 0, 'g', 15)));
        }
    }
}

void TestSpectro::valenceSigmaMatchesSpread_data()
{
    QTest::addColumn<int>("constraint");
    QTest::newRow("none") << int(LcfConstraint::None);
    QTest::newRow("sum1") << int(LcfConstraint::Sum1);
    QTest::newRow("nonneg-sum1") << int(LcfConstraint::NonNegSum1);
}

// Tests the solver alone: the stack supplies only energies and references, its maps stay zero and
// run() is not called.
void TestSpectro::valenceSigmaMatchesSpread()
{
    QFETCH(int, constraint);
    // 1000 noise draws (σ 1 % of the step) of one normalised spectrum over the references'
    // normalised columns near the edge: the reported σ against the spread of the valences.
    Stack st(1, 1, 3);
    std::vector<double> fitE;
    for (double e : st.energies)
        if (e >= 7100 && e <= 7150)
            fitE.push_back(e);
    std::vector<std::vector<double>> cols;
    for (const auto& r : st.refs) {
        std::vector<double> c;
        for (double e : fitE)
            c.push_back(r->valueAt(MuByEdgeJump, e));
        cols.push_back(c);
    }
    const ConstrainedLcf lcf(cols, Valences, false, LcfConstraint(constraint));
    QVERIFY(lcf.isValid());
    const std::vector<double> f = {0.3, 0.45, 0.25};
    std::mt19937_64 rng(3);
    std::normal_distribution<double> noise(0.0, 0.01);
    const int n = 1000;
    double sum = 0.0;
    double squares = 0.0;
    double sigmas = 0.0;
    std::vector<double> y(fitE.size());
    ConstrainedLcf::Fit fit;
    for (int draw = 0; draw < n; ++draw) {
        for (std::size_t k = 0; k < fitE.size(); ++k)
            y[k] = f[0] * cols[0][k] + f[1] * cols[1][k] + f[2] * cols[2][k] + noise(rng);
        // Noise is only in y, the columns are exact, so the spread of the valences comes from the
        // fit's response to the noise alone.
        lcf.solve(y.data(), fit);
        sum += fit.valence;
        squares += fit.valence * fit.valence;
        sigmas += fit.valenceSigma;
    }
    const double mean = sum / n;
    // The sample standard deviation, with n - 1. From 1000 draws it is itself uncertain by about 1
    // / √2000 = 2.2 %, well inside the 15 % allowed below.
    const double spread = std::sqrt((squares - n * mean * mean) / (n - 1));
    const double reported = sigmas / n;
    QVERIFY2(std::fabs(reported / spread - 1) < 0.15,
             qPrintable(QStringLiteral("reported %1, spread %2").arg(reported).arg(spread)));
    // The expected mean is 0.6 + 1.35 + 1.0 = 2.95; a σ that matches the spread would not show a
    // biased valence.
    QVERIFY(std::fabs(mean - (0.3 * 2 + 0.45 * 3 + 0.25 * 4)) < 0.01);
}

void TestSpectro::mapValenceSigmaMatchesSpread_data()
{
    QTest::addColumn<int>("constraint");
    QTest::addColumn<bool>("constant");
    QTest::newRow("none") << int(LcfConstraint::None) << false;
    QTest::newRow("sum1") << int(LcfConstraint::Sum1) << false;
    QTest::newRow("nonneg-sum1, constant") << int(LcfConstraint::NonNegSum1) << true;
}

// Unlike the solver's test above, the noise here also disturbs each pixel's background and edge
// jump, which shifts all its normalised values together. The reported σ has to cover that share as
// well to match the spread.
void TestSpectro::mapValenceSigmaMatchesSpread()
{
    QFETCH(int, constraint);
    QFETCH(bool, constant);
    // 1000 noise draws (σ 1 % of the edge step at every energy) of one pixel, one per pixel of
    // the map, through the whole map: normalisation and fit.
    const int w = 40;
    const int h = 25;
    Stack st(w, h, 2);
    st.in.spectro.constraint = LcfConstraint(constraint);
    st.in.spectro.constant = constant;
    st.in.spectro.fitFrom = 7090;
    st.in.spectro.fitTo = 7200;
    std::mt19937_64 rng(3);
    std::normal_distribution<double> noise(0.0, 1.0);
    const std::vector<double> f = {0.35, 0.65};
    const double t = 0.8;
    for (int p = 0; p < w * h; ++p) {
        std::vector<double> mu;
        for (double e : st.energies)
            mu.push_back(0.3 + 5e-4 * (e - 7000) + t * mixture(f, e, shapes()) +
                         0.01 * t * noise(rng));
        st.set(p, mu);
    }
    ResultMap r;
    QVERIFY(st.run(r));
    double sum = 0.0;
    double squares = 0.0;
    double sigmas = 0.0;
    for (int p = 0; p < w * h; ++p) {
        sum += r.value(p, NeqValence);
        squares += r.value(p, NeqValence) * r.value(p, NeqValence);
        sigmas += r.value(p, ResultMap::ValenceSigmaMap);
    }
    const int n = w * h;
    const double mean = sum / n;
    const double spread = std::sqrt((squares - n * mean * mean) / (n - 1));
    const double reported = sigmas / n;
    QVERIFY2(std::fabs(reported / spread - 1) < 0.15,
             qPrintable(QStringLiteral("reported %1, spread %2").arg(reported).arg(spread)));
}

void TestSpectro::fitShift()
{
    // References 0.7 eV above the stack; noise 1 % of the edge step.
    const int w = 16;
    const int h = 16;
    Stack st(w, h, 2, 0.7);
    st.in.spectro.constraint = LcfConstraint::NonNegSum1;
    std::mt19937_64 rng(9);
    std::normal_distribution<double> noise(0.0, 1.0);
    std::vector<double> truth(std::size_t(w * h));
    for (int p = 0; p < w * h; ++p) {
        // Runs from 0 in the first column to 1 in the last, so the true valence rises from 2 to 3
        // across the map and the shift is fitted on a varied mixture.
        const double a = double(p % w) / (w - 1);
        truth[std::size_t(p)] = 2 * (1 - a) + 3 * a;
        const double t = 0.3 + 0.005 * p;
        std::vector<double> mu;
        for (double e : st.energies)
            mu.push_back(0.2 + t * mixture({1 - a, a}, e, shapes()) + 0.01 * t * noise(rng));
        st.set(p, mu);
    }
    const Analysis analysis(st.in);
    const SpectroAnalysis::Shift s = SpectroAnalysis(analysis).fitShift();
    QVERIFY(s.found);
    QVERIFY2(std::fabs(s.shift - 0.7) < 0.05, qPrintable(QString::number(s.shift)));
    QVERIFY(s.sigma > 0 && s.sigma < 0.05);
    // The maps' input points at these same objects, so the next run() sees the shift without a new
    // stack. Adding the found value, about +0.7, must cancel the offset the references were built
    // with.
    for (auto& r : st.refs)
        r->energyShift += s.shift;
    ResultMap r;
    QVERIFY(st.run(r));
    double bias = 0.0;
    // Signed errors, so that noise averages out over the 256 pixels. The clipping at the pure ends
    // pushes the valence up in the first column and down in the last, which largely cancels too.
    for (int p = 0; p < w * h; ++p)
        bias += r.value(p, NeqValence) - truth[std::size_t(p)];
    bias /= w * h;
    QVERIFY2(std::fabs(bias) < 0.02, qPrintable(QString::number(bias)));
}

void TestSpectro::regionFit()
{
    // The mean of noise-free mixtures over Victoreen backgrounds is such a spectrum itself: the
    // LCF map's fit of a region's mean gives it back at every energy, fitted or not.
    Stack st(4, 3, 3);
    st.in.spectro.constraint = LcfConstraint::NonNegSum1;
    st.in.spectro.fitFrom = 7110;
    st.in.spectro.fitTo = 7140;
    std::mt19937_64 rng(2);
    for (int p = 0; p < 12; ++p) {
        const std::vector<double> f = randomFractions(rng, 3);
        std::vector<double> mu;
        for (double e : st.energies)
            mu.push_back(victoreen(0.4 + 0.01 * p, 1e-3, -2e-4, e) +
                         (0.5 + 0.1 * p) * mixture(f, e, shapes()));
        st.set(p, mu);
    }
    ResultMap r;
    QVERIFY(st.run(r));
    // Needs the result of a finished run on the same input. The region's last column and row count
    // as inside: 0 to 3 by 0 to 2 is the whole map, 4 × 3 = 12 pixels.
    const RegionSpectrum region = Analysis(st.in).regionSpectrum(r, PixelRegion{0, 0, 3, 2});
    QCOMPARE(region.pixels, std::int64_t(12));
    // Checked before the loop below indexes fitted by energy.
    QCOMPARE(region.fitted.size(), st.energies.size());
    for (std::size_t k = 0; k < st.energies.size(); ++k) {
        double mean = 0.0;
        for (int p = 0; p < 12; ++p)
            mean += st.maps[k]->mu[std::size_t(p)] / 12;
        QVERIFY(std::fabs(region.mean[k] - mean) < 1e-12);
        // Only 7110 to 7140 eV is fitted, but the comparison runs over the whole stack, so a wrong
        // background or edge jump would show outside the window.
        QVERIFY2(std::fabs(region.fitted[k] - mean) < 1e-9,
                 qPrintable(QStringLiteral("%1 eV: %2 vs %3").arg(st.energies[k]).arg(region.fitted[k]).arg(mean)));
    }
}

void TestSpectro::whiteLine()
{
    // White lines at random energies, 0.25 eV sampling, noise 0.9 % of the edge step and a white
    // line 50 times that above the step.
    const std::vector<double> e = grid();
    const SpectrumFeatures features(e, 7110, 7140, PreEnd, PostStart);
    std::mt19937_64 rng(21);
    std::uniform_real_distribution<double> centre(7123, 7129);
    std::normal_distribution<double> noise(0.0, 0.009);
    double squares = 0.0;
    double sum = 0.0;
    const int n = 2000;
    for (int p = 0; p < n; ++p) {
        const Shape s{7120, centre(rng), 0.45};
        std::vector<double> clean;
        std::vector<double> noisy;
        for (double v : e) {
            clean.push_back(s.at(v));
            noisy.push_back(clean.back() + noise(rng));
        }
        double sigma = 0.0;
        // The noisy results are measured against this noise-free estimate, so the method's own
        // small bias does not enter the RMS; the dense search below limits that bias separately.
        const double reference = features.whiteLine(clean.data(), sigma);
        // The noise-free peak is the function's maximum to within the quadratic's bias: the
        // maximum by a dense search.
        double top = 7110;
        // The maximum is searched because it is not the line's centre: where the step still rises,
        // it pulls the peak up. For a centre at 7123 eV the peak lies about 0.27 eV higher.
        for (double v = 7110; v <= 7140; v += 1e-3)
            if (s.at(v) > s.at(top))
                top = v;
        QVERIFY2(std::fabs(reference - top) < 0.1, qPrintable(QString::number(reference - top)));
        const double found = features.whiteLine(noisy.data(), sigma);
        QVERIFY(sigma > 0);
        squares += (found - reference) * (found - reference);
        sum += found - reference;
    }
    const double rms = std::sqrt(squares / n);
    const double bias = sum / n;
    // Picking the highest sample would not be enough: on a 0.25 eV grid the nearest sample can be
    // 0.125 eV away even without noise.
    QVERIFY2(rms < 0.1, qPrintable(QString::number(rms)));
    QVERIFY2(std::fabs(bias) < 0.03, qPrintable(QString::number(bias)));
}

void TestSpectro::edgePosition()
{
    // Without a white line the largest slope of the step is at its centre.
    const std::vector<double> e = grid();
    const SpectrumFeatures features(e, 7110, 7140, PreEnd, PostStart);
    // One edge lies on a grid point and two between points. The sample nearest to 7120.1 is 0.1 eV
    // off, five times the limit, so the position must be interpolated.
    for (double edge : {7115.0, 7120.1, 7127.37}) {
        // With height 0 the white line's position has no effect; the slope is then a Gaussian
        // centred on the edge.
        const Shape s{edge, edge, 0.0};
        std::vector<double> y;
        for (double v : e)
            y.push_back(s.at(v));
        QVERIFY2(std::fabs(features.edgePosition(y.data()) - edge) < 0.02,
                 qPrintable(QString::number(features.edgePosition(y.data()) - edge)));
    }
}

// Runs the slots under a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestSpectro)
#include "tst_spectro.moc"
