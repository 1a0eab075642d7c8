// The analysis core on its own, without any widget: a snapshot in, messages and results out.
#include "calc/analysis.h"
#include "calc/histogramcounts.h"
#include "calc/neqfit.h"
#include "calc/resultfile.h"
#include "calc/resultmap.h"
#include "data/a2ddata.h"
#include "data/amute.h"

#include <QTextStream>
#include <QtTest>

#include <cmath>
#include <functional>
#include <vector>

namespace {

const double Energies[] = {8313, 8381, 8390, 8404.5, 8460, 8475};
const int W = 5;
const int H = 3;

// A normalised step of height jump at 8350 eV over a linear pre-edge, on a 5 eV grid; the
// shape of the rise differs with k.
void makeSpectrum(AMutE& s, double jump, int k)
{
    s.points.clear();
    for (double e = 8200; e <= 8600; e += 5) {
        MuPoint p;
        p.energy = e;
        const double r = std::clamp((e - 8300) / 150, 0.0, 1.0);
        p.mu = 0.1 + jump * (k == 0 ? r : std::sqrt(r));
        s.points.append(p);
    }
    s.valid = true;
    s.preEdgeEnd = 8300;
    s.edgeEnergy = 8350;
    s.postEdgeStart = 8450;
    s.fitBackground();
}

// A map of absorbances mu(x, y), stored as absorbances (i0 = 0).
void makeMap(A2DData& m, const std::function<double(int, int)>& mu)
{
    m.clear();
    m.width = W;
    m.height = H;
    m.headerLines = {QStringLiteral("# made")};
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x)
            m.points.append(MapPoint{double(x), double(y), mu(x, y), 0.0, {}});
    }
}

struct Case
{
    Case()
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
        for (int i = 0; i < 6; ++i) {
            const double r0 = refs[0].valueAt(MuSubPre, Energies[i]);
            const double r1 = refs[1].valueAt(MuSubPre, Energies[i]);
            makeMap(maps[i], [=](int x, int y) {
                return (0.2 + 0.1 * x) * r0 + (0.5 + 0.05 * y) * r1 + 0.01 + 1e-5 * Energies[i];
            });
            PointInput p;
            p.used = true;
            p.loaded = true;
            p.energy = Energies[i];
            p.refMu = {0.0, 0.0};
            p.map = &maps[i];
            input.points.push_back(p);
        }
        input.nonEquivalent = true;
        input.valenceHistogram = {1.5, 3.5, 21, true};
        input.thicknessHistogram = {-0.5, 2.5, 31, true};
        histograms.valence = &valence;
        histograms.thickness = &thickness;
        for (HistogramCounts& h : refCounts)
            histograms.refRatio.push_back(&h);
    }

    MapOutcome calcMap() { return Analysis(input).calcMap(result, histograms, key); }

    AMutE refs[2];
    A2DData maps[6];
    AnalysisInput input;
    ResultMap result;
    HistogramCounts valence;
    HistogramCounts thickness;
    HistogramCounts refCounts[2];
    MapHistograms histograms;
    QByteArray key;
};

int total(const HistogramCounts& h)
{
    int n = h.below + h.above;
    for (int c : h.counts)
        n += c;
    return n;
}

} // namespace

class TestAnalysis : public QObject
{
    Q_OBJECT

private slots:
    void neqMapMatchesDirectFit();
    void reusedWhileInputsStay();
    void computedAgainWhenAnInputChanges_data();
    void computedAgainWhenAnInputChanges();
    void refusalLeavesResults();
    void resultFileLayouts();
};

void TestAnalysis::neqMapMatchesDirectFit()
{
    Case c;
    const MapOutcome out = c.calcMap();
    QCOMPARE(out.status, MapOutcome::Computed);
    QVERIFY(out.nonEquivalent);
    QCOMPARE(out.messages, QStringList());
    QVERIFY(c.result.valid);
    QCOMPARE(c.result.pixelCount(), qint64(W * H));
    QCOMPARE(c.result.headerLines, QStringList{"# made"});
    QCOMPARE(total(c.valence), W * H);
    QCOMPARE(total(c.refCounts[1]), W * H);

    // Each pixel is the fit of its own absorbances, done here from the references directly.
    std::vector<std::vector<double>> columns(2);
    std::vector<double> energies(std::begin(Energies), std::end(Energies));
    for (int r = 0; r < 2; ++r) {
        for (double e : energies)
            columns[r].push_back(c.refs[r].valueAt(MuSubPre, e));
    }
    const double j0 = c.refs[0].edgeJump();
    const double j1 = c.refs[1].edgeJump();
    for (int i : {0, 7, W * H - 1}) {
        std::vector<double> t;
        for (const A2DData& m : c.maps)
            t.push_back(m.muT(i));
        std::optional<NeqFit> fit = solveNeq(NeqBackground::Linear, t, columns, energies,
                                             {j0 / (j0 + j1), j1 / (j0 + j1)});
        QVERIFY(fit);
        QVERIFY(completeNeqResult(*fit, j0 + j1, {2, 3}));
        for (int m = 0; m < ResultMap::ValueCount; ++m)
            QCOMPARE(c.result.value(i, m), fit->values[m]);
        QCOMPARE(c.result.x[i], double(i % W));
        QCOMPARE(c.result.y[i], double(i / W));
    }
    // The made amounts: 0.2 + 0.1·x of the first, 0.5 + 0.05·y of the second reference.
    const double a0 = (0.2 + 0.1 * 3) * j0;
    const double a1 = (0.5 + 0.05 * 2) * j1;
    QVERIFY(qAbs(c.result.value(3 + 2 * W, NeqValence) - (2 * a0 + 3 * a1) / (a0 + a1)) < 1e-9);
}

void TestAnalysis::reusedWhileInputsStay()
{
    Case c;
    QCOMPARE(c.calcMap().status, MapOutcome::Computed);
    const double* values = c.result.values[NeqValence].data();
    const double first = c.result.value(4, NeqValence);
    // Marked, so that a computation would show.
    c.result.values[NeqValence][4] = -1;
    c.valence.below = 1000;

    const MapOutcome again = c.calcMap();
    QCOMPARE(again.status, MapOutcome::Reused);
    QVERIFY(again.nonEquivalent);
    QCOMPARE(c.result.values[NeqValence].data(), values);
    QCOMPARE(c.result.value(4, NeqValence), -1.0);
    QCOMPARE(c.valence.below, 1000);

    // A new snapshot with the same numbers is the same input.
    AnalysisInput copy = c.input;
    c.input = copy;
    QCOMPARE(c.calcMap().status, MapOutcome::Reused);

    c.key.clear();
    QCOMPARE(c.calcMap().status, MapOutcome::Computed);
    QCOMPARE(c.result.value(4, NeqValence), first);
}

void TestAnalysis::computedAgainWhenAnInputChanges_data()
{
    QTest::addColumn<QString>("change");

    for (const char* change : {"map read again", "energy", "valence", "histogram bins",
                               "background", "reference refitted", "point unused"})
        QTest::newRow(change) << QString::fromLatin1(change);
}

void TestAnalysis::computedAgainWhenAnInputChanges()
{
    QFETCH(QString, change);

    Case c;
    QCOMPARE(c.calcMap().status, MapOutcome::Computed);
    if (change == "map read again") {
        makeMap(c.maps[2], [](int x, int) { return 0.3 + 0.01 * x; });
    } else if (change == "energy") {
        c.input.points[1].energy += 1;
    } else if (change == "valence") {
        c.input.refs[1].valence = 4;
    } else if (change == "histogram bins") {
        c.input.thicknessHistogram.bins = 30;
    } else if (change == "background") {
        c.input.background = NeqBackground::Victoreen;
    } else if (change == "reference refitted") {
        c.refs[0].preEdgeEnd = 8280;
        c.refs[0].fitBackground();
    } else {
        c.input.points[5].used = false;
    }
    QCOMPARE(c.calcMap().status, MapOutcome::Computed);
}

void TestAnalysis::refusalLeavesResults()
{
    Case c;
    QCOMPARE(c.calcMap().status, MapOutcome::Computed);
    const QByteArray key = c.key;
    const double v = c.result.value(0, NeqValence);

    // Five unknowns of the Victoreen fit with two references need five points: four are used.
    c.input.background = NeqBackground::Victoreen;
    c.input.points[4].used = false;
    c.input.points[5].used = false;
    const MapOutcome out = c.calcMap();
    QCOMPARE(out.status, MapOutcome::Refused);
    QCOMPARE(out.messages, QStringList{"Number of selected data sets 4 is less than 5."});
    QCOMPARE(c.key, key);
    QCOMPARE(c.result.value(0, NeqValence), v);

    // The four points method without a V point says so first and stops.
    c.input.fourPoints = true;
    c.input.nonEquivalent = false;
    const MapOutcome fp = c.calcMap();
    QCOMPARE(fp.status, MapOutcome::Refused);
    QCOMPARE(fp.messages, QStringList{"V Point is not selected"});
    QCOMPARE(c.result.value(0, NeqValence), v);
}

void TestAnalysis::resultFileLayouts()
{
    ResultMap r;
    r.headerLines = {"# ENERGY = 8390"};
    r.resize(2, 1, true);
    r.x = {0, 1};
    r.y = {0, 0};
    for (int m = 0; m < ResultMap::ValueCount; ++m)
        r.values[m] = {m + 0.5, -1e-7 * m};
    r.valid = true;
    QString text;
    {
        QTextStream out(&text);
        ResultFile::write(out, r, {NeqValence, NeqTotal});
    }
    QCOMPARE(text, QStringLiteral("# zelv result map V1.0\n# ENERGY = 8390\n\n"
                                  "# y x Valence Total-dMut\n"
                                  "          0          0       11.5       12.5\n"
                                  "          1          0   -1.1e-06   -1.2e-06\n"
                                  "\n"));

    // The four points layout: x, y, a, its valence, t/ts.
    ResultMap f;
    f.resize(1, 1, false);
    f.x = {3};
    f.y = {4};
    f.fraction = {0.25};
    f.amount = {1.5};
    f.mix.enough = true;
    f.mix.vX = 3;
    f.mix.vY = 2;
    text.clear();
    {
        QTextStream out(&text);
        ResultFile::write(out, f, {});
    }
    QCOMPARE(text, QStringLiteral("# zelv result map V1.0\n\n"
                                  "          3          4          0.25       2.25        1.5\n"
                                  "\n"));
}

QTEST_GUILESS_MAIN(TestAnalysis)
#include "tst_analysis.moc"
