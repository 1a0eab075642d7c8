// The analysis core on its own, without any widget: a snapshot in, messages and results out.
#include "calc/analysis.h"
#include "calc/histogramcounts.h"
#include "calc/neqfit.h"
#include "calc/resultfile.h"
#include "calc/resultmap.h"
#include "data/a2ddata.h"
#include "data/amute.h"
#include "tests/calc/stepspectrum.h"

#include <QFile>
#include <QTextStream>
#include <QtTest>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

// The synthetic references rise from 8300 to 8450 eV, so the first four energies lie on the rise,
// where the references differ in shape, and the last two above it, where both are flat.
const double Energies[] = {8313, 8381, 8390, 8404.5, 8460, 8475};
// Five by three gives 15 pixels, and unequal sides make a swap of x and y show. Pixel i lies at x
// = i % W, y = i / W; pixel 7, for example, is x = 2, y = 1.
const int W = 5;
const int H = 3;

// A map of absorbances mu(x, y), stored as absorbances (i0 = 0).
void makeMap(A2DData& m, const std::function<double(int, int)>& mu, int w = W, int h = H)
{
    // Clearing first lets a test fill the same map object a second time. The pixels are then
    // appended row by row with x running fastest, which is the index order the tests count on.
    m.clear();
    m.width = w;
    m.height = h;
    m.headerLines = {QStringLiteral("# made")};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            m.append(x, y, mu(x, y));
    }
    m.dropGridCoordinates();
}

// A complete input with the places its results go to. The input and the histograms hold pointers
// to this object's own spectra, maps and counts, so a copied Case would still point into the one
// it was copied from.
struct Case
{
    explicit Case(int w = W, int h = H)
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
        // Each map is the sum of both references in known amounts, a straight background and
        // noise. The background is linear in the energy, so the linear model can take it up whole.
        for (int i = 0; i < 6; ++i) {
            const double r0 = refs[0].valueAt(MuSubPre, Energies[i]);
            const double r1 = refs[1].valueAt(MuSubPre, Energies[i]);
            // A little noise of its own at each pixel and energy.
            makeMap(
                maps[i],
                [=](int x, int y) {
                    // The remainder runs from 0 to 96, so the noise stays within ±4.8e-5 and is
                    // the same on every run. Pixel x = 1, y = 0 of the first map has 7919 % 97 =
                    // 62, hence (62 − 48) · 1e-6 = 1.4e-5.
                    const double noise = 1e-6 * (((x * 7919 + y * 104729 + i * 31) % 97) - 48);
                    // 0.1 * x is already a double when it is divided by w, so the amounts change
                    // smoothly across the map instead of being cut to whole numbers.
                    return (0.2 + 0.1 * x / w) * r0 + (0.5 + 0.05 * y / h) * r1 + 0.01 +
                           1e-5 * Energies[i] + noise;
                },
                w, h);
            PointInput p;
            p.used = true;
            p.loaded = true;
            p.energy = Energies[i];
            // Left at zero here; the tests that compute a four points map fill both entries from
            // the references before they calculate.
            p.refMu = {0.0, 0.0};
            p.map = &maps[i];
            input.points.push_back(p);
        }
        input.nonEquivalent = true;
        // The made valences lie well inside 1.5 to 3.5: pixel 0 has amounts 0.2 · 1.0 and 0.5 ·
        // 1.2, which give (2 · 0.2 + 3 · 0.6) / 0.8 = 2.75.
        input.valenceHistogram = {1.5, 3.5, 21, true};
        input.thicknessHistogram = {-0.5, 2.5, 31, true};
        histograms.valence = &valence;
        histograms.thickness = &thickness;
        for (HistogramCounts& h : refCounts)
            histograms.refRatio.push_back(&h);
    }

    // A new Analysis is made for every call, so what one call hands to the next is in result, the
    // histograms and key. The reuse tests depend on these three staying together in the Case.
    MapOutcome calcMap() { return Analysis(input).calcMap(result, histograms, key); }

    AMutE refs[2];
    A2DData maps[6];
    AnalysisInput input;
    ResultMap result;
    HistogramCounts valence;
    HistogramCounts thickness;
    HistogramCounts refCounts[2];
    MapHistograms histograms;
    // Stands for the inputs the result was computed from. It is empty before the first
    // calculation, and clearing it forces the next call to compute.
    QByteArray key;
};

// Values outside the histogram's range are added too, so the sum can be held against the number of
// pixels whatever the range is.
int total(const HistogramCounts& h)
{
    int n = h.below + h.above;
    for (int c : h.counts)
        n += c;
    return n;
}

} // namespace

// The class has no members, so no slot depends on what another left behind. A slot with a partner
// ending in _data runs once for each row made there, and a failed check leaves the slot at once.
class TestAnalysis : public QObject
{
    Q_OBJECT

private slots:
    void neqMapMatchesDirectFit();
    void reusedWhileInputsStay();
    void computedAgainWhenAnInputChanges_data();
    void computedAgainWhenAnInputChanges();
    void refusalLeavesResults();
    void checks_data();
    void checks();
    void unresolvedPixelsCounted();
    void illPosedFitSaysSo_data();
    void illPosedFitSaysSo();
    void fourPointsMapValues();
    void resultFileLayouts();
    void threadsGiveTheSameNumbers_data();
    void threadsGiveTheSameNumbers();
    void notEnoughMemory_data();
    void notEnoughMemory();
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
    // The first pixel, one inside and the last, so that a shift in the indexing would show at one
    // end or the other.
    for (int i : {0, 7, W * H - 1}) {
        std::vector<double> t;
        for (const A2DData& m : c.maps)
            t.push_back(m.muT(i));
        // The absorbances, columns and energies are matched by position, so all three follow the
        // order of the points. The last argument is each edge jump's share of their sum: 1.0 / 2.2
        // = 0.4545 and 1.2 / 2.2 = 0.5455.
        std::optional<NeqFit> fit =
            solveNeq(NeqBackground::Linear, t, columns, energies, {j0 / (j0 + j1), j1 / (j0 + j1)});
        QVERIFY(fit);
        QVERIFY(completeNeqResult(*fit, j0 + j1, {2, 3}));
        for (int m = 0; m < ResultMap::ValueCount; ++m)
            QCOMPARE(c.result.value(i, m), fit->values[m]);
        QCOMPARE(c.result.xAt(i), double(i % W));
        QCOMPARE(c.result.yAt(i), double(i / W));
    }
    // The made amounts: 0.2 + 0.1·x/W of the first, 0.5 + 0.05·y/H of the second reference,
    // give the valence to within what the noise moves it.
    const double a0 = (0.2 + 0.1 * 3 / W) * j0;
    const double a1 = (0.5 + 0.05 * 2 / H) * j1;
    // Pixel 13 is x = 3, y = 2: a0 = 0.26 · 1.0 and a1 = 0.5333 · 1.2 = 0.64, so the valence
    // expected is (0.52 + 1.92) / 0.90 = 2.711. Unlike the loop above, this does not go through
    // solveNeq and would also catch an error common to both paths.
    QVERIFY(qAbs(c.result.value(3 + 2 * W, NeqValence) - (2 * a0 + 3 * a1) / (a0 + a1)) < 1e-3);
}

void TestAnalysis::reusedWhileInputsStay()
{
    Case c;
    QCOMPARE(c.calcMap().status, MapOutcome::Computed);
    // The address of the values is kept as well, since a reused map has to leave its storage in
    // place.
    const double* values = c.result.values[NeqValence].data();
    const double first = c.result.value(4, NeqValence);
    // Marked, so that a computation would show.
    c.result.values[NeqValence][4] = -1;
    // A second mark, for the histograms: a recount would replace it, as no made valence lies below
    // the range.
    c.valence.below = 1000;

    const MapOutcome again = c.calcMap();
    QCOMPARE(again.status, MapOutcome::Reused);
    QVERIFY(again.nonEquivalent);
    QCOMPARE(c.result.values[NeqValence].data(), values);
    QCOMPARE(c.result.value(4, NeqValence), -1.0);
    QCOMPARE(c.valence.below, 1000);

    // A new snapshot with the same numbers is the same input.
    AnalysisInput copy = c.input;
    // The copy still points at the same maps and references, so only the snapshot object is new.
    c.input = copy;
    QCOMPARE(c.calcMap().status, MapOutcome::Reused);

    // With the key gone, the same inputs are computed afresh, and the −1 put in by hand gives way
    // to the first value.
    c.key.clear();
    QCOMPARE(c.calcMap().status, MapOutcome::Computed);
    QCOMPARE(c.result.value(4, NeqValence), first);
}

void TestAnalysis::computedAgainWhenAnInputChanges_data()
{
    QTest::addColumn<QString>("change");

    // Each string is both the row's name and the switch read by the test. A name without a branch
    // of its own there takes the final else, which is how "point unused" is reached.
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
        // The map is refilled in place with the same size, so neither its address nor its
        // dimensions tell that it changed.
        makeMap(c.maps[2], [](int x, int) { return 0.3 + 0.01 * x; });
    } else if (change == "energy") {
        c.input.points[1].energy += 1;
    } else if (change == "valence") {
        c.input.refs[1].valence = 4;
    } else if (change == "histogram bins") {
        // This changes no pixel's value, only how the values are counted, yet the map must not be
        // taken as reused because its histograms would be out of date.
        c.input.thicknessHistogram.bins = 30;
    } else if (change == "background") {
        c.input.background = NeqBackground::Victoreen;
    } else if (change == "reference refitted") {
        // The measured points and the pointer in the input stay as they are; what changes is the
        // window of the pre-edge fit and the fit made from it.
        c.refs[0].preEdgeEnd = 8280;
        c.refs[0].fitBackground();
    } else {
        // Five points are left, still enough for the linear fit, so the outcome is a calculation
        // and not a refusal.
        c.input.points[5].used = false;
    }
    QCOMPARE(c.calcMap().status, MapOutcome::Computed);
}

void TestAnalysis::refusalLeavesResults()
{
    Case c;
    QCOMPARE(c.calcMap().status, MapOutcome::Computed);
    // Key and value are noted before the refusals, because the old result may be kept only along
    // with the key that describes it.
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
    // The method is chosen by two flags, so both have to be changed. Points 4 and 5 are still
    // unused here, but the missing V point is the only thing reported.
    c.input.nonEquivalent = false;
    const MapOutcome fp = c.calcMap();
    QCOMPARE(fp.status, MapOutcome::Refused);
    QCOMPARE(fp.messages, QStringList{"V Point is not selected"});
    QCOMPARE(c.result.value(0, NeqValence), v);
}

void TestAnalysis::checks_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("messages");

    // The messages count points and references from 1 while the test's arrays count from 0:
    // points[3] is "Point 4", maps[2] is "point 3" and refs[1] is "Ref 2".
    QTest::newRow("a used point without a map")
        << "no map" << QStringList{"Point 4 is used but has no map."};
    QTest::newRow("a map of another size")
        << "smaller map" << QStringList{"Map of point 3 is 4 x 3, point 1 is 5 x 3."};
    QTest::newRow("a negative edge jump")
        << "falling edge" << QStringList{"Ref 2: edge jump -1.2 at edge 8350 eV; check Edge[eV]"};
    QTest::newRow("a map too large to hold")
        << "huge map" << QStringList{"Map size 5000 x 5000 is too large."};
}

void TestAnalysis::checks()
{
    QFETCH(QString, change);
    QFETCH(QStringList, messages);

    Case c;
    if (change == "no map") {
        c.input.points[3].loaded = false;
    } else if (change == "smaller map") {
        // Only the stated width changes; the 15 absorbances stay, so the refusal comes from
        // comparing dimensions with those of the first point.
        c.maps[2].width = 4;
    } else if (change == "falling edge") {
        // Mirroring about 0.1 leaves the pre-edge at 0.1 and takes the top from 1.3 to −1.1, which
        // makes the jump −1.2. The background has to be fitted again before the jump follows.
        for (MuPoint& p : c.refs[1].points)
            p.mu = 0.2 - p.mu;
        c.refs[1].fitBackground();
    } else {
        // All maps grow alike, since a single large one would differ in size from point 1 and
        // bring up that message instead.
        for (A2DData& m : c.maps) {
            m.width = 5000;
            m.height = 5000;
        }
    }
    const MapOutcome out = c.calcMap();
    QCOMPARE(out.messages, messages);
    QCOMPARE(out.status, MapOutcome::Refused);
    // Nothing was computed before in this Case, so a refusal has to leave the result and the key
    // as empty as they were.
    QCOMPARE(c.result.pixelCount(), 0);
    QVERIFY(c.key.isEmpty());
    if (change == "falling edge") {
        // The target and LCF stop at the same check.
        c.input.target = &c.refs[0];
        // Target and LCF are given a spectrum and points to work on, so that the falling reference
        // is the only thing left to report.
        for (PointInput& p : c.input.points)
            p.lcf = true;
        QCOMPARE(Analysis(c.input).calcTarget().messages, messages);
        QCOMPARE(Analysis(c.input).lcf().messages, messages);
    }
}

void TestAnalysis::unresolvedPixelsCounted()
{
    Case c;
    // A pixel without absorbance at one energy has no valence.
    c.maps[1].mu[7] = std::numeric_limits<double>::quiet_NaN();
    const MapOutcome out = c.calcMap();
    QCOMPARE(out.messages, QStringList{"1 pixels without a result"});
    QVERIFY(std::isnan(c.result.value(7, NeqValence)));
    // The pixel counts once although only one of its six energies is missing. The count is kept
    // with the result.
    QCOMPARE(c.result.unresolved, 1);
    // Said again when the map is reused.
    QCOMPARE(c.calcMap().messages, QStringList{"1 pixels without a result"});
}

void TestAnalysis::illPosedFitSaysSo_data()
{
    QTest::addColumn<QString>("background");
    QTest::addColumn<QList<double>>("energies");
    QTest::addColumn<bool>("illPosed");

    const QList<double> spread = {8313, 8381, 8390, 8404.5, 8460, 8475};
    // Six points 2 eV apart. The two rows using them differ only in the background, which shows
    // that a narrow range alone does not bring the warning.
    const QList<double> narrow = {8345, 8347, 8349, 8351, 8353, 8355};
    QTest::newRow("linear, 160 eV") << "linear" << spread << false;
    QTest::newRow("Victoreen, 160 eV") << "victoreen" << spread << false;
    QTest::newRow("linear, 10 eV at the edge") << "linear" << narrow << false;
    QTest::newRow("Victoreen, 10 eV at the edge") << "victoreen" << narrow << true;
    // Above the edge both references are flat: neither can be told from the constant.
    QTest::newRow("linear, above the edge")
        << "linear" << QList<double>{8460, 8480, 8500, 8520, 8540, 8560} << true;
}

void TestAnalysis::illPosedFitSaysSo()
{
    QFETCH(QString, background);
    QFETCH(QList<double>, energies);
    QFETCH(bool, illPosed);

    // The example data's references of valence 2 and 3, which differ in the rise of the edge.
    AMutE refs[2];
    const QString data = QStringLiteral(ZELV_EXAMPLES_DATA "/");
    QVERIFY(refs[0].readFile(data + "ref-valence2-9809.dat"));
    QVERIFY(refs[1].readFile(data + "ref-valence3.dat"));
    AnalysisInput in;
    // The loop variable must be a reference: its address goes into the input, and that of a copy
    // would be dead after the iteration.
    for (AMutE& r : refs) {
        r.preEdgeEnd = 8300;
        r.edgeEnergy = 8350;
        r.postEdgeStart = 8450;
        r.fitBackground();
        ReferenceInput ref;
        ref.used = true;
        ref.valence = 2;
        ref.spectrum = &r;
        in.refs.push_back(ref);
    }
    // Sized once before the loop, because the points keep pointers to the elements and a growing
    // vector would move them.
    std::vector<A2DData> maps(energies.size());
    for (int i = 0; i < energies.size(); ++i) {
        // Every pixel is the same exact mixture without noise or background, so whether the
        // warning comes depends on the energies and the chosen background, not on a poor match to
        // the data.
        const double mu = 0.4 * refs[0].valueAt(MuSubPre, energies[i]) +
                          0.6 * refs[1].valueAt(MuSubPre, energies[i]);
        makeMap(maps[i], [mu](int, int) { return mu; });
        PointInput p;
        p.used = true;
        p.loaded = true;
        p.energy = energies[i];
        p.map = &maps[i];
        in.points.push_back(p);
    }
    in.nonEquivalent = true;
    in.background = background == "linear" ? NeqBackground::Linear : NeqBackground::Victoreen;
    in.target = &refs[0];

    ResultMap result;
    HistogramCounts h[2];
    MapHistograms hists;
    hists.valence = &h[0];
    hists.thickness = &h[1];
    QByteArray key;
    const QString warning = "background and references cannot be told apart over these energies";
    const MapOutcome map = Analysis(in).calcMap(result, hists, key);
    // An ill-posed fit is still computed; it is only accompanied by the warning. Other messages
    // may stand beside it, hence the search in the list instead of a comparison of the whole.
    QCOMPARE(map.status, MapOutcome::Computed);
    QCOMPARE(map.messages.contains(warning), illPosed);
    const TargetOutcome target = Analysis(in).calcTarget();
    QVERIFY(target.computed);
    QCOMPARE(target.messages.contains(warning), illPosed);
}

void TestAnalysis::fourPointsMapValues()
{
    Case c;
    c.input.nonEquivalent = false;
    c.input.fourPoints = true;
    // The V point is the one at 8390 eV; without it this method is refused.
    c.input.points[2].vPoint = true;
    for (PointInput& p : c.input.points) {
        for (int r = 0; r < 2; ++r)
            p.refMu[r] = c.refs[r].valueAt(MuSubPre, p.energy);
    }
    QCOMPARE(c.calcMap().status, MapOutcome::Computed);
    // The flag speaks for the non-equivalent values, so it stays false after a four points
    // calculation, whose results are the fraction and the amount.
    QVERIFY(!c.result.valid);
    const double a = c.result.fractionAt(6);
    QVERIFY(std::isfinite(a));
    // The maps a four points result offers under "Map Select".
    QCOMPARE(c.result.value(6, NeqAlpha), a);
    QCOMPARE(c.result.value(6, NeqAlpha + 1), 1 - a);
    QCOMPARE(c.result.value(6, NeqValence), 2 * a + 3 * (1 - a));
    QCOMPARE(c.result.value(6, NeqTotal), c.result.amountAt(6));
    // This quantity has no counterpart in the four points method and reads as NaN instead of some
    // leftover number.
    QVERIFY(std::isnan(c.result.value(6, NeqMut0)));
}

void TestAnalysis::resultFileLayouts()
{
    ResultMap r;
    r.headerLines = {"# ENERGY = 8390"};
    // The result is built by hand, without a calculation, so sizes, coordinates, values and the
    // valid flag are all set here.
    r.resize(2, 1, true);
    r.x = {0, 1};
    r.y = {0, 0};
    for (int m = 0; m < ResultMap::ValueCount; ++m)
        r.values[m] = {m + 0.5, -1e-7 * m};
    r.valid = true;
    // Each value carries its own index, so the text shows which array was written: 11.5 and
    // −1.1e-06 come from index 11, 12.5 and −1.2e-06 from index 12. A blank line separates the
    // header from the columns and another ends the file.
    QCOMPARE(ResultFile::text(r, {NeqValence, NeqTotal}),
             QByteArray("# zelv result map V1.0\n# ENERGY = 8390\n\n"
                        "# x y Valence Total-dMut\n"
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
    // The valence column is worked out from the fraction and the two valences: 0.25 · 3 + 0.75 · 2
    // = 2.25. The columns of this layout are fixed, so the list of values is left empty.
    QCOMPARE(ResultFile::text(f, {}),
             QByteArray("# zelv result map V1.0\n\n# x y a Valence t/ts\n"
                        "          3          4          0.25       2.25        1.5\n"
                        "\n"));
}

void TestAnalysis::threadsGiveTheSameNumbers_data()
{
    QTest::addColumn<QString>("method");
    for (const char* m : {"linear", "victoreen", "four points"})
        QTest::newRow(m) << QString::fromLatin1(m);
}

void TestAnalysis::threadsGiveTheSameNumbers()
{
    QFETCH(QString, method);

    // Odd sizes: blocks of rows end anywhere.
    const int w = 257;
    const int h = 131;
    std::vector<ResultMap> results(3);
    std::vector<std::vector<HistogramCounts>> counts(3);
    // One thread gives the numbers the others are held against; 131 rows divide evenly by neither
    // 7 nor 16.
    const int threads[] = {1, 7, 16};
    for (int k = 0; k < 3; ++k) {
        // A new Case for each thread count starts with an empty key, so the map is really computed
        // each time, from identical made data.
        Case c(w, h);
        c.input.threads = threads[k];
        // Some pixels masked: those are left out in every block alike.
        c.input.mask = {true, 0.88, std::numeric_limits<double>::quiet_NaN()};
        if (method == "victoreen") {
            c.input.background = NeqBackground::Victoreen;
        } else if (method == "four points") {
            c.input.nonEquivalent = false;
            c.input.fourPoints = true;
            c.input.points[2].vPoint = true;
            for (PointInput& p : c.input.points) {
                for (int r = 0; r < 2; ++r)
                    p.refMu[r] = c.refs[r].valueAt(MuSubPre, p.energy);
            }
        }
        QCOMPARE(c.calcMap().status, MapOutcome::Computed);
        // Copied out because the Case ends with the iteration.
        results[k] = c.result;
        counts[k] = {c.valence, c.thickness, c.refCounts[0], c.refCounts[1]};
    }
    // Bytes are compared, not numbers: NaN pixels then count as equal when their bits agree, and
    // the tolerance of QCOMPARE for doubles cannot hide a small difference. The sizes are compared
    // first so that memcmp stays within both arrays, and empty arrays never reach it.
    auto same = [](const ResultMap::Values& a, const ResultMap::Values& b) {
        return a.size() == b.size() &&
               (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
    };
    for (int k = 1; k < 3; ++k) {
        const ResultMap& a = results[0];
        const ResultMap& b = results[k];
        QCOMPARE(b.pixelCount(), qint64(w) * h);
        QVERIFY(same(a.fraction, b.fraction));
        QVERIFY(same(a.amount, b.amount));
        for (int m = 0; m < ResultMap::ValueCount; ++m)
            QVERIFY(same(a.values[m], b.values[m]));
        for (int q = 0; q < ResultMap::QualityCount; ++q)
            QVERIFY(same(a.quality[q], b.quality[q]));
        QVERIFY(a.maskedCells == b.maskedCells);
        QCOMPARE(b.masked, a.masked);
        for (std::size_t j = 0; j < counts[0].size(); ++j) {
            const HistogramCounts& x = counts[0][j];
            const HistogramCounts& y = counts[k][j];
            QCOMPARE(y.counts, x.counts);
            QCOMPARE(y.below, x.below);
            QCOMPARE(y.above, x.above);
            QCOMPARE(y.maxCount, x.maxCount);
        }
    }
    QVERIFY(counts[0][0].maxCount > 0);
    // Some pixels must be masked and some not, or the comparison would say nothing about one of
    // the two kinds.
    QVERIFY(results[0].masked > 0 && results[0].masked < qint64(w) * h);
}

void TestAnalysis::notEnoughMemory_data()
{
    QTest::addColumn<bool>("fourPoints");

    // Thirteen values and the coordinates of 4096 x 4096 pixels: 2 GB; the four points
    // method's four arrays: 540 MB.
    QTest::newRow("non-equivalent") << false;
    QTest::newRow("four points") << true;
}

// A result that does not fit in memory is refused with a message, not an abort.
void TestAnalysis::notEnoughMemory()
{
    QFETCH(bool, fourPoints);
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer reserves more address space than any limit leaves");
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    // The condition is nested because a compiler that does not know __has_feature could not parse
    // the call in the same line as the defined() test.
    QSKIP("AddressSanitizer reserves more address space than any limit leaves");
#endif
#endif
#ifndef Q_OS_LINUX
    QSKIP("needs /proc/self/statm");
#else
    Case c;
    if (fourPoints) {
        c.input.nonEquivalent = false;
        c.input.fourPoints = true;
        c.input.points[2].vPoint = true;
        for (PointInput& p : c.input.points) {
            for (int r = 0; r < 2; ++r)
                p.refMu[r] = c.refs[r].valueAt(MuSubPre, p.energy);
        }
    }
    // A small map is computed first, so that there are a result and a key which the refusal below
    // has to deal with.
    QCOMPARE(c.calcMap().status, MapOutcome::Computed);
    // Maps of the same points under headers claiming the largest size.
    std::vector<A2DData> large(std::size(c.maps));
    // Just 15 absorbances stand behind each claimed 4096 x 4096, so the test itself needs no large
    // buffers. This size passes the check that turns 5000 x 5000 away, which lets the calculation
    // get as far as its storage.
    for (std::size_t i = 0; i < large.size(); ++i) {
        large[i].mu = c.maps[i].mu;
        large[i].headerLines = c.maps[i].headerLines;
        large[i].width = 4096;
        large[i].height = 4096;
        c.input.points[i].map = &large[i];
    }

    QFile statm(QStringLiteral("/proc/self/statm"));
    QVERIFY(statm.open(QIODevice::ReadOnly));
    // The first number in statm is the size of the whole address space in pages, the same quantity
    // that RLIMIT_AS limits.
    const qint64 used = statm.readAll().split(' ').first().toLongLong() * sysconf(_SC_PAGESIZE);
    rlimit before{};
    QCOMPARE(getrlimit(RLIMIT_AS, &before), 0);
    rlimit tight = before;
    // One array of 4096 x 4096 doubles takes 128 MiB, so with 250 MiB to spare not even two fit.
    // Only the soft limit is lowered; the hard one stays, so the process can raise it again.
    tight.rlim_cur = rlim_t(used + (250 << 20));
    QCOMPARE(setrlimit(RLIMIT_AS, &tight), 0);
    const MapOutcome out = c.calcMap();
    // The limit is restored before the outcome is checked, because a failed check returns at once
    // and would leave the later tests short of memory.
    QCOMPARE(setrlimit(RLIMIT_AS, &before), 0);

    QCOMPARE(out.status, MapOutcome::Refused);
    QCOMPARE(out.messages, QStringList{"not enough memory for 4096 x 4096"});
    // Unlike the refusals made by the checks, this one does not keep the earlier result but leaves
    // it empty.
    QCOMPARE(c.result.pixelCount(), 0);
    QCOMPARE(c.result.width, 0);
    // The emptied result is no longer that of the earlier inputs: they compute it again.
    for (std::size_t i = 0; i < large.size(); ++i)
        c.input.points[i].map = &c.maps[i];
    const MapOutcome again = c.calcMap();
    // Had the old key outlived the emptied result, these inputs would match it and come back as
    // Reused with no pixels.
    QCOMPARE(again.status, MapOutcome::Computed);
    QCOMPARE(c.result.pixelCount(), W * H);
#endif
}

// This main creates a QCoreApplication without a GUI, so the tests run without a display.
QTEST_GUILESS_MAIN(TestAnalysis)
#include "tst_analysis.moc"
