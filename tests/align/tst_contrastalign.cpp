// Registration across an absorption edge, where the contrast of the sample inverts: the
// pairwise mode finds the drift of every map with structure, gives maps without structure no
// shift found in noise, and its aligned stack fits valences at the grains' edges as well as a
// stack that never drifted. The valence fit is a plain per-pixel least-squares fit written
// here: the two reference spectra plus a linear background.
#include "align/pairwiseregistration.h"
#include "align/stackalign.h"

#include "invertingstack.h"
#include "leastsquares.h"

#include <QList>
#include <QPointF>
#include <QtTest>

#include <array>
#include <cmath>
#include <random>
#include <vector>

Q_DECLARE_METATYPE(AlignMode)

namespace {

using Maps = std::vector<std::vector<double>>;
using Drifts = std::vector<std::array<double, 2>>;
constexpr double doubtful = 0.5; // the program's doubtful correlation peak
constexpr double tolerance = 0.15; // px, the acceptance for maps with structure
constexpr double structureNeeded = 10.0;

AlignOptions optionsFor(AlignMode mode)
{
    AlignOptions o;
    o.mode = mode;
    o.reference = inverting::ReferenceMap;
    o.energies = inverting::Energies;
    o.doubtfulPeak = doubtful;
    o.resampling = AlignResampling::Cubic;
    return o;
}

// The shift that brings map k onto the reference: minus its drift relative to the reference's.
std::array<double, 2> truth(const Drifts& drifts, std::size_t k)
{
    const auto& r = drifts[inverting::ReferenceMap];
    return {-(drifts[k][0] - r[0]), -(drifts[k][1] - r[1])};
}

constexpr std::size_t unknowns = 4;

// The valence of every pixel of a width x height stack: per pixel least squares of n2, n3, 1
// and E.
std::vector<double> fitValence(const Maps& maps, int width, int height)
{
    const std::vector<double>& e = inverting::Energies;
    std::vector<std::array<double, unknowns>> rows(e.size());
    for (std::size_t i = 0; i < e.size(); ++i)
        rows[i] = {inverting::n2(e[i]), inverting::n3(e[i]), 1.0, (e[i] - 7100.0) / 100.0};
    const std::vector<std::array<double, unknowns>> solve = leastsquares::fitMatrix(rows);
    std::vector<double> v(std::size_t(width) * std::size_t(height));
    for (std::size_t px = 0; px < v.size(); ++px) {
        double a2 = 0.0;
        double a3 = 0.0;
        for (std::size_t i = 0; i < e.size(); ++i) {
            a2 += solve[i][0] * maps[i][px];
            a3 += solve[i][1] * maps[i][px];
        }
        // The grains hold half the iron: amounts a2 = 0.5 g, a3 = 1 − g.
        v[px] = (2.0 * a2 + 3.0 * a3) / (a2 + a3);
    }
    return v;
}

// RMS valence error over the pixels of crop where a grain's edge is (share between 2 % and
// 98 %), pixel (i, j) at sample point (crop.x + i − rx, crop.y + j − ry).
double edgeRms(const std::vector<double>& valence, const AlignCrop& crop, double rx, double ry)
{
    double squares = 0.0;
    int count = 0;
    for (int j = 0; j < crop.height; ++j) {
        for (int i = 0; i < crop.width; ++i) {
            const double x = crop.x + i - rx;
            const double y = crop.y + j - ry;
            const double g = inverting::grains(x, y);
            if (g < 0.02 || g > 0.98)
                continue;
            const double d =
                valence[std::size_t(j) * std::size_t(crop.width) + i] - inverting::valence(x, y);
            squares += d * d;
            ++count;
        }
    }
    return count > 0 ? std::sqrt(squares / count) : NAN;
}

std::vector<AlignMap> viewsOf(const Maps& maps)
{
    return synthetic::views(maps, inverting::MapSize, inverting::MapSize);
}

} // namespace

class TestContrastAlign : public QObject
{
    Q_OBJECT

private slots:
    void shiftsAcrossTheEdge_data();
    void shiftsAcrossTheEdge();
    void valenceAtTheGrainsEdges();
    void noiseGetsNoShift_data();
    void noiseGetsNoShift();
    void pairsSolvedTogether_data();
    void pairsSolvedTogether();
};

void TestContrastAlign::shiftsAcrossTheEdge_data()
{
    QTest::addColumn<AlignMode>("mode");
    QTest::addColumn<bool>("withinTolerance");
    QTest::newRow("pairwise") << AlignMode::Pairwise << true;
    QTest::newRow("reference") << AlignMode::Reference << false;
}

void TestContrastAlign::shiftsAcrossTheEdge()
{
    QFETCH(AlignMode, mode);
    QFETCH(bool, withinTolerance);
    const Maps maps = inverting::stack(inverting::Drifts, inverting::Noise, 29);
    const AlignResult r = StackAlign::registerMaps(viewsOf(maps), optionsFor(mode));
    QVERIFY2(r.ok, qPrintable(r.message));
    double worst = 0.0;
    QString report;
    for (std::size_t k = 0; k < maps.size(); ++k) {
        const std::array<double, 2> t = truth(inverting::Drifts, k);
        const double error = std::hypot(r.shifts[k].dx - t[0], r.shifts[k].dy - t[1]);
        const double structure = inverting::structure(inverting::Energies[k], inverting::Noise);
        report += QStringLiteral("%1 eV: structure %2, error %3 px, peak %4%5\n")
                      .arg(inverting::Energies[k])
                      .arg(structure, 0, 'f', 1)
                      .arg(error, 0, 'f', 3)
                      .arg(r.peaks[k], 0, 'f', 2)
                      .arg(r.interpolated[k] ? QStringLiteral(" (interpolated)") : QString());
        if (structure >= structureNeeded)
            worst = std::max(worst, error);
    }
    qInfo().noquote() << report;
    // The reference mode's bias is what the fixture shows; the pairwise mode mends it.
    QVERIFY2((worst <= tolerance) == withinTolerance, qPrintable(report));
}

void TestContrastAlign::valenceAtTheGrainsEdges()
{
    const Maps still = inverting::stack(Drifts(inverting::Drifts.size(),
                                               inverting::Drifts[inverting::ReferenceMap]),
                                        inverting::Noise, 7);
    const Maps drifting = inverting::stack(inverting::Drifts, inverting::Noise, 7);
    const AlignResult aligned =
        StackAlign::alignMaps(viewsOf(drifting), optionsFor(AlignMode::Pairwise));
    QVERIFY2(aligned.ok, qPrintable(aligned.message));
    const auto& r = inverting::Drifts[inverting::ReferenceMap];
    const double alignedRms = edgeRms(fitValence(aligned.maps, aligned.crop.width,
                                                 aligned.crop.height),
                                      aligned.crop, r[0], r[1]);
    // The stack that never drifted, over the same pixels.
    Maps cropped;
    for (const std::vector<double>& m : still) {
        std::vector<double> c;
        for (int j = 0; j < aligned.crop.height; ++j) {
            const auto from = m.begin() + (aligned.crop.y + j) * inverting::MapSize + aligned.crop.x;
            c.insert(c.end(), from, from + aligned.crop.width);
        }
        cropped.push_back(std::move(c));
    }
    const double stillRms = edgeRms(fitValence(cropped, aligned.crop.width, aligned.crop.height),
                                    aligned.crop, r[0], r[1]);
    qInfo("valence RMS at the grains' edges: never drifted %.4f, aligned %.4f (%.2f x)", stillRms,
          alignedRms, alignedRms / stillRms);
    QVERIFY2(alignedRms <= 1.5 * stillRms,
             qPrintable(QStringLiteral("%1 against %2").arg(alignedRms).arg(stillRms)));
}

void TestContrastAlign::noiseGetsNoShift_data()
{
    QTest::addColumn<AlignMode>("mode");
    QTest::newRow("pairwise") << AlignMode::Pairwise;
    QTest::newRow("reference") << AlignMode::Reference;
}

void TestContrastAlign::noiseGetsNoShift()
{
    QFETCH(AlignMode, mode);
    std::mt19937_64 rng(42);
    std::normal_distribution<double> gauss(1.0, 0.01);
    Maps maps(inverting::Energies.size(),
              std::vector<double>(std::size_t(inverting::MapSize) * inverting::MapSize));
    for (std::vector<double>& m : maps) {
        for (double& v : m)
            v = gauss(rng);
    }
    const AlignResult r = StackAlign::registerMaps(viewsOf(maps), optionsFor(mode));
    QVERIFY2(r.ok, qPrintable(r.message));
    for (std::size_t k = 0; k < maps.size(); ++k) {
        QVERIFY2(std::hypot(r.shifts[k].dx, r.shifts[k].dy) <= 0.2,
                 qPrintable(QStringLiteral("map %1: %2, %3 (peak %4)")
                                .arg(k)
                                .arg(r.shifts[k].dx)
                                .arg(r.shifts[k].dy)
                                .arg(r.peaks[k])));
        // Said: none of them measured (the reference is where the others are measured from).
        QVERIFY(r.interpolated[k] || int(k) == inverting::ReferenceMap);
    }
}

void TestContrastAlign::pairsSolvedTogether_data()
{
    // Four maps at 7100, 7110, 7130 and 7160 eV, the last the reference; pairs of neighbours up
    // to two apart, measured exactly but for the changes of a row.
    QTest::addColumn<QList<int>>("structureless"); // maps whose pairs all peak at 0.2
    QTest::addColumn<int>("badPair");              // pair measured 1.5 px off in x; -1: none
    QTest::addColumn<QList<QPointF>>("expected");
    const QList<QPointF> truth = {{1, 2}, {-0.5, 0.3}, {2, -1}, {0, 0}};
    QTest::newRow("all sound") << QList<int>{} << -1 << truth;
    // Pair (1, 2), in the loops with map 0 and with map 3: its residual is twice theirs.
    QTest::newRow("bad pair dropped") << QList<int>{} << 2 << truth;
    // Map 1 is a third of the way from map 0 to map 2 in energy.
    QTest::newRow("between neighbours")
        << QList<int>{1} << -1
        << QList<QPointF>{{1, 2}, {1 + (2 - 1) / 3.0, 2 + (-1 - 2) / 3.0}, {2, -1}, {0, 0}};
    QTest::newRow("at the low end") << QList<int>{0} << -1
                                    << QList<QPointF>{{-0.5, 0.3}, {-0.5, 0.3}, {2, -1}, {0, 0}};
    // The reference without structure: the others measured, all relative to its interpolated
    // shift (the nearest one's, map 2).
    QTest::newRow("reference without structure")
        << QList<int>{3} << -1 << QList<QPointF>{{-1, 3}, {-2.5, 1.3}, {0, 0}, {0, 0}};
    QTest::newRow("nothing to register")
        << QList<int>{0, 1, 2, 3} << -1 << QList<QPointF>{{0, 0}, {0, 0}, {0, 0}, {0, 0}};
}

void TestContrastAlign::pairsSolvedTogether()
{
    QFETCH(QList<int>, structureless);
    QFETCH(int, badPair);
    QFETCH(QList<QPointF>, expected);
    const QList<QPointF> truth = {{1, 2}, {-0.5, 0.3}, {2, -1}, {0, 0}};
    const std::vector<double> energies = {7100, 7110, 7130, 7160};
    std::vector<AlignPair> pairs;
    for (int a = 0; a < 4; ++a) {
        for (int b = a + 1; b < 4 && b <= a + 2; ++b) {
            AlignPair p{a, b, {truth[b].x() - truth[a].x(), truth[b].y() - truth[a].y()}, 0.9};
            if (structureless.contains(a) || structureless.contains(b))
                p.peak = 0.2;
            if (int(pairs.size()) == badPair)
                p.shift.dx += 1.5;
            pairs.push_back(p);
        }
    }
    const PairwiseRegistration::Solution s =
        PairwiseRegistration::solve(4, pairs, 3, energies, doubtful);
    for (int k = 0; k < 4; ++k) {
        QVERIFY2(std::abs(s.shifts[std::size_t(k)].dx - expected[k].x()) < 1e-9 &&
                     std::abs(s.shifts[std::size_t(k)].dy - expected[k].y()) < 1e-9,
                 qPrintable(QStringLiteral("map %1: %2, %3")
                                .arg(k)
                                .arg(s.shifts[std::size_t(k)].dx)
                                .arg(s.shifts[std::size_t(k)].dy)));
        QCOMPARE(bool(s.interpolated[std::size_t(k)]), structureless.contains(k));
        // Interpolated maps have no residual; measured ones fit their kept pairs exactly.
        if (structureless.contains(k))
            QVERIFY(std::isnan(s.residuals[std::size_t(k)]));
        else
            QVERIFY(s.residuals[std::size_t(k)] < 1e-9);
    }
    for (std::size_t p = 0; p < pairs.size(); ++p)
        QCOMPARE(bool(s.kept[p]), int(p) != badPair && pairs[p].peak >= doubtful);
}

QTEST_GUILESS_MAIN(TestContrastAlign)
#include "tst_contrastalign.moc"
