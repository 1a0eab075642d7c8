/*
 * Drives the four points panel through its own widgets and checks what it reports and stores. A
 * test writes spectra and maps to a temporary directory, loads them into a Panel, chooses
 * references, points and method, and starts a map, a target calculation or a linear combination
 * fit. The messages, the read-out fields, the result map and the histograms are then compared with
 * numbers worked out by hand or obtained by calling the solvers directly with inputs read back
 * from the panel. Long maps finish only while the event loop runs, so their tests wait for the
 * count of computed maps to rise.
 */
#include "calc/fourpoints.h"
#include "calc/neqfit.h"
#include "panelfixture.h"
#include "plot/histgram.h"

#include <QtTest>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

using namespace fixture;

namespace {

// Divided by an energy it gives the l of the Victoreen background. At 8313 l is about 1.4914, l
// cubed 3.318 and its fourth power 4.948.
const double Lambda = 12398.424360387684;

// Map values that differ from pixel to pixel and from point to point.
double plainMut(int point, int x, int y)
{
    // The factors of x and y differ, so a map read with its axes swapped gives other numbers.
    // Point 2 at (1, 0) has 0.3 + 0.2 + 0.013 + 0.008 = 0.521.
    return 0.3 + 0.1 * point + 0.013 * x + 0.007 * y + 0.002 * point * point;
}

// Point must lie between 0 and 7, the length of the energy table. The file name holds the point
// and the size, so maps of several sizes can stand side by side in one directory, while the same
// point and size is written over with the same numbers.
QString plainMap(const QTemporaryDir& dir, int point, int w, int h)
{
    static const double energies[] = {8313, 8381, 8390, 8404.5, 8460, 8475, 8520, 8560};
    return writeMap(dir, QStringLiteral("map%1_%2x%3.dat").arg(point).arg(w).arg(h), w, h,
                    energies[point], [point](int x, int y) { return plainMut(point, x, y); });
}

// Indices of a digit string such as "013".
QList<int> digits(const QString& s)
{
    // Works for indices of one digit only. An empty string gives an empty list, which the callers
    // use for "none"; a character that is no digit would give -1.
    QList<int> list;
    for (QChar c : s)
        list.append(c.digitValue());
    return list;
}

// What the least-squares four points form gives for pixel (x, y), from the fields the panel
// reads and the maps it holds.
FourPsLSResult expectedLS(const Panel& panel, int x, int y)
{
    std::vector<double> t, xs, ys, es;
    double tV = 0, xV = 0, yV = 0, eV = 0;
    for (int i = 0; i < FourPs::PointCount; ++i) {
        const AEPoint* p = panel.point(i);
        // Points that are not in use are passed over, even if their V point box is on.
        if (!p->UseCB->isChecked())
            continue;
        double e = 0, xi = 0, yi = 0;
        p->readEnergyAndMus(0, 1, e, xi, yi);
        // Pixels are stored row by row. The qualified name picks the width of the map data rather
        // than another member called width.
        const double ti = p->muT(x + y * p->A2DData::width);
        // With several V point boxes on, the last one in the table wins, as a later one overwrites
        // the earlier. The earlier ones do not become ordinary points: with boxes 1 and 2 on,
        // point 2 is the V point and point 1 is used nowhere.
        if (p->VPointCB->isChecked()) {
            tV = ti, xV = xi, yV = yi, eV = e;
        } else {
            t.push_back(ti), xs.push_back(xi), ys.push_back(yi), es.push_back(e);
        }
    }
    // The ratio of the edge jumps of the first two references, 1 when they are equal.
    const double m = panel->spectrum(0)->edgeJump() / panel->spectrum(1)->edgeJump();
    // The result is dereferenced without a test, so this may be called only for inputs that have a
    // solution; the same holds for the other two expected functions.
    return *solveFourPsLS(tV, xV, yV, eV, t, xs, ys, es, m);
}

// The counterpart for the three-point form. It takes the V point in the same way, but only the
// first two ordinary points in table order, and needs neither energies nor the ratio of the edge
// jumps.
ThreePsResult expectedThreePs(const Panel& panel, int x, int y)
{
    std::vector<double> t, xs, ys;
    double tV = 0, xV = 0, yV = 0;
    for (int i = 0; i < FourPs::PointCount; ++i) {
        const AEPoint* p = panel.point(i);
        if (!p->UseCB->isChecked())
            continue;
        double e = 0, xi = 0, yi = 0;
        p->readEnergyAndMus(0, 1, e, xi, yi);
        const double ti = p->muT(x + y * p->A2DData::width);
        if (p->VPointCB->isChecked()) {
            tV = ti, xV = xi, yV = yi;
        } else if (t.size() < 2) {
            t.push_back(ti), xs.push_back(xi), ys.push_back(yi);
        }
    }
    return *threePs(tV, xV, yV, t, xs, ys);
}

// The 13 values of a non-equivalent fit of pixel index as solveNeq gives them, with the
// inputs gathered here the way the panel describes them.
NeqValues expectedNeq(const Panel& panel, NeqBackground background, int index,
                      const QList<int>& refs)
{
    // The V point boxes play no part here: in this method each used point is an equation like the
    // others. The refs must be listed in the order in which the panel uses them, because columns,
    // shares and fitted values go by position.
    std::vector<double> energies, t;
    for (int i = 0; i < FourPs::PointCount; ++i) {
        const AEPoint* p = panel.point(i);
        if (!p->UseCB->isChecked())
            continue;
        energies.push_back(p->Energy->text().toDouble());
        // A point whose map has no pixel of this index counts with the value -1.
        t.push_back(index < p->pixelCount() ? p->muT(index) : -1.0);
    }
    std::vector<std::vector<double>> columns;
    std::vector<double> jumps, valences;
    double sumJ = 0;
    for (int r : refs) {
        std::vector<double> column;
        // Each reference gives a column of its values with the pre-edge curve subtracted, taken at
        // the energies collected above, so row i of a column belongs to t[i].
        for (double e : energies)
            column.push_back(panel->spectrum(r)->valueAt(MuSubPre, e));
        columns.push_back(column);
        jumps.push_back(panel->spectrum(r)->edgeJump());
        sumJ += jumps.back();
        valences.push_back(panel.row(r)->ui().Valence->text().toDouble());
    }
    std::vector<double> shares;
    // Shares of the summed edge jump: jumps of 1 and 2 give 1/3 and 2/3.
    for (double j : jumps)
        shares.push_back(j / sumJ);
    // The solver gives the raw fit; completeNeqResult then fills in the values that depend on the
    // summed jump and the valences, so both steps are needed before the values are compared.
    NeqFit fit = *solveNeq(background, t, columns, energies, shares);
    completeNeqResult(fit, sumJ, valences);
    return fit.values;
}

// Stricter than == in one way and looser in another: 0.0 and -0.0 differ, while a NaN equals a NaN
// of the same bits. The latter matters for results that are still NaN because nothing has been
// calculated.
bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// A copy of the result data's numbers, independent of the panel's lists.
struct Snapshot
{
    // Reads through the accessors of the result map, so the panel may refill or shrink its map
    // afterwards without changing the copy.
    explicit Snapshot(const ResultMap& d)
        : width(d.width)
        , height(d.height)
        , valid(d.valid)
    {
        for (qint64 i = 0; i < d.pixelCount(); ++i) {
            std::vector<double> v{d.xAt(i), d.yAt(i), d.fractionAt(i), d.amountAt(i)};
            // A map of the non-equivalent method has ValueCount more numbers per pixel, a map of
            // the four points method just the four above. Two such maps therefore differ in the
            // length of their rows.
            if (d.hasValues()) {
                for (int m = 0; m < ResultMap::ValueCount; ++m)
                    v.push_back(d.value(i, m));
            }
            values.push_back(v);
        }
    }
    bool operator==(const Snapshot& o) const
    {
        if (width != o.width || height != o.height || valid != o.valid ||
            values.size() != o.values.size())
            return false;
        for (std::size_t i = 0; i < values.size(); ++i) {
            // Must come before the loop below, which indexes both rows by the length of the first.
            if (values[i].size() != o.values[i].size())
                return false;
            for (std::size_t k = 0; k < values[i].size(); ++k) {
                if (!sameBits(values[i][k], o.values[i][k]))
                    return false;
            }
        }
        return true;
    }
    // The constructor sets these three in the order of their declaration, then appends to values,
    // which starts empty.
    int width, height;
    bool valid;
    std::vector<std::vector<double>> values;
};

// Two references and four maps of more pixels than the panel calculates on its own thread.
void loadLongMaps(Panel& panel, const QTemporaryDir& dir)
{
    panel.loadReference(dir, 0, 1.0);
    panel.loadReference(dir, 1, 2.0);
    panel.nonEquivalent(true);
    // Two references with a constant and a slope make four unknowns, so four points are the fewest
    // this method accepts.
    panel.usePoints(4);
    const int w = 640;
    const int h = 480;
    // 307200 pixels. A failure here ends this helper but not the test that called it.
    QVERIFY(qint64(w) * h >= FourPs::LongMapPixels);
    for (int i = 0; i < 4; ++i)
        panel.loadMap(i, plainMap(dir, i, w, h));
    panel->setThreads(1);
}

// The map of the panel's inputs calculated in place, with its histograms.
MapOutcome::Status calcInPlace(const FourPs& panel, ResultMap& map, HistogramCounts (&counts)[2])
{
    // Holds plain pointers into the caller's array, the valence first and the thickness second;
    // nothing of it is needed after the call.
    MapHistograms hists;
    hists.valence = &counts[0];
    hists.thickness = &counts[1];
    QByteArray key;
    // The panel is only read: its inputs are copied or referred to by the analysis, while map and
    // histograms go to the caller. The panel's shown results and its count of computed maps can
    // thus be compared with this one.
    return Analysis(panel.analysisInput()).calcMap(map, hists, key).status;
}

int histogramTotal(const Histgram* h)
{
    // Values outside the range are counted as below or above, so the total is the number of values
    // added, wherever they fell.
    int n = h->getBelow() + h->getAbove();
    for (int c : h->getCounts())
        n += c;
    return n;
}

// One row of rejections_data.
void addRejection(const char* name, const QString& loadRefs, const QString& usedRefs,
                  const QString& method, const QString& used, const QString& vPoints,
                  const QString& maps, bool hugeMap, bool target, const QString& lcfPoints,
                  const QString& action, const QStringList& expected)
{
    // The order must be that of the columns in rejections_data. Several columns are strings, and
    // two of them swapped would still match in type, so the table would go wrong without a
    // complaint.
    QTest::newRow(name) << loadRefs << usedRefs << method << used << vPoints << maps << hugeMap
                        << target << lcfPoints << action << expected;
}

} // namespace

// The tests share no state: each makes its own Panel, and those that need files their own
// temporary directory, so they can run alone or in any order.
class TestFourPsCalc : public QObject
{
    Q_OBJECT

private slots:
    void startUpMessages();
    void rejections_data();
    void rejections();
    void threePointTarget_data();
    void threePointTarget();
    void leastSquaresTarget();
    void nonEquivalentTarget_data();
    void nonEquivalentTarget();
    void lcfTwoReferences();
    void lcfThreeReferences();
    void lcfBeforeAnyTargetResult();
    void methodChoice_data();
    void methodChoice();
    void nonEquivalentMap_data();
    void nonEquivalentMap();
    void fourPointsMap();
    void resultPointsReused();
    void edgeEditComputesOnce();
    void longMapKeepsWindowPainting();
    void longMapFollowsTheNewestInput();
    void fourPointsMapShown();
    void nonEquivalentTargetWithoutVPoint();
};

void TestFourPsCalc::startUpMessages()
{
    Panel panel;
    // Each of the two runs of the whole calculation at construction: the map calculation, the
    // target calculation, then the linear combination fitting.
    const QStringList once = {
        "Number of valid Ref Files is 0, which is less than 2.",
        "Ref File 1 is not valid.",
        "Number of valid Ref Files is 0, which is less than 2.",
        "The 1st Ref File is not valid.",
        "Energy Range is not selected; select it with the LCF boxes of the energy-point table.",
    };
    // Compares the order and the number of the lines as well as their text: five lines per run,
    // ten in all.
    QCOMPARE(panel->messages(), once + once);
}

// The index strings count from 0 and the messages from 1, so a missing map at index 3 is reported
// as point 4. A string may name a row as used without loading it, which is how an invalid
// reference is made.
void TestFourPsCalc::rejections_data()
{
    QTest::addColumn<QString>("loadRefs");  // rows whose spectrum is loaded
    QTest::addColumn<QString>("usedRefs");  // rows whose "UseCB" is on
    QTest::addColumn<QString>("method");    // "4p", "neqlin" or "neqvic"
    QTest::addColumn<QString>("used");      // energy points with "UseCB" on
    QTest::addColumn<QString>("vPoints");   // energy points with "VPointCB" on
    QTest::addColumn<QString>("maps");      // energy points with a map loaded
    QTest::addColumn<bool>("hugeMap");      // point 0's map claims 100000 × 100000 pixels
    QTest::addColumn<bool>("target");       // target loaded
    QTest::addColumn<QString>("lcfPoints"); // energy points with "LCFCB" on
    QTest::addColumn<QString>("action");    // "map", "target" or "lcf"
    QTest::addColumn<QStringList>("expected");

    // For the four points method this count is a reason to stop. The non-equivalent method reports
    // it and carries on, so there it can stand before a message about something else.
    const QString count1 = "Number of valid Ref Files is 1, which is less than 2.";
    // The text for a map has no full stop at its end, that for a target has one; the comparison is
    // exact.
    addRejection("map, four points, no V point", "01", "01", "4p", "0123", "", "0123", false, true,
                 "", "map", QStringList{"V Point is not selected"});
    addRejection("target, no V point", "01", "01", "4p", "0123", "", "", false, true, "", "target",
                 QStringList{"V Point is not selected."});
    // As many points as unknowns: three references and a linear background make five.
    addRejection("target, non-equivalent, three references, 4 sets", "012", "012", "neqlin", "0123",
                 "", "", false, true, "", "target",
                 QStringList{"Number of selected data sets 4 is less than 5."});
    addRejection("target, one reference used", "0", "0", "4p", "0123", "2", "", false, true, "",
                 "target", QStringList{count1});
    // Row 0 is used but has no spectrum. One valid reference is left, so the count comes first and
    // is followed by the reference that is at fault.
    addRejection("target, 1st reference invalid", "1", "01", "4p", "0123", "2", "", false, true, "",
                 "target", QStringList{count1, "The 1st Ref File is not valid."});
    addRejection("target, 2nd reference invalid", "0", "01", "4p", "0123", "2", "", false, true, "",
                 "target", QStringList{count1, "The 2nd Ref File is not valid."});
    addRejection("target, no target", "01", "01", "4p", "0123", "2", "", false, false, "", "target",
                 QStringList{"Target File1 is not valid."});
    addRejection("map, 2nd reference invalid", "0", "01", "neqlin", "0123", "2", "0123", false,
                 true, "", "map", QStringList{count1, "Ref File 2 is not valid."});
    // Two valid references satisfy the count, yet a third row that is used must be valid as well.
    addRejection("map, third row used and invalid", "01", "012", "neqlin", "0123", "2", "0123",
                 false, true, "", "map", QStringList{"Ref File 3 is not valid."});
    addRejection("map, four points, 2 sets", "01", "01", "4p", "02", "2", "02", false, true, "",
                 "map", QStringList{"Number of selected data sets 2 is not 4."});
    addRejection("target, four points, 2 sets", "01", "01", "4p", "02", "2", "", false, true, "",
                 "target", QStringList{"Number of selected data sets 2 is not 4."});
    // Two references, a constant and a slope make four unknowns, one more than the three points
    // selected.
    addRejection("map, linear, 3 sets", "01", "01", "neqlin", "012", "2", "012", false, true, "",
                 "map", QStringList{"Number of selected data sets 3 is less than 4."});
    addRejection("map, a used point without a map", "01", "01", "neqlin", "0123", "2", "012", false,
                 true, "", "map", QStringList{"Point 4 is used but has no map."});
    // The maps at indices 0 and 2 are there, so 1 and 3 are missing and are named together in one
    // line.
    addRejection("map, used points without maps", "01", "01", "4p", "0123", "2", "02", false, true,
                 "", "map", QStringList{"Points 2, 4 are used but have no map."});
    // The Victoreen background has three terms, which with two references makes five unknowns.
    addRejection("map, Victoreen, 4 sets", "01", "01", "neqvic", "0123", "2", "0123", false, true,
                 "", "map", QStringList{"Number of selected data sets 4 is less than 5."});
    // One reference and a linear background need three points. The count line is only a notice
    // here; the number of points is what stops the map.
    addRejection("map, one reference, linear, 2 sets", "0", "0", "neqlin", "01", "2", "01", false,
                 true, "", "map",
                 QStringList{count1, "Number of selected data sets 2 is less than 3."});
    addRejection("target, linear, 3 sets", "01", "01", "neqlin", "012", "2", "", false, true, "",
                 "target", QStringList{"Number of selected data sets 3 is less than 4."});
    addRejection("target, Victoreen, 4 sets", "01", "01", "neqvic", "0123", "2", "", false, true,
                 "", "target", QStringList{"Number of selected data sets 4 is less than 5."});
    // One marked point gives a single energy, which is no range to fit over.
    addRejection("lcf, one fit point", "01", "01", "neqlin", "0123", "2", "", false, true, "3",
                 "lcf",
                 QStringList{"Energy Range is not selected; select it with the LCF boxes of the "
                             "energy-point table."});
    addRejection("lcf, one reference", "0", "0", "neqlin", "0123", "2", "", false, true, "15",
                 "lcf", QStringList{"Number of Valid Reference files is 1, which is less than 2"});
    // Several "VPointCB" boxes: only the last is the V point, the others are no ordinary
    // points either.
    addRejection("target, three-point form, one ordinary point", "01", "01", "4p", "012", "12", "",
                 false, true, "", "target",
                 QStringList{"Number of selected data sets other than V Points 1 is less than 2."});
    // Boxes 1 and 2 are on, so point 2 is the V point and point 1 drops out. Of the four used
    // points 0 and 3 remain, one fewer than least squares needs.
    addRejection("target, least squares, two ordinary points", "01", "01", "4p", "0123", "12", "",
                 false, true, "", "target",
                 QStringList{"Number of selected data sets other than V Points 2 is less than 3."});
    addRejection("map, three-point form, one ordinary point", "01", "01", "4p", "012", "12", "012",
                 false, true, "", "map",
                 QStringList{"Number of selected data sets other than V Points 1 is less than 2."});
    addRejection("map, least squares, two ordinary points", "01", "01", "4p", "0123", "02", "0123",
                 false, true, "", "map",
                 QStringList{"Number of selected data sets other than V Points 2 is less than 3."});
    // The sizes are compared before anything is calculated; the pixel count claimed for point 0,
    // 10000000000, would not even fit into 32 bits.
    addRejection("map, maps of different sizes", "01", "01", "neqlin", "0123", "2", "0123", true,
                 true, "", "map",
                 QStringList{"Map of point 2 is 2 x 2, point 1 is 100000 x 100000."});
}

void TestFourPsCalc::rejections()
{
    QFETCH(QString, loadRefs);
    QFETCH(QString, usedRefs);
    QFETCH(QString, method);
    QFETCH(QString, used);
    QFETCH(QString, vPoints);
    QFETCH(QString, maps);
    QFETCH(bool, hugeMap);
    QFETCH(bool, target);
    QFETCH(QString, lcfPoints);
    QFETCH(QString, action);
    QFETCH(QStringList, expected);

    QTemporaryDir dir;
    Panel panel;
    // Sets each row explicitly, off as well as on, so that the defaults of the panel do not leak
    // into the case.
    for (int r = 0; r < FourPs::RefCount; ++r)
        panel.row(r)->setUse(usedRefs.contains(QString::number(r)));
    // Edge jumps of 1.0, 1.5 and 2.0 for rows 0, 1 and 2.
    for (int r : digits(loadRefs))
        panel.loadReference(dir, r, 1.0 + 0.5 * r);
    if (target)
        panel.loadTarget(writeSpectrum(dir, "target.dat", [](double e) { return shape(1, e); }));
    if (method == "4p")
        panel.fourPoints();
    else
        panel.nonEquivalent(method == "neqlin");
    for (int i = 0; i < FourPs::PointCount; ++i) {
        AEPoint* p = panel.point(i);
        p->UseCB->setChecked(used.contains(QString::number(i)));
        p->VPointCB->setChecked(vPoints.contains(QString::number(i)));
        p->LCFCB->setChecked(lcfPoints.contains(QString::number(i)));
    }
    for (int i : digits(maps)) {
        panel.loadMap(i, plainMap(dir, i, 2, 2));
        if (i == 0 && hugeMap) {
            // No file of that size is read with its pixels missing: the size is set directly.
            panel.point(0)->A2DData::width = 100000;
            panel.point(0)->A2DData::height = 100000;
        }
        QVERIFY(panel.point(i)->loaded);
    }

    // A check that stops leaves a result prepared from outside as it was.
    ResultMap& results = panel->results();
    // Done after all the loading above, since loading can start calculations of its own and would
    // overwrite what is prepared here.
    results.clear();
    results.resize(7, 1, false);
    results.fraction[0] = 0.25;
    results.valid = true;
    panel->CalcRes->setText("previous");
    panel->LCFRes->setText("previous");
    Histgram* histA = panel->valenceHistogram();
    histA->prepare();
    // Half a width above the lower end falls into the first cell, so exactly that cell must hold
    // the one count afterwards.
    histA->add(histA->getFrom() + histA->getWidth() / 2);
    // A copy, not a reference, so it keeps the numbers from before the action.
    const auto before = panel->lastTargetResult();
    const int scatter = panel->lcfScatter().size();

    QStringList lines;
    if (action == "map")
        lines = panel.calcMap();
    else if (action == "target")
        lines = panel.calcTarget();
    else
        lines = panel.lcf();
    // The whole list is compared, so an additional message fails the row just as a missing one
    // does.
    QCOMPARE(lines, expected);

    // Seven by one is unlike the size of the maps loaded above, so a refused calculation that had
    // already resized the results would show here.
    QCOMPARE(results.width, 7);
    QCOMPARE(results.pixelCount(), 7);
    QCOMPARE(results.fractionAt(0), 0.25);
    QVERIFY(results.valid);
    QCOMPARE(histogramTotal(histA), 1);
    QCOMPARE(histA->getCounts().first(), 1);
    // A refused target or fit leaves no line of an earlier one.
    QCOMPARE(panel->CalcRes->text(), action == "target" ? QString() : QStringLiteral("previous"));
    QCOMPARE(panel->LCFRes->text(), action == "lcf" ? QString() : QStringLiteral("previous"));
    // Compared by bits, because the result may still be NaN on both sides and == would then fail.
    QVERIFY(sameBits(panel->lastTargetResult().a, before.a));
    // A refused fit adds no point to the scatter plot either.
    QCOMPARE(panel->lcfScatter().size(), scatter);
}

void TestFourPsCalc::threePointTarget_data()
{
    QTest::addColumn<bool>("equalsX");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("valence");

    // With valences 3 and 2 the result is 3a + 2(1 - a), which is 3 for a = 1 and 2 for a = 0.
    QTest::newRow("target equals X") << true << "3ps: a = 1, Valence = 3" << 1.0 << 3.0;
    QTest::newRow("target equals Y") << false << "3ps: a = 0, Valence = 2" << 0.0 << 2.0;
}

void TestFourPsCalc::threePointTarget()
{
    QFETCH(bool, equalsX);
    QFETCH(QString, text);
    QFETCH(double, a);
    QFETCH(double, valence);

    QTemporaryDir dir;
    Panel panel;
    panel.loadReference(dir, 0, 1.0);
    panel.loadReference(dir, 1, 1.0);
    // Any valid spectrum will do as target, since the numbers the method uses are typed into the
    // table below.
    panel.loadTarget(panel->spectrum(0)->filePath);
    panel.setValences(3, 2);
    panel.fourPoints();
    panel.usePoints(3); // P0, P1 and the V point (point 2)

    // Values at P0, P1 and V, typed into the table as the method reads them.
    const double x[] = {0.1, 0.9, 0.6};
    const double y[] = {0.1, 0.9, 0.3};
    for (int i = 0; i < 3; ++i) {
        AEPoint* p = panel.point(i);
        setNumber(p->Mut1, x[i]);
        setNumber(p->Mut2, y[i]);
        setNumber(p->MutT, equalsX ? x[i] : y[i]);
    }
    QCOMPARE(panel.calcTarget(), QStringList{text});
    QCOMPARE(panel->CalcRes->text(), text);
    // Qt compares doubles with a relative tolerance, which vanishes at zero: the row with a = 0
    // demands exactly 0.
    QCOMPARE(panel->lastTargetResult().a, a);
    QCOMPARE(panel->lastTargetResult().valence, valence);
}

void TestFourPsCalc::leastSquaresTarget()
{
    QTemporaryDir dir;
    Panel panel;
    // Equal edge jumps: m = 1.
    panel.loadReference(dir, 0, 1.0);
    panel.loadReference(dir, 1, 1.0);
    // The worked numbers below hold for m = 1 only, so the equality of the jumps is checked first.
    QCOMPARE(panel->spectrum(0)->edgeJump(), panel->spectrum(1)->edgeJump());
    panel.loadTarget(panel->spectrum(0)->filePath);
    panel.setValences(3, 2);
    panel.fourPoints();
    panel.usePoints(4); // ordinary points 0, 1, 3; V point 2

    // T = X + Y + 0.1 + 0.001·E at the ordinary points: beta0 = -0.1, beta1 = -0.001,
    // beta2 = 1, so t/ts = 2, mu0 = 0.1, k = 0.001; the V point holds a = 0.3.
    const double x[] = {0.1, 0.5, 0.7, 0.9};
    const double y[] = {0.2, 0.45, 0.4, 1.1};
    // The three ordinary points determine the three coefficients exactly. At the V point the
    // references give 2 * (0.3 * 0.7 + 0.7 * 0.4) = 0.98 on top of the background 0.1 + 0.001e.
    for (int i = 0; i < 4; ++i) {
        AEPoint* p = panel.point(i);
        const double e = p->Energy->text().toDouble();
        setNumber(p->Mut1, x[i]);
        setNumber(p->Mut2, y[i]);
        setNumber(p->MutT, i == 2 ? 0.1 + 0.001 * e + 2 * (0.3 * x[i] + 0.7 * y[i])
                                  : x[i] + y[i] + 0.1 + 0.001 * e);
    }
    const QString text = "4ps2: a = 0.3, Valence = 2.3, t/ts = 2";
    QCOMPARE(panel.calcTarget(), QStringList{text});
    QCOMPARE(panel->CalcRes->text(), text);
    QVERIFY(qAbs(panel->lastTargetResult().a - 0.3) < 1e-9);
    // 0.3 * 3 + 0.7 * 2 = 2.3.
    QVERIFY(qAbs(panel->lastTargetResult().valence - 2.3) < 1e-9);

    // Five selected points: still the least-squares form.
    panel.usePoints(5);
    // No values were typed for the fifth point, so only the form of the result is checked and not
    // its number.
    const QStringList lines = panel.calcTarget();
    QCOMPARE(lines.size(), 1);
    QVERIFY(lines.first().startsWith("4ps2: a = "));
}

void TestFourPsCalc::nonEquivalentTarget_data()
{
    QTest::addColumn<bool>("linear");
    QTest::addColumn<int>("points");
    QTest::addColumn<QStringList>("before"); // lines before the result line

    // Five points for four unknowns are accepted, but the fit still warns before it gives its
    // result. The warning does not stop the calculation, and the expected numbers are the same for
    // both rows.
    QTest::newRow("linear background, 5 points")
        << true << 5
        << QStringList{"background and references cannot be told apart over these energies"};
    QTest::newRow("Victoreen background, 6 points") << false << 6 << QStringList{};
}

void TestFourPsCalc::nonEquivalentTarget()
{
    QFETCH(bool, linear);
    QFETCH(int, points);
    QFETCH(QStringList, before);

    QTemporaryDir dir;
    Panel panel;
    panel.loadReference(dir, 0, 1.0); // J0 = 1
    panel.loadReference(dir, 1, 2.0); // J1 = 2
    // The expected amounts below rest on these two jumps, so they are checked before anything is
    // built on them.
    QVERIFY(qAbs(panel->spectrum(0)->edgeJump() - 1) < 1e-9);
    QVERIFY(qAbs(panel->spectrum(1)->edgeJump() - 2) < 1e-9);
    panel.setValences(2, 3);
    panel.nonEquivalent(linear);
    panel.usePoints(points);
    // Leaves a mark in the unused rows, so that clearing them can be told from never having
    // written to them.
    for (int r = 2; r < FourPs::RefCount; ++r)
        panel.row(r)->ui().RatioDisp->setText("kept");

    // 0.4 × R0 + 0.9 × R1 plus the background; zero in the pre-edge window, so the target's
    // own pre-edge curve is zero too.
    auto background = [linear](double e) {
        // At 8313 this is 0.02 + 0.8313 = 0.8513. The Victoreen form below gives about 0.0284
        // there, so it is small beside the references.
        if (linear)
            return 0.02 + 0.0001 * e;
        const double l = Lambda / e;
        return 0.02 + 0.01 * l * l * l - 0.005 * l * l * l * l;
    };
    panel.loadTarget(writeSpectrum(dir, "target.dat", [&](double e) {
        // The factor 2 is the edge jump of the second reference, whose file holds 2 * shape(1, e).
        // The amounts are coefficient times jump, 0.4 * 1 and 0.9 * 2.
        return e <= 8295 ? 0.0 : 0.4 * shape(0, e) + 0.9 * 2.0 * shape(1, e) + background(e);
    }));

    // Fractions 0.4/2.2 and 1.8/2.2, valence 2 × 0.182 + 3 × 0.818, total 2.2.
    const QString line = "Result of NEQ ::  0.182 :  0.818, Valence =  2.818, t =  2.200";
    // The message has its runs of spaces reduced to one, hence simplified(); the read-out field
    // below keeps the aligned text.
    QCOMPARE(panel.calcTarget(), before + QStringList{line.simplified()});
    QCOMPARE(panel->CalcRes->text(), line);
    QCOMPARE(panel->TargetDMut->text(), QStringLiteral("2.2"));
    // The cursor stands at the start, so a number too long for the field shows its leading digits.
    QCOMPARE(panel->TargetDMut->cursorPosition(), 0);
    QCOMPARE(panel.row(0)->ui().RatioDisp->text(), QStringLiteral("0.181818"));
    QCOMPARE(panel.row(1)->ui().RatioDisp->text(), QStringLiteral("0.818182"));
    QCOMPARE(panel.row(0)->ui().AmountDisp->text(), QStringLiteral("0.4"));
    QCOMPARE(panel.row(1)->ui().AmountDisp->text(), QStringLiteral("1.8"));
    // An unused row shows no share of an earlier calculation.
    QCOMPARE(panel.row(2)->ui().RatioDisp->text(), QString());
    // The Victoreen background terms are nearly dependent over these energies.
    const double tolerance = linear ? 1e-9 : 1e-8;
    QVERIFY(qAbs(panel->lastTargetResult().a - 0.4 / 2.2) < tolerance);
    // 2 * 0.4 + 3 * 1.8 = 6.2, divided by the total of 2.2 gives 2.818.
    QVERIFY(qAbs(panel->lastTargetResult().valence - (0.8 + 5.4) / 2.2) < tolerance);
}

void TestFourPsCalc::lcfTwoReferences()
{
    QTemporaryDir dir;
    Panel panel;
    panel.loadReference(dir, 0, 1.0);
    panel.loadReference(dir, 1, 1.3);
    panel.setValences(2, 3);
    // Normalised: 0.3 × ref0 + 0.7 × ref1.
    panel.loadTarget(writeSpectrum(
        dir, "target.dat", [](double e) { return 1.5 * (0.3 * shape(0, e) + 0.7 * shape(1, e)); }));
    // Fit range 8340 … 8400 eV, both ends taken.
    setNumber(panel.point(6)->Energy, 8400);
    setNumber(panel.point(7)->Energy, 8340);
    panel.point(6)->LCFCB->setChecked(true);
    panel.point(7)->LCFCB->setChecked(true);
    // Taken after the loading, which can have run fits already, so that the difference below is
    // due to the one call alone.
    const int scatter = panel->lcfScatter().size();

    // The edge jumps of 1, 1.3 and 1.5 drop out in the normalisation and leave the weights 0.3 and
    // 0.7. The valence is 0.3 * 2 + 0.7 * 3 = 2.7.
    const QString line = "Result of LCF ::  0.300 :  0.700, Valence =  2.700, Base =  0.000";
    QCOMPARE(panel.lcf(), QStringList{line.simplified()});
    QCOMPARE(panel->LCFRes->text(), line);

    QCOMPARE(panel->lcfScatter().size(), scatter + 1);
    const FourPs::LcfPoint& point = panel->lcfScatter().last();
    QVERIFY(qAbs(point.lcfFraction - 0.3) < 1e-9);
    QVERIFY(qAbs(point.lcfValence - 2.7) < 1e-9);
    QCOMPARE(point.colorIndex, panel->currentLcfColor());
    // The scatter point pairs the fit with the latest target result. That can be NaN, so it is
    // compared by bits.
    QVERIFY(sameBits(point.fourPsA, panel->lastTargetResult().a));
    QVERIFY(sameBits(point.fourPsValence, panel->lastTargetResult().valence));

    const AMutE* fit = panel->lcfFit();
    QVERIFY(fit);
    QVERIFY(!fit->valid);
    QCOMPARE(fit->energyShift, 0.0);
    // Steps of 5 from 8340 to 8400 with both ends: 60 / 5 + 1 = 13.
    QCOMPARE(fit->points.size(), 13); // 8340, 8345, … 8400
    QCOMPARE(fit->points.first().energy, 8340.0);
    QCOMPARE(fit->points.last().energy, 8400.0);
    const AXafsFileSelect* target = panel->spectrum(FourPs::TargetIndex);
    for (const MuPoint& p : fit->points) {
        // The index on the energy grid of the written spectra. The conversion cuts off the
        // fraction, which is right only because the energies of the fit lie on that grid.
        const int i = int((p.energy - FirstEnergy) / Step);
        QCOMPARE(p.angle, target->points.at(i).angle);
        // The target is an exact mixture of the references, so the fitted curve must meet the
        // normalised target at each of its points.
        QVERIFY(qAbs(p.mu - target->value(MuBy2Vics, i)) < 1e-9);
    }
}

void TestFourPsCalc::lcfThreeReferences()
{
    QTemporaryDir dir;
    Panel panel;
    // The row is switched on before its spectrum is loaded; the two-reference test above works
    // without touching any row.
    panel.row(2)->setUse(true);
    for (int j = 0; j < 3; ++j)
        panel.loadReference(dir, j, 1.0 + 0.2 * j);
    panel.setValences(1, 2);
    setNumber(panel.row(2)->ui().Valence, 3);
    panel.loadTarget(writeSpectrum(dir, "target.dat", [](double e) {
        return 0.8 * (0.2 * shape(0, e) + 0.3 * shape(1, e) + 0.5 * shape(2, e));
    }));
    // The points marked need not be neighbours; the unmarked ones between them do not narrow the
    // range of 8313 to 8475.
    panel.point(0)->LCFCB->setChecked(true); // 8313 eV
    panel.point(5)->LCFCB->setChecked(true); // 8475 eV

    // 0.2 * 1 + 0.3 * 2 + 0.5 * 3 = 2.3. The common factor 0.8 of the target is removed with its
    // edge jump.
    const QString line =
        "Result of LCF ::  0.200 :  0.300 :  0.500, Valence =  2.300, Base =  0.000";
    QCOMPARE(panel.lcf(), QStringList{line.simplified()});
    QCOMPARE(panel->LCFRes->text(), line);
}

void TestFourPsCalc::lcfBeforeAnyTargetResult()
{
    QTemporaryDir dir;
    Panel panel;
    QVERIFY(std::isnan(panel->lastTargetResult().a));
    QVERIFY(std::isnan(panel->lastTargetResult().valence));
    // The four points method without a V point: every target calculation is rejected, while
    // LCF succeeds.
    panel.fourPoints();
    panel.point(2)->VPointCB->setChecked(false);
    panel.point(0)->LCFCB->setChecked(true);
    panel.point(5)->LCFCB->setChecked(true);
    panel.loadReference(dir, 0, 1.0);
    panel.loadReference(dir, 1, 1.0);
    panel.loadTarget(panel->spectrum(1)->filePath);
    // No fit is asked for in this test: loading the target was enough to run one.
    QVERIFY(!panel->lcfScatter().isEmpty());
    const FourPs::LcfPoint& point = panel->lcfScatter().last();
    QVERIFY(std::isnan(point.fourPsA));
    QVERIFY(std::isnan(point.fourPsValence));
    QVERIFY(qAbs(point.lcfFraction) < 1e-9); // the target is ref 1
}

// Covers the choice between the forms and the smallest number of points of each. The
// non-equivalent method needs as many points as references plus two background terms, or three for
// Victoreen: 5 for three references with a linear background, 4 for one with Victoreen.
void TestFourPsCalc::methodChoice_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<int>("refs");   // references loaded and used, from row 0
    QTest::addColumn<int>("points"); // selected points 0 … points − 1, point 2 the V point
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("form"); // "3ps", "4ps2" or "neq"
    // The references' rises are nearly straight over the first points: with few points the
    // non-equivalent fit cannot tell them from the background, and says so.
    QTest::addColumn<bool>("illPosed");

    QTest::newRow("map, 3 points: three-point form") << "4p" << 2 << 3 << "map"
                                                     << "3ps" << false;
    QTest::newRow("map, 4 points: least squares") << "4p" << 2 << 4 << "map"
                                                  << "4ps2" << false;
    QTest::newRow("map, 6 points: least squares") << "4p" << 2 << 6 << "map"
                                                  << "4ps2" << false;
    QTest::newRow("target, 3 points: three-point form") << "4p" << 2 << 3 << "target"
                                                        << "3ps" << false;
    QTest::newRow("target, 4 points: least squares") << "4p" << 2 << 4 << "target"
                                                     << "4ps2" << false;
    QTest::newRow("target, 5 points: least squares") << "4p" << 2 << 5 << "target"
                                                     << "4ps2" << false;
    QTest::newRow("map, linear, 2 refs, 4 points") << "neqlin" << 2 << 4 << "map"
                                                   << "neq" << true;
    QTest::newRow("map, linear, 2 refs, 8 points") << "neqlin" << 2 << 8 << "map"
                                                   << "neq" << false;
    QTest::newRow("map, Victoreen, 2 refs, 5 points") << "neqvic" << 2 << 5 << "map"
                                                      << "neq" << true;
    QTest::newRow("map, Victoreen, 2 refs, 6 points") << "neqvic" << 2 << 6 << "map"
                                                      << "neq" << false;
    // Three points for three unknowns, the minimum, and still no warning. The warning depends on
    // how the columns lie to each other and not on the number of points alone.
    QTest::newRow("map, linear, 1 ref, 3 points") << "neqlin" << 1 << 3 << "map"
                                                  << "neq" << false;
    QTest::newRow("map, Victoreen, 1 ref, 4 points") << "neqvic" << 1 << 4 << "map"
                                                     << "neq" << true;
    QTest::newRow("map, linear, 3 refs, 5 points") << "neqlin" << 3 << 5 << "map"
                                                   << "neq" << true;
    QTest::newRow("target, linear, 4 points") << "neqlin" << 2 << 4 << "target"
                                              << "neq" << true;
    QTest::newRow("target, linear, 8 points") << "neqlin" << 2 << 8 << "target"
                                              << "neq" << false;
    QTest::newRow("target, Victoreen, 5 points") << "neqvic" << 2 << 5 << "target"
                                                 << "neq" << true;
    QTest::newRow("target, linear, 3 refs, 5 points") << "neqlin" << 3 << 5 << "target"
                                                      << "neq" << true;
}

void TestFourPsCalc::methodChoice()
{
    QFETCH(QString, method);
    QFETCH(int, refs);
    QFETCH(int, points);
    QFETCH(QString, action);
    QFETCH(QString, form);
    QFETCH(bool, illPosed);

    QTemporaryDir dir;
    Panel panel;
    // References from refs upwards are switched off, so no unused row can count as invalid.
    for (int r = 0; r < FourPs::RefCount; ++r)
        panel.row(r)->setUse(r < refs);
    panel.usePoints(points);
    for (int r = 0; r < refs; ++r)
        panel.loadReference(dir, r, 1.0 + 0.25 * r);
    panel.loadTarget(writeSpectrum(
        dir, "target.dat", [](double e) { return 0.5 * shape(0, e) + 0.7 * shape(1, e) + 0.01; }));
    if (method == "4p")
        panel.fourPoints();
    else
        panel.nonEquivalent(method == "neqlin");
    const int w = 3;
    const int h = 2;
    if (action == "map") {
        for (int i = 0; i < points; ++i)
            panel.loadMap(i, plainMap(dir, i, w, h));
    }

    QStringList lines = action == "map" ? panel.calcMap() : panel.calcTarget();
    const QString warning = "background and references cannot be told apart over these energies";
    // removeAll returns how many lines it took out. The warning must come exactly once for the
    // whole map, not per pixel, and what remains can be compared without it.
    QCOMPARE(lines.removeAll(warning), illPosed ? 1 : 0);
    const QStringList countLine = {"Number of valid Ref Files is 1, which is less than 2."};
    if (action == "target") {
        QCOMPARE(lines.size(), 1);
        const QString prefix = form == "neq" ? "Result of NEQ :: " : form + ": a = ";
        QVERIFY2(lines.first().startsWith(prefix), qPrintable(lines.first()));
        // Both sides lose their runs of spaces, so the message and the field can be compared
        // directly.
        QCOMPARE(panel->CalcRes->text().simplified(), lines.first());
        return;
    }
    // With a single reference the count line appears, yet the map is calculated, as the checks
    // that follow show.
    QCOMPARE(lines, refs == 1 ? countLine : QStringList());
    const ResultMap& r = panel->results();
    QCOMPARE(r.width, w);
    QCOMPARE(r.height, h);
    QCOMPARE(r.pixelCount(), w * h);
    // valid belongs to the non-equivalent method; a map of the four points method has its numbers
    // and is still not marked valid.
    QCOMPARE(r.valid, form == "neq");
    QCOMPARE(r.hasValues(), form == "neq");
    if (form == "3ps") {
        // Pixel (2, 1) of a map three wide is index 2 + 1 * 3 = 5, the last one.
        const ThreePsResult e = expectedThreePs(panel, 2, 1);
        QCOMPARE(r.fractionAt(5), e.a);
        QCOMPARE(r.amountAt(5), e.thickness);
    } else if (form == "4ps2") {
        const FourPsLSResult e = expectedLS(panel, 2, 1);
        QCOMPARE(r.fractionAt(5), e.a);
        QCOMPARE(r.amountAt(5), e.thickness);
    }
}

void TestFourPsCalc::nonEquivalentMap_data()
{
    QTest::addColumn<bool>("linear");

    QTest::newRow("linear background") << true;
    QTest::newRow("Victoreen background") << false;
}

void TestFourPsCalc::nonEquivalentMap()
{
    QFETCH(bool, linear);

    QTemporaryDir dir;
    Panel panel;
    panel.loadReference(dir, 0, 1.0);
    panel.loadReference(dir, 1, 2.0);
    panel.setValences(2, 3);
    panel.nonEquivalent(linear);
    panel.usePoints(6);
    // Point 3 is not selected: a used point in between is left out of the fit.
    panel.point(3)->UseCB->setChecked(false);
    // Points 0, 1, 2, 4, 5 and 6 are used, again six, which is enough for the five unknowns of the
    // Victoreen fit.
    panel.point(6)->UseCB->setChecked(true);

    // A stack built from known amounts and background terms per pixel. Over the energies of the
    // points λ changes by 4 %, so 1, λ³ and λ⁴ are nearly dependent: the Victoreen fit
    // determines its terms, and through them the amounts, less precisely.
    const int w = 4;
    const int h = 3;
    // Amounts and constant background change from pixel to pixel, and x0 and x1 react differently
    // to x and y, so neither a swapped axis nor a swapped reference can give the right numbers.
    auto x0 = [](int x, int y) {
        return 0.2 + 0.1 * x + 0.03 * y;
    };
    auto x1 = [](int x, int y) {
        return 0.9 - 0.05 * y + 0.01 * x;
    };
    auto mut0 = [](int x, int) {
        return 0.02 + 0.001 * x;
    };
    const double c1 = linear ? 0.0001 : 0.01;
    const double c2 = linear ? 0.0 : -0.005;
    // Must match the energies of the panel's points, because the stack is built for these energies
    // and fitted with those of the points.
    const double energies[] = {8313, 8381, 8390, 8404.5, 8460, 8475, 8520};
    for (int i = 0; i < 7; ++i) {
        const double e = energies[i];
        // Taken from the panel rather than from shape(), so that the stack is an exact combination
        // of the very columns used in the fit.
        const double r0 = panel->spectrum(0)->valueAt(MuSubPre, e);
        const double r1 = panel->spectrum(1)->valueAt(MuSubPre, e);
        const double l = Lambda / e;
        const double bg = linear ? c1 * e : c1 * l * l * l + c2 * l * l * l * l;
        panel.loadMap(
            i, writeMap(dir, QStringLiteral("stack%1.dat").arg(i), w, h, e, [&](int x, int y) {
                return x0(x, y) * r0 + x1(x, y) * r1 + mut0(x, y) + bg;
            }));
    }

    QCOMPARE(panel.calcMap(), QStringList());
    const ResultMap& r = panel->results();
    QVERIFY(r.valid);
    QCOMPARE(r.width, w);
    QCOMPARE(r.height, h);
    // The header comes from the first point here, whereas a map of the four points method takes it
    // from the V point.
    QCOMPARE(r.headerLines, panel.point(0)->headerLines);
    QCOMPARE(r.pixelCount(), w * h);
    const double j0 = panel->spectrum(0)->edgeJump();
    const double j1 = panel->spectrum(1)->edgeJump();
    Histgram* histA = panel->valenceHistogram();
    Histgram* histT = panel->thicknessHistogram();
    // Each pixel counts once in each histogram, also when its value lies outside the range shown.
    QCOMPARE(histogramTotal(histA), w * h);
    QCOMPARE(histogramTotal(histT), w * h);
    for (int n = 0; n < 2; ++n) {
        QCOMPARE(histogramTotal(panel->refValenceHistogram(n)), w * h);
        QCOMPARE(histogramTotal(panel->refThicknessHistogram(n)), w * h);
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int i = x + y * w;
            QCOMPARE(r.xAt(i), double(x));
            QCOMPARE(r.yAt(i), double(y));
            auto value = [&r, i](int k) {
                return r.value(i, k);
            };
            // At pixel (1, 1) the coefficients are 0.33 and 0.86. With jumps of 1 and 2 the
            // amounts are 0.33 and 1.72, the total 2.05, the fractions 0.161 and 0.839 and the
            // valence 5.82 / 2.05 = 2.839.
            const double a0 = x0(x, y) * j0;
            const double a1 = x1(x, y) * j1;
            const double total = a0 + a1;
            // The order of a pixel's values: four fractions, four amounts, the three background
            // terms, the valence at 11 and the total at 12. The places of the two unused
            // references must be zero.
            const double expected[13] = {a0 / total, a1 / total, 0,  0,
                                         a0,         a1,         0,  0,
                                         mut0(x, y), c1,         c2, (2 * a0 + 3 * a1) / total,
                                         total};
            for (int k = 0; k < 13; ++k) {
                // Indices 8 to 10. Under Victoreen they are left out here and checked through
                // their sum further down.
                const bool background = k >= NeqMut0 && k <= NeqC2;
                if (background && !linear)
                    continue;
                QVERIFY2(qAbs(value(k) - expected[k]) < (linear ? 1e-9 : 1e-8),
                         qPrintable(QStringLiteral("pixel %1 %2 value %3: %4 instead of %5")
                                        .arg(x)
                                        .arg(y)
                                        .arg(k)
                                        .arg(value(k), 0, 'g', 17)
                                        .arg(expected[k], 0, 'g', 17)));
            }
            if (linear) {
                QCOMPARE(value(NeqC2), 0.0);
            } else {
                // The Victoreen terms one by one are poorly determined; the background they
                // make at each energy is not.
                QVERIFY(value(NeqC2) != 0.0);
                // This i counts energies and hides the pixel index of the same name. value()
                // captured the pixel index by copy when it was made, so it still reads the right
                // pixel.
                for (int i = 0; i < 7; ++i) {
                    const double l = Lambda / energies[i];
                    const double fitted =
                        value(NeqMut0) + value(NeqC1) * l * l * l + value(NeqC2) * l * l * l * l;
                    const double made = mut0(x, y) + c1 * l * l * l + c2 * l * l * l * l;
                    QVERIFY(qAbs(fitted - made) < 1e-8);
                }
            }
            // The general accessors show the first fraction and the total, so the read-out and the
            // histograms work alike for both methods.
            QCOMPARE(r.fractionAt(i), value(0));
            QCOMPARE(r.amountAt(i), value(12));

            // The solver factorised once per map gives the very numbers of a fit per pixel.
            const NeqValues v =
                expectedNeq(panel, linear ? NeqBackground::Linear : NeqBackground::Victoreen,
                            x + y * w, {0, 1});
            for (int k = 0; k < 13; ++k)
                QVERIFY(sameBits(value(k), v[k]));
        }
    }
}

void TestFourPsCalc::fourPointsMap()
{
    QTemporaryDir dir;
    Panel panel;
    panel.loadReference(dir, 0, 1.0);
    panel.loadReference(dir, 1, 1.5);
    panel.setValences(3, 2);
    panel.fourPoints();
    for (int i = 0; i < 4; ++i)
        panel.loadMap(i, plainMap(dir, i, 100, 80));

    QCOMPARE(panel.calcMap(), QStringList());
    const ResultMap& r = panel->results();
    // See the flag in methodChoice: false here does not mean that the calculation failed.
    QVERIFY(!r.valid);
    QCOMPARE(r.width, 100);
    QCOMPARE(r.height, 80);
    // Point 2 is the V point, and its header goes with the result.
    QCOMPARE(r.headerLines, panel.point(2)->headerLines);
    QCOMPARE(r.pixelCount(), 8000);
    QVERIFY(!r.hasValues());
    // 37 + 55 * 100 = 5537, a pixel away from the borders whose x and y differ.
    const int i = 37 + 55 * 100;
    QCOMPARE(r.xAt(i), 37.0);
    QCOMPARE(r.yAt(i), 55.0);
    const FourPsLSResult e = expectedLS(panel, 37, 55);
    QCOMPARE(r.fractionAt(i), e.a);
    QCOMPARE(r.amountAt(i), e.thickness);
    QCOMPARE(histogramTotal(panel->valenceHistogram()), 8000);
    QCOMPARE(histogramTotal(panel->thicknessHistogram()), 8000);
}

void TestFourPsCalc::resultPointsReused()
{
    QTemporaryDir dir;
    Panel panel;
    panel.loadReference(dir, 0, 1.0);
    panel.loadReference(dir, 1, 2.0);
    panel.nonEquivalent(true);
    for (int i = 0; i < 4; ++i)
        panel.loadMap(i, plainMap(dir, i, 5, 4));
    panel.calcMap();
    // A copy is needed, as the panel goes on to refill its own map.
    const Snapshot first(panel->results());
    QCOMPARE(first.values.size(), std::size_t(20));

    // Filled again in place: the same numbers.
    panel.calcMap();
    QVERIFY(Snapshot(panel->results()) == first);

    // The four points method drops the values; the non-equivalent method fills them again.
    panel.fourPoints();
    // Dropping the values and building them again must leave no trace of the method used in
    // between.
    panel.calcMap();
    QVERIFY(!panel->results().hasValues());
    panel.nonEquivalent(true);
    panel.calcMap();
    QVERIFY(Snapshot(panel->results()) == first);

    // Another size: as many pixels as the maps.
    for (int i = 0; i < 4; ++i)
        panel.loadMap(i, plainMap(dir, i, 3, 2));
    panel.calcMap();
    QCOMPARE(panel->results().pixelCount(), 6);
    QCOMPARE(panel->results().xAt(5), 2.0);
    // Back to the first size, so the storage has to grow again after having shrunk.
    for (int i = 0; i < 4; ++i)
        panel.loadMap(i, plainMap(dir, i, 5, 4));
    panel.calcMap();
    QVERIFY(Snapshot(panel->results()) == first);
}

void TestFourPsCalc::edgeEditComputesOnce()
{
    QTemporaryDir dir;
    Panel panel;
    for (int r = 0; r < FourPs::RefCount; ++r) {
        panel.row(r)->setUse(true);
        panel.loadReference(dir, r, 1.0 + 0.25 * r);
    }
    panel.loadTarget(writeSpectrum(dir, "target.dat", [](double e) { return shape(2, e); }));
    // All the references and all eight points take part, so that a change of edge reaches as many
    // columns as possible.
    panel.nonEquivalent(true);
    panel.usePoints(8);
    for (int i = 0; i < FourPs::PointCount; ++i)
        panel.loadMap(i, plainMap(dir, i, 6, 5));
    panel->CalcMapB->click();
    // Loading may have computed maps too; the checks below count from here.
    const int before = panel->computedMaps();
    QVERIFY(before > 0);

    // A new edge refreshes the column of every reference, each of which reruns the whole
    // calculation: its messages come every time, the map is computed once.
    QLineEdit* edge = panel->EdgeE;
    edge->setText(QStringLiteral("8346"));
    // Setting the text from code does not commit an edit, the Return key does.
    const QStringList lines = panel.newMessages([edge] { QTest::keyClick(edge, Qt::Key_Return); });
    QCOMPARE(lines.filter("Result of NEQ").size(), FourPs::RefCount);
    QCOMPARE(panel->computedMaps(), before + 1);
    // The same edge again: nothing to compute.
    QTest::keyClick(edge, Qt::Key_Return);
    QCOMPARE(panel->computedMaps(), before + 1);
    // A changed input: computed again.
    panel->NonEquivBGVic->click();
    QCOMPARE(panel->computedMaps(), before + 2);
}

void TestFourPsCalc::longMapKeepsWindowPainting()
{
    QTemporaryDir dir;
    Panel panel;
    loadLongMaps(panel, dir);

    // A timer of the window's thread runs while the map is calculated.
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    // An interval of zero fires whenever the event loop is free, so ticks stays at zero if the
    // calculation holds the loop.
    timer.start(0);
    const int before = panel->computedMaps();
    QStringList lines = panel.newMessages([&] {
        panel->CalcMapB->click();
        // Processes events while it waits. On a failure it returns from the lambda only, which is
        // why the count is checked once more after the call.
        QTRY_COMPARE_WITH_TIMEOUT(panel->computedMaps(), before + 1, 60000);
    });
    // Read before the timer stops and before any other events are processed, so it covers just the
    // time of the calculation.
    const int during = ticks;
    timer.stop();
    QCOMPARE(panel->computedMaps(), before + 1);
    QVERIFY2(during > 0, "the window's thread waited for the calculation");
    QVERIFY(lines.filter("without a result").isEmpty());

    // The very numbers of a calculation done in place.
    const Snapshot shown(panel->results());
    ResultMap direct;
    HistogramCounts counts[2];
    // Runs on this thread and returns when the map is complete, without touching what the panel
    // shows.
    QCOMPARE(calcInPlace(*panel.p, direct, counts), MapOutcome::Computed);
    QVERIFY(Snapshot(direct) == shown);
    QCOMPARE(panel->valenceHistogram()->getCounts(), counts[0].counts);
    QCOMPARE(panel->thicknessHistogram()->getBelow(), counts[1].below);
}

// An input changed while a long map is calculated starts it anew: the map shown is the one of
// the newest inputs, and the one of the earlier inputs is never shown. A caller that needs the
// map now (a region) gets that of the inputs as they are.
void TestFourPsCalc::longMapFollowsTheNewestInput()
{
    QTemporaryDir dir;
    Panel panel;
    loadLongMaps(panel, dir);
    const int initial = panel->computedMaps();
    panel->CalcMapB->click();
    // The first map has to be finished before the count is taken below; otherwise it could arrive
    // later and be mistaken for one of the next two.
    QTRY_COMPARE_WITH_TIMEOUT(panel->computedMaps(), initial + 1, 60000);

    // Gives the map for the inputs as they stand at the call. If nothing was computed it returns a
    // snapshot without pixels, which then fails the comparison.
    auto direct = [&panel] {
        ResultMap map;
        HistogramCounts counts[2];
        return calcInPlace(*panel.p, map, counts) == MapOutcome::Computed ? Snapshot(map)
                                                                        : Snapshot(ResultMap());
    };
    const Snapshot first = direct();
    const int before = panel->computedMaps();
    // Both inputs are handed over before the window's thread hears of either map.
    panel.setValences(1.0, 3.0);
    panel->CalcMapB->click();
    panel.setValences(1.0, 2.5);
    panel->CalcMapB->click();
    const Snapshot newest = direct();
    QVERIFY(!(newest == first));
    QTRY_COMPARE_WITH_TIMEOUT(panel->computedMaps(), before + 1, 60000);
    // Leaves time for a late map of the overtaken inputs to arrive; the count must still have
    // risen by one only.
    QTest::qWait(200);
    QCOMPARE(panel->computedMaps(), before + 1);
    QVERIFY(Snapshot(panel->results()) == newest);

    panel.setValences(1.0, 2.0);
    panel->CalcMapB->click();
    // The region needs the map at once. The count is checked directly afterwards, without a wait,
    // so the map must be complete when the call returns.
    panel->setRegion({1, 1, 2, 2});
    QCOMPARE(panel->computedMaps(), before + 2);
    const Snapshot last = direct();
    QVERIFY(!(last == newest));
    QVERIFY(Snapshot(panel->results()) == last);
    QVERIFY(panel->hasRegion());
}

void TestFourPsCalc::fourPointsMapShown()
{
    QTemporaryDir dir;
    Panel panel;
    panel.loadReference(dir, 0, 1.0);
    panel.loadReference(dir, 1, 1.5);
    panel.setValences(3, 2);
    panel.fourPoints();
    for (int i = 0; i < 4; ++i)
        panel.loadMap(i, plainMap(dir, i, 20, 15));
    panel->CalcMapB->click();
    // The panel has to show the map although this flag is false.
    QVERIFY(!panel->results().valid);

    // "Valence" is chosen under "Map Select": the cells carry colours, and the read-out follows
    // the pointer.
    DispMBase* map = panel->resultMapPanel();
    map->show();
    // Grabbing the area and sending it pointer events make sense only once the window is on the
    // screen.
    QVERIFY(QTest::qWaitForWindowExposed(map));
    const QImage shown = map->area()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int coloured = 0;
    for (int y = 0; y < shown.height(); ++y) {
        // The mask drops the unused top byte of the 32-bit format, so a white pixel counts as
        // white whatever that byte holds.
        for (int x = 0; x < shown.width(); ++x)
            coloured += (shown.pixel(x, y) & 0xffffff) != 0xffffff;
    }
    QVERIFY2(coloured > shown.width() * shown.height() / 2, qPrintable(QString::number(coloured)));
    // The read-out changes with the pointer, so the pointer must be moved before the text is read.
    QTest::mouseMove(map->area(), map->area()->rect().center());
    const double valence = map->val()->text().toDouble();
    // The valence is 2 + a, so the bounds allow a from -0.5 to 1.5: noise-free maps of arbitrary
    // numbers need not give a fraction between 0 and 1. A text that is no number reads as 0 and
    // fails.
    QVERIFY2(valence > 1.5 && valence < 3.5, qPrintable(map->val()->text()));
}

void TestFourPsCalc::nonEquivalentTargetWithoutVPoint()
{
    QTemporaryDir dir;
    Panel panel;
    panel.loadReference(dir, 0, 1.0);
    panel.loadReference(dir, 1, 2.0);
    panel.nonEquivalent(true);
    panel.usePoints(8);
    // Cleared for all points, used or not, so that no V point is left anywhere. The four points
    // method would refuse this.
    for (int i = 0; i < FourPs::PointCount; ++i)
        panel.point(i)->VPointCB->setChecked(false);
    panel.loadTarget(writeSpectrum(
        dir, "target.dat", [](double e) { return 0.4 * shape(0, e) + 0.9 * 2.0 * shape(1, e); }));
    const QStringList lines = panel.calcTarget();
    // One line means that neither a complaint about the V point nor the warning about the
    // background came with the result.
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().startsWith("Result of NEQ :: "), qPrintable(lines.first()));
}

// Creates the application object that the panel's widgets, the simulated input and the waiting for
// events depend on.
QTEST_MAIN(TestFourPsCalc)
#include "tst_fourpscalc.moc"
