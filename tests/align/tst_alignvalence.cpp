// Why a stack is aligned before fitting: a two-phase sample whose maps drift between energies
// gives false valences at every grain edge; registered and aligned, the fit is as good as on
// maps that never drifted. The fit is a plain per-pixel least-squares fit written here: two
// reference spectra plus a linear background.
#include "align/stackalign.h"

#include "leastsquares.h"
#include "syntheticmaps.h"

#include <QPointF>
#include <QtTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr int mapSize = 128;
constexpr int unknowns = 4; // amounts of the two references, background offset and slope
constexpr double valenceA = 2.0;
constexpr double valenceB = 3.0;
constexpr double noise = 0.01; // absorbance units, on every map pixel
const std::vector<double> energies{8313, 8340, 8346, 8351, 8360, 8400};
constexpr int referenceMap = 5; // the highest energy
// Drift of the sample's features in each map, px; the reference map's is zero.
const std::vector<QPointF> drift{{2.4, -1.3},  {-1.7, 3.1}, {3.6, 0.8},
                                 {-0.6, -2.7}, {5.2, 1.9},  {0, 0}};

// Normalised reference spectra: an edge and a white line, valence B's 5 eV higher.
double spectrum(double valence, double e)
{
    const double e0 = valence == valenceA ? 8345.0 : 8350.0;
    const double line = (e - e0 - 4.0) / 3.0;
    return 0.5 + std::atan((e - e0) / 2.0) / pi + 0.6 * std::exp(-0.5 * line * line);
}

// Grains of two phases in a thin film of phase A; edges blurred by 0.4 px only.
struct Grain
{
    double cx, cy, rx, ry;
    bool phaseB;
};
const Grain grains[] = {
    {24, 30, 11, 8, true},  {62, 22, 7, 12, false}, {98, 34, 14, 10, true},
    {30, 78, 9, 9, false},  {70, 70, 16, 11, true}, {108, 88, 8, 13, false},
    {46, 108, 12, 7, true}, {88, 112, 6, 6, true},  {16, 110, 5, 9, false},
};
constexpr double edgeBlur = 0.4;

struct Amounts
{
    double a = 0.0;      // phase A (valence 2)
    double b = 0.0;      // phase B (valence 3)
    double matrix = 0.0; // what else absorbs: the background
};

Amounts amountsAt(double x, double y)
{
    double inA = 0.0;
    double inB = 0.0;
    for (const Grain& g : grains) {
        const double r = std::hypot((x - g.cx) / g.rx, (y - g.cy) / g.ry);
        // Distance to the edge in px, near enough for an ellipse this round.
        const double inside = synthetic::step((1.0 - r) * std::min(g.rx, g.ry), edgeBlur);
        (g.phaseB ? inB : inA) += inside;
    }
    const double film = 0.3 * (1.0 - inB);
    return Amounts{film + 0.9 * inA, 1.0 * inB, 0.5 + 0.4 * (inA + inB)};
}

double absorbance(const Amounts& s, double e)
{
    return s.a * spectrum(valenceA, e) + s.b * spectrum(valenceB, e) +
           s.matrix * (1.2 - 0.004 * (e - 8300.0));
}

using Maps = std::vector<std::vector<double>>;

// The stack as measured, each map with its own drift (zero: the sample that never drifted).
Maps measure(bool drifting, std::mt19937_64& rng)
{
    std::normal_distribution<double> gauss(0.0, noise);
    Maps maps(energies.size(), std::vector<double>(std::size_t(mapSize) * mapSize));
    for (std::size_t k = 0; k < energies.size(); ++k) {
        const QPointF t = drifting ? drift[k] : QPointF();
        for (int y = 0; y < mapSize; ++y) {
            for (int x = 0; x < mapSize; ++x) {
                const Amounts s = amountsAt(x - t.x(), y - t.y());
                maps[k][std::size_t(y) * mapSize + x] = absorbance(s, energies[k]) + gauss(rng);
            }
        }
    }
    return maps;
}

// The least-squares fit as one 4 x n matrix: (A^T A)^-1 A^T.
std::vector<std::array<double, unknowns>> fitMatrix()
{
    std::vector<std::array<double, unknowns>> a(energies.size());
    for (std::size_t i = 0; i < energies.size(); ++i) {
        a[i] = {spectrum(valenceA, energies[i]), spectrum(valenceB, energies[i]), 1.0,
                (energies[i] - 8350.0) / 100.0};
    }
    return leastsquares::fitMatrix(a);
}

double valenceOf(double a, double b)
{
    return (valenceA * a + valenceB * b) / (a + b);
}

// Valence of every pixel of a width x height stack.
std::vector<double> fitValence(const Maps& maps, int width, int height)
{
    const auto solve = fitMatrix();
    std::vector<double> valence(std::size_t(width) * height);
    for (std::size_t p = 0; p < valence.size(); ++p) {
        double a = 0.0;
        double b = 0.0;
        for (std::size_t i = 0; i < maps.size(); ++i) {
            a += solve[i][0] * maps[i][p];
            b += solve[i][1] * maps[i][p];
        }
        valence[p] = valenceOf(a, b);
    }
    return valence;
}

Maps cropped(const Maps& maps, const AlignCrop& c)
{
    Maps out;
    for (const std::vector<double>& m : maps) {
        std::vector<double> part;
        for (int y = c.y; y < c.y + c.height; ++y) {
            for (int x = c.x; x < c.x + c.width; ++x)
                part.push_back(m[std::size_t(y) * mapSize + x]);
        }
        out.push_back(part);
    }
    return out;
}

// Fitted valences are clipped to 1 … 4 first: where the fit finds almost no absorber its
// valence is a ratio of two small numbers, and a few such pixels would swamp the RMS.
constexpr double lowestValence = 1.0;
constexpr double highestValence = 4.0;
constexpr double farOff = 0.2; // about four times the noise of the never-drifted fit

struct Errors
{
    double all = 0.0;         // RMS valence error over the common area
    double edges = 0.0;       // the same over pixels within 2 px of a grain edge
    double farOffShare = 0.0; // share of the pixels off by more than farOff
};

Errors errorsOf(const std::vector<double>& valence, const AlignCrop& c)
{
    double sumAll = 0.0;
    double sumEdges = 0.0;
    int edgePixels = 0;
    int far = 0;
    for (int j = 0; j < c.height; ++j) {
        for (int i = 0; i < c.width; ++i) {
            const double x = c.x + i;
            const double y = c.y + j;
            const Amounts s = amountsAt(x, y);
            const double fitted =
                std::clamp(valence[std::size_t(j) * c.width + i], lowestValence, highestValence);
            const double d = fitted - valenceOf(s.a, s.b);
            sumAll += d * d;
            far += std::abs(d) > farOff ? 1 : 0;
            // Near an edge the amounts change within 2 px.
            bool edge = false;
            for (const QPointF& step :
                 {QPointF(2, 0), QPointF(-2, 0), QPointF(0, 2), QPointF(0, -2)}) {
                const Amounts n = amountsAt(x + step.x(), y + step.y());
                edge = edge || std::abs(n.a - s.a) + std::abs(n.b - s.b) > 0.05;
            }
            if (edge) {
                sumEdges += d * d;
                ++edgePixels;
            }
        }
    }
    const double pixels = double(c.width) * c.height;
    Errors e;
    e.all = std::sqrt(sumAll / pixels);
    e.edges = edgePixels > 0 ? std::sqrt(sumEdges / edgePixels) : 0.0;
    e.farOffShare = far / pixels;
    return e;
}

} // namespace

class TestAlignValence : public QObject
{
    Q_OBJECT

private slots:
    void alignedFitMatchesTheUndriftedOne();
};

void TestAlignValence::alignedFitMatchesTheUndriftedOne()
{
    std::mt19937_64 rng(31);
    const Maps still = measure(false, rng);
    const Maps drifted = measure(true, rng);

    AlignOptions options;
    options.reference = referenceMap;
    const AlignResult aligned =
        StackAlign::alignMaps(synthetic::views(drifted, mapSize, mapSize), options);
    QVERIFY2(aligned.ok, qPrintable(aligned.message));
    for (std::size_t k = 0; k < drift.size(); ++k) {
        QVERIFY(std::abs(aligned.shifts[k].dx + drift[k].x()) <= 0.1);
        QVERIFY(std::abs(aligned.shifts[k].dy + drift[k].y()) <= 0.1);
    }
    const AlignCrop& area = aligned.crop;

    const Errors truth = errorsOf(fitValence(cropped(still, area), area.width, area.height), area);
    const Errors unaligned =
        errorsOf(fitValence(cropped(drifted, area), area.width, area.height), area);
    const Errors fixed = errorsOf(fitValence(aligned.maps, area.width, area.height), area);
    qInfo("common area %d x %d at (%d, %d)", area.width, area.height, area.x, area.y);
    qInfo("valence error: RMS over the area / RMS at grain edges / pixels off by > %.1f", farOff);
    const auto line = [](const char* what, const Errors& e) {
        qInfo("  %-22s %.4f / %.4f / %.2f %%", what, e.all, e.edges, 100.0 * e.farOffShare);
    };
    line("never drifted", truth);
    line("drifted, aligned", fixed);
    line("drifted, not aligned", unaligned);

    // Aligned: within the noise of the maps that never drifted. Bilinear resampling averages
    // the noise a little (lower RMS over the area) and rounds the sharpest edges (a little
    // higher at the edges).
    QVERIFY(fixed.all <= 1.1 * truth.all);
    QVERIFY(fixed.edges <= 1.6 * truth.edges);
    QVERIFY(fixed.farOffShare <= 0.005);
    // Not aligned: every grain edge is off.
    QVERIFY(unaligned.edges >= 5.0 * truth.edges);
    QVERIFY(unaligned.farOffShare >= 0.1);
}

QTEST_GUILESS_MAIN(TestAlignValence)
#include "tst_alignvalence.moc"
