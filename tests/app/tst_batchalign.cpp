// zela-batch on a stack whose sample drifts between energies: --align finds the drifts, the
// result is calculated on the aligned maps and says where their crop lies; --shifts applies
// given shifts as they are; what cannot be aligned is refused with a message.
#include "tests/app/batchprocess.h"
#include "tests/driftingstack.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <functional>

namespace {

using drifting::Drift;

// Side, in pixels, of the large stacks. Several expected texts spell 128 out ("# Y-NUM 128", "of
// the 128 x 128 maps") and the expected crops derive from it, so a change here must reach them
// too. The small stack uses a literal 64.
constexpr int Size = 128;
constexpr double Noise = 0.01; // absorbance, on every pixel of every map

// The tests compare the program's messages word for word, so each run here puts -e before its
// other arguments to get them in English.
Run runInEnglish(const QStringList& args)
{
    return runBatch(QStringList{QStringLiteral("-e")} + args);
}

// The text shown when a check on a run fails. The two-argument arg() fills %2 and %3 in one pass,
// so a "%3" that happens to stand in the program's output is not replaced.
QString describe(const Run& r)
{
    return QStringLiteral("status %1\n--- out:\n%2--- err:\n%3").arg(r.status).arg(r.out, r.err);
}

// Opened without text mode, so the bytes, line ends included, are compared as they were written. A
// file that cannot be opened reads as an empty array.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A map's energy in eV and the pixels by which it is moved. The sign is that of the correction: a
// map that drifted by +3 columns needs dx = -3.
struct Shift
{
    double energy = 0.0;
    double dx = 0.0;
    double dy = 0.0;
};

// The shift lines of standard output.
QList<Shift> printedShifts(const QString& out)
{
    // The multiline option lets ^ match at the start of each output line. There is no $ at the
    // end, since a line may go on with "(reference)", a correlation peak or "interpolated". "Shift
    // at 8342 eV: dx = 7.5, dy = -4.25 px" gives {8342, 7.5, -4.25}.
    static const QRegularExpression line(
        QStringLiteral(R"(^Shift at (\S+) eV: dx = (\S+), dy = (\S+) px)"),
        QRegularExpression::MultilineOption);
    QList<Shift> shifts;
    // The list keeps the order of the output; the callers rely on that when they compare entry k
    // with energy k or drift k.
    for (auto m = line.globalMatch(out); m.hasNext();) {
        const QRegularExpressionMatch found = m.next();
        shifts.append({found.captured(1).toDouble(), found.captured(2).toDouble(),
                       found.captured(3).toDouble()});
    }
    return shifts;
}

struct Crop
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The area every map moved by its shift covers: map k covers columns dx … size − 1 + dx.
Crop cropOf(const QList<Shift>& shifts, int size = Size)
{
    // The extremes start at 0, the shift of a map that stays in place, so the crop never reaches
    // beyond columns and rows 0 … size − 1 even if all shifts have one sign. An empty list gives
    // the whole map.
    double lowX = 0, highX = 0, lowY = 0, highY = 0;
    for (const Shift& s : shifts) {
        lowX = std::min(lowX, s.dx);
        highX = std::max(highX, s.dx);
        lowY = std::min(lowY, s.dy);
        highY = std::max(highY, s.dy);
    }
    // Fractions round towards the inside, as a partly covered column is no use. With size 128, dx
    // from −8 to 7.5 gives left = 8 and right = 127 − 8 = 119, so a width of 112; dy from −6.6 to
    // 8 gives top = 8 and bottom = 127 − 7 = 120, so a height of 113.
    const int left = int(std::ceil(highX));
    const int top = int(std::ceil(highY));
    const int right = size - 1 + int(std::floor(lowX));
    const int bottom = size - 1 + int(std::floor(lowY));
    return {left, top, right - left + 1, bottom - top + 1};
}

// A result file: its header lines and, by coordinates, the valence and the pixel's line.
struct Result
{
    // The lines before the "# x y" line; that line itself is not kept.
    QStringList header;
    QHash<QPoint, double> valence;
    // The untouched text of a pixel's line, for comparisons to the last digit that the parsed
    // valence would not allow.
    QHash<QPoint, QByteArray> lines;
    QList<QPoint> order; // of the pixel lines
};

// Splits a result file at its "# x y" line: what comes before is header, what follows are pixels
// with x, y and valence as the first three fields. The pixels are keyed by the coordinates in the
// file, not by their position in it, so a cropped result can be compared with a full one.
Result readAligned(const QString& path)
{
    Result r;
    bool pixels = false;
    for (const QByteArray& line : readAll(path).split('\n')) {
        if (!pixels) {
            if (line.startsWith("# x y"))
                pixels = true;
            else
                r.header.append(QString::fromUtf8(line));
            continue;
        }
        // simplified() turns runs of blanks into one, so that split(' ') gives no empty fields and
        // the indices below hold.
        const QList<QByteArray> items = line.simplified().split(' ');
        // Passes over the empty piece that split() leaves after the last line end.
        if (items.size() < 3)
            continue;
        const QPoint at(items.at(0).toInt(), items.at(1).toInt());
        r.valence.insert(at, items.at(2).toDouble());
        r.lines.insert(at, line);
        // A coordinate that appears twice overwrites its entry in the hashes but is listed twice
        // here, so a check of order.size() notices it.
        r.order.append(at);
    }
    return r;
}

struct Errors
{
    // Both members are in units of valence.
    double all = 0.0;   // RMS valence error over the crop
    double edges = 0.0; // the same at the grains' edges
};

// The valence error of result over crop c, against the sample's true valence there (the
// reference map does not drift, so its pixel (x, y) is the sample point (x, y)).
Errors errorsOf(const Result& r, const Crop& c)
{
    // Sums of squared errors, with separate counts because the edge pixels are a subset of the
    // crop.
    double all = 0, edges = 0;
    int n = 0, nEdges = 0;
    for (int y = c.y; y < c.y + c.height; ++y) {
        for (int x = c.x; x < c.x + c.width; ++x) {
            const double truth = drifting::valence(x, y, Size);
            // Where a fit finds almost no absorber its valence is a ratio of two small numbers:
            // clipped to 1 … 4, so that a few such pixels do not swamp the RMS.
            const double v = r.valence.value(QPoint(x, y), qQNaN());
            // A pixel that is missing from the result or not finite counts as an error of 2
            // instead of being left out, so a result cannot look better by having gaps. A fitted 7
            // where the truth is 2.5 is clipped to 4 and counts as 1.5.
            const double e = std::isfinite(v) ? std::clamp(v, 1.0, 4.0) - truth : 2.0;
            all += e * e;
            ++n;
            // Where the true valence lies between 2 and 3, from 0 to 1. Pixels strictly between
            // 0.02 and 0.98 are mixed, as at the edge of a grain, and there a misplaced map does
            // the most harm: a truth of 2.5 counts as edge, 2.01 does not.
            const double s = truth - 2.0;
            if (s > 0.02 && s < 0.98) {
                edges += e * e;
                ++nEdges;
            }
        }
    }
    // The lower limit of 1 makes an empty crop, or one without edges, give 0 rather than a
    // division by zero.
    return {std::sqrt(all / std::max(n, 1)), std::sqrt(edges / std::max(nEdges, 1))};
}

} // namespace

// Qt Test runs the private slots in the order of their declaration, initTestCase() first, and
// calls a slot ending in _data to supply the rows of the test it is named after. The tests share
// one directory and the stacks written there; they keep apart by giving their output files
// different names.
class TestBatchAlign : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void helpListsTheOptions();
    void registers();
    void valenceAfterAlignment();
    void givenShiftsExactly();
    void givenShiftsCrop();
    void zeroShiftsChangeNothingButTheHeader();
    void shiftsFileRoundTrip();
    void chosenReference();
    void unusedPointsStayOut();
    void fourPointsMethod();
    void doubtfulShifts();
    void noiseOnly_data();
    void noiseOnly();
    void energyTolerance_data();
    void energyTolerance();
    void refusals_data();
    void refusals();

private:
    // Arguments of a run on the maps, the references first.
    QStringList args(const QStringList& maps, const QStringList& more) const;
    QString path(const QString& name) const { return dir.filePath(name); }
    QString writeShifts(const QString& name, const QList<Shift>& shifts) const;

    // Holds the stacks and most of the results; it is removed with its contents when the test
    // object is destroyed.
    QTemporaryDir dir;
    // Valence 2 first, then valence 3: args() relies on that order.
    QStringList refs;
    QStringList still;        // the sample that never drifted
    QStringList drifted;      // the drifts of the table, with noise
    QStringList small;        // 64 x 64 pixels, half the drifts, for the refusals
    QStringList stillExact;   // no noise, no drift
    QStringList driftedExact; // no noise, whole-pixel drifts
};

// Writes the shared stacks once, before any test. If a check fails here, Qt Test does not run the
// tests that need them.
void TestBatchAlign::initTestCase()
{
    QVERIFY(dir.isValid());
    refs = drifting::writeReferences(dir.path());
    QCOMPARE(refs.size(), 2);
    // One default Drift per energy, for the stacks that do not move.
    const std::vector<Drift> none(drifting::Energies.size());
    still = drifting::writeStack(dir.path(), "still", none, Size, Noise, 1);
    drifted = drifting::writeStack(dir.path(), "drifted", drifting::Drifts, Size, Noise, 2);
    small = drifting::writeStack(dir.path(), "small", drifting::scaled(drifting::Drifts, 0.5), 64,
                                 Noise, 3);
    stillExact = drifting::writeStack(dir.path(), "still-exact", none, Size, 0, 4);
    // Whole-pixel drifts, the exact opposites of the shifts in givenShiftsExactly(): {3, −2} here
    // is undone by {−3, 2} there. The two tables and the crop expected in that test must change
    // together.
    driftedExact = drifting::writeStack(dir.path(), "drifted-exact",
                                        {{3, -2}, {-7, 4}, {8, 6}, {-2, -8}, {0, 0}}, Size, 0, 5);
    // The tests index the stacks and the tables of energies and drifts in parallel, so a stack
    // with a map missing has to stop the run here.
    for (const QStringList* s : {&still, &drifted, &small, &stillExact, &driftedExact})
        QCOMPARE(s->size(), int(drifting::Energies.size()));
}

// The maps are passed in the order of the list, and the program's messages count them from 1:
// maps[1] is the one reported as "--point 2". The extra arguments come last.
QStringList TestBatchAlign::args(const QStringList& maps, const QStringList& more) const
{
    QStringList a = {"--ref", "2=" + refs.at(0), "--ref", "3=" + refs.at(1)};
    for (const QString& m : maps)
        a << "--point"
          << "=" + m;
    return a + more;
}

// Writes a file for --shifts. 17 significant digits let a double survive the way through text
// unchanged, so the program gets exactly the shifts of the list. Returns an empty string if the
// file could not be written.
QString TestBatchAlign::writeShifts(const QString& name, const QList<Shift>& shifts) const
{
    QByteArray text = "energy,dx,dy\n";
    for (const Shift& s : shifts) {
        text += QByteArray::number(s.energy, 'g', 12) + ',' + QByteArray::number(s.dx, 'g', 17) +
                ',' + QByteArray::number(s.dy, 'g', 17) + '\n';
    }
    return drifting::writeFile(path(name), text) ? path(name) : QString();
}

void TestBatchAlign::helpListsTheOptions()
{
    const Run help = runInEnglish({"--help"});
    QCOMPARE(help.status, 0);
    // The blank after "--align" matters: without it, "--align-ref" would satisfy the check on its
    // own. The 0.05 eV is the tolerance that energyTolerance() probes from both sides.
    for (const char* option :
         {"--align ", "--align-ref ENERGY", "--align-mode MODE", "--shifts-out FILE",
          "--shifts FILE", "within 0.05 eV"})
        QVERIFY2(help.out.contains(QLatin1String(option)), option);
}

// Runs --align once on the noisy stack and holds the places that report the outcome against each
// other: standard output, the CSV, the message on standard error, and the header and pixels of the
// result.
void TestBatchAlign::registers()
{
    const QString result = path("registered.dat");
    const QString csv = path("registered.csv");
    const Run r = runInEnglish(args(drifted, {"--align", "--shifts-out", csv, "--out", result}));
    QVERIFY2(r.status == 0, qPrintable(describe(r)));

    // One line per energy; the shift that aligns a map undoes its drift.
    const QList<Shift> shifts = printedShifts(r.out);
    QCOMPARE(shifts.size(), int(drifting::Energies.size()));
    // Reported at the end of the loop as information; the limit that can fail the test is the 0.1
    // px for each axis below.
    double worst = 0;
    for (int k = 0; k < shifts.size(); ++k) {
        const Drift& d = drifting::Drifts[std::size_t(k)];
        // Shift and drift have opposite signs, so their sum is the error: a drift of 3 answered by
        // a shift of −3.05 leaves −0.05, which is within the limit.
        worst = std::max({worst, std::abs(shifts[k].dx + d.x), std::abs(shifts[k].dy + d.y)});
        QCOMPARE(shifts[k].energy, drifting::Energies[std::size_t(k)]);
        QVERIFY2(std::abs(shifts[k].dx + d.x) <= 0.1 && std::abs(shifts[k].dy + d.y) <= 0.1,
                 qPrintable(QStringLiteral("map %1: %2, %3 for a drift of %4, %5")
                                .arg(k + 1)
                                .arg(shifts[k].dx)
                                .arg(shifts[k].dy)
                                .arg(d.x)
                                .arg(d.y) +
                            QLatin1Char('\n') + r.out));
    }
    QVERIFY(r.out.contains(QStringLiteral("Shift at 8400 eV: dx = 0, dy = 0 px (reference)")));
    qInfo("largest error of a shift: %.2f px", worst);
    // Every map registers well: no shift is called doubtful.
    QVERIFY(!r.err.contains(QStringLiteral("the correlation peak is only")));
    // An interpolated shift would come from the neighbouring energies and not from the map's own
    // structure, so it would say nothing about the registration.
    QVERIFY(!r.out.contains(QStringLiteral("interpolated")));

    // The CSV holds the same shifts and the peaks printed with them.
    const QList<QByteArray> lines = readAll(csv).trimmed().split('\n');
    QCOMPARE(lines.value(0), QByteArray("energy,dx,dy,peak"));
    // One line per shift below the column names.
    QCOMPARE(lines.size(), shifts.size() + 1);
    static const QRegularExpression peakOf(QStringLiteral("correlation peak (\\S+),"));
    // The shift lines are expected to open standard output, so that line k belongs to shift k.
    const QStringList printed = r.out.trimmed().split(QLatin1Char('\n'));
    for (int k = 0; k < shifts.size(); ++k) {
        const QList<QByteArray> f = lines.at(k + 1).split(',');
        QCOMPARE(f.size(), 4);
        QCOMPARE(f.at(0).toDouble(), shifts[k].energy);
        // QCOMPARE allows doubles to differ by about one part in 10^12, so the shifts must be
        // printed with as many digits as the CSV holds, or agree after the same rounding.
        QCOMPARE(f.at(1).toDouble(), shifts[k].dx);
        QCOMPARE(f.at(2).toDouble(), shifts[k].dy);
        const QRegularExpressionMatch m = peakOf.match(printed.value(k));
        QVERIFY2(m.hasMatch(), qPrintable(printed.value(k)));
        // The peak is printed with two decimals, so the CSV's value is rounded the same way and
        // compared as text.
        QCOMPARE(QString::number(f.at(3).toDouble(), 'f', 2), m.captured(1));
    }

    // The crop: reported, in the header, and the pixels on their original coordinates.
    const Crop c = cropOf(shifts);
    QVERIFY(r.err.contains(
        QStringLiteral("Aligned maps: %1 x %2 pixels from column %3, row %4 of the 128 x 128 maps.")
            .arg(c.width)
            .arg(c.height)
            .arg(c.x)
            .arg(c.y)));
    const Result res = readAligned(result);
    QVERIFY(res.header.contains(
        QStringLiteral("# CROP %1 %2 %3 %4").arg(c.x).arg(c.y).arg(c.width).arg(c.height)));
    // The count together with the two corners shows that the file covers the crop and that its
    // coordinates are those of the uncropped maps, not counted from 0 again.
    QCOMPARE(res.order.size(), c.width * c.height);
    QCOMPARE(res.order.first(), QPoint(c.x, c.y));
    QCOMPARE(res.order.last(), QPoint(c.x + c.width - 1, c.y + c.height - 1));
}

// Compares three results with the known valence: from maps that never drifted, from drifted maps
// left as they are, and from the same maps aligned. The limits are ratios, because noise alone
// already gives the undrifted maps an error.
void TestBatchAlign::valenceAfterAlignment()
{
    const QString truthFile = path("v-still.dat");
    const QString unalignedFile = path("v-unaligned.dat");
    const QString alignedFile = path("v-aligned.dat");
    const Run truthRun = runInEnglish(args(still, {"--out", truthFile}));
    const Run unalignedRun = runInEnglish(args(drifted, {"--out", unalignedFile}));
    const Run alignedRun = runInEnglish(args(drifted, {"--align", "--out", alignedFile}));
    for (const Run* r : {&truthRun, &unalignedRun, &alignedRun})
        QVERIFY2(r->status == 0, qPrintable(describe(*r)));

    // The crop of the aligned run serves for the three results, so that they are judged on the
    // same pixels; the other two runs cover the full maps and contain it.
    const Crop c = cropOf(printedShifts(alignedRun.out));
    const Errors truth = errorsOf(readAligned(truthFile), c);
    const Errors unaligned = errorsOf(readAligned(unalignedFile), c);
    const Errors aligned = errorsOf(readAligned(alignedFile), c);
    qInfo("RMS valence error over the crop: never drifted %.4f, aligned %.4f, unaligned %.4f",
          truth.all, aligned.all, unaligned.all);
    qInfo("the same at the grains' edges:   never drifted %.4f, aligned %.4f, unaligned %.4f",
          truth.edges, aligned.edges, unaligned.edges);
    // Aligned: as good as maps that never drifted, within their noise.
    QVERIFY(aligned.all < 1.5 * truth.all);
    // The limit is wider than for the whole crop because a leftover shift of a fraction of a pixel
    // shows where the valence changes from one pixel to the next.
    QVERIFY(aligned.edges < 2.0 * truth.edges);
    // Unaligned: the edges are far off.
    QVERIFY(unaligned.edges > 10 * aligned.edges);
    QVERIFY(unaligned.all > 3 * aligned.all);
}

// Uses the stacks without noise: with noise, the two stacks would differ in their pixel values and
// no comparison of text could succeed.
void TestBatchAlign::givenShiftsExactly()
{
    // Whole-pixel shifts that undo whole-pixel drifts give the maps that never drifted, to the
    // last digit: the result lines are those of the still sample at the same coordinates.
    const QList<Shift> undo = {
        {8330, -3, 2}, {8342, 7, -4}, {8348, -8, -6}, {8354, 2, 8}, {8400, 0, 0}};
    const QString shifts = writeShifts("undo.csv", undo);
    const QString stillFile = path("exact-still.dat");
    const QString alignedFile = path("exact-aligned.dat");
    const Run stillRun = runInEnglish(args(stillExact, {"--out", stillFile}));
    const Run alignedRun =
        runInEnglish(args(driftedExact, {"--shifts", shifts, "--out", alignedFile}));
    QVERIFY2(stillRun.status == 0, qPrintable(describe(stillRun)));
    QVERIFY2(alignedRun.status == 0, qPrintable(describe(alignedRun)));

    const QList<Shift> printed = printedShifts(alignedRun.out);
    QCOMPARE(printed.size(), undo.size());
    for (int k = 0; k < undo.size(); ++k) {
        QCOMPARE(printed[k].dx, undo[k].dx);
        QCOMPARE(printed[k].dy, undo[k].dy);
    }
    const Result s = readAligned(stillFile);
    const Result a = readAligned(alignedFile);
    // The largest dx is 7 and the smallest −8: columns 7 … 119, 113 of them. The largest dy is 8
    // and the smallest −6: rows 8 … 121, 114 of them.
    QVERIFY(a.header.contains(QStringLiteral("# CROP 7 8 113 114")));
    // Needed before the loop, which would pass without comparing anything if the result had no
    // pixels.
    QCOMPARE(a.order.size(), 113 * 114);
    // Walks through the aligned result, the smaller of the two. A coordinate that the still result
    // lacked would give an empty line there and fail.
    for (const QPoint& at : a.order)
        QCOMPARE(a.lines.value(at), s.lines.value(at));
}

void TestBatchAlign::givenShiftsCrop()
{
    // Each side of the crop is set by another entry: left by 7.5, right by −8, top by 8, bottom by
    // −6.6. Two of these are fractions, so rounding the wrong way would add a column or a row that
    // one map does not cover.
    const QList<Shift> given = {
        {8330, -3, 2}, {8342, 7.5, -4.25}, {8348, -8, -6.6}, {8354, 2.3, 8}, {8400, 0, 0}};
    const QString shifts = writeShifts("given.csv", given);
    const QString result = path("given.dat");
    const Run r = runInEnglish(args(drifted, {"--shifts", shifts, "--out", result}));
    QVERIFY2(r.status == 0, qPrintable(describe(r)));

    // Printed as given, not registered: no correlation peak.
    QVERIFY(r.out.contains(QStringLiteral("Shift at 8342 eV: dx = 7.5, dy = -4.25 px\n")));
    QVERIFY(!r.out.contains(QStringLiteral("peak")));
    // Columns ⌈7.5⌉ = 8 … 127 − 8 and rows 8 … 127 + ⌊−6.6⌋.
    QVERIFY(r.err.contains(
        QStringLiteral("Aligned maps: 112 x 113 pixels from column 8, row 8 of the 128 x 128 "
                       "maps.")));
    const Result res = readAligned(result);
    QVERIFY(res.header.contains(QStringLiteral("# CROP 8 8 112 113")));
    QCOMPARE(res.order.size(), 112 * 113);
    QCOMPARE(res.order.first(), QPoint(8, 8));
}

// Compares whole files, so moving a map by zero must not change a single digit of the result.
void TestBatchAlign::zeroShiftsChangeNothingButTheHeader()
{
    QList<Shift> zero;
    for (double e : drifting::Energies)
        zero.append({e, 0, 0});
    const QString shifts = writeShifts("zero.csv", zero);
    const QString plainFile = path("plain.dat");
    const QString zeroFile = path("zero.dat");
    const Run plain = runInEnglish(args(drifted, {"--out", plainFile}));
    const Run moved = runInEnglish(args(drifted, {"--shifts", shifts, "--out", zeroFile}));
    QVERIFY2(plain.status == 0, qPrintable(describe(plain)));
    QVERIFY2(moved.status == 0, qPrintable(describe(moved)));

    // Without alignment: no shift, no crop.
    QVERIFY(!plain.out.contains(QStringLiteral("Shift")));
    QVERIFY(!readAll(plainFile).contains("# CROP"));
    // The aligned file is the plain one with the crop line after the map's header lines.
    QByteArray expected = readAll(plainFile);
    const QByteArray mapHeader = "# Y-NUM 128\n";
    // Without this check a header in another form would leave the expected text unchanged, and the
    // failure below would not show why.
    QVERIFY(expected.contains(mapHeader));
    // Zero shifts leave the full area: first column and row 0, 128 by 128 pixels.
    expected.replace(mapHeader, mapHeader + "# CROP 0 0 128 128\n");
    QCOMPARE(readAll(zeroFile), expected);
}

// The second run reads the CSV that the first one writes, so their order is fixed. The file then
// has a fourth column, peak, which --shifts has to accept.
void TestBatchAlign::shiftsFileRoundTrip()
{
    const QString csv = path("trip.csv");
    const QString found = path("trip-found.dat");
    const QString given = path("trip-given.dat");
    const Run a = runInEnglish(args(small, {"--align", "--shifts-out", csv, "--out", found}));
    const Run b = runInEnglish(args(small, {"--shifts", csv, "--out", given}));
    QVERIFY2(a.status == 0, qPrintable(describe(a)));
    QVERIFY2(b.status == 0, qPrintable(describe(b)));
    QCOMPARE(printedShifts(b.out).size(), printedShifts(a.out).size());
    // Equal bytes mean that the CSV carries the shifts precisely enough to repeat the result and
    // that the file does not depend on which option supplied them.
    QCOMPARE(readAll(given), readAll(found));
}

// Gives the reference energy in keV, as 8.33, and expects it to be taken as 8330 eV and the
// conversion to be reported.
void TestBatchAlign::chosenReference()
{
    const Run r =
        runInEnglish(args(small, {"--align", "--align-ref", "8.33", "--out", path("ref.dat")}));
    QVERIFY2(r.status == 0, qPrintable(describe(r)));
    QVERIFY(r.err.contains(QStringLiteral("--align-ref: energy 8.33 read as keV")));
    QVERIFY(r.out.contains(QStringLiteral("Shift at 8330 eV: dx = 0, dy = 0 px (reference)")));
    // Map k is moved onto the first map: by the first map's drift less its own. (Below the
    // edge the first map shows the grains' matrix only, a contrast the others add to: on
    // 64 x 64 pixels that costs accuracy, which is not what is tested here.)
    const QList<Shift> shifts = printedShifts(r.out);
    QCOMPARE(shifts.size(), 5);
    // The small stack was written with half the drifts of the table, hence the factor here and in
    // the loop.
    const Drift first{0.5 * drifting::Drifts[0].x, 0.5 * drifting::Drifts[0].y};
    // Starts at 1 because map 0 is the reference, checked above. If the first map had drifted by
    // 1.5 px and another by −3.5 px, that other would have to move by 1.5 − (−3.5) = 5 px.
    for (int k = 1; k < shifts.size(); ++k) {
        const Drift d{0.5 * drifting::Drifts[std::size_t(k)].x,
                      0.5 * drifting::Drifts[std::size_t(k)].y};
        QVERIFY2(std::abs(shifts[k].dx - (first.x - d.x)) <= 0.3 &&
                     std::abs(shifts[k].dy - (first.y - d.y)) <= 0.3,
                 qPrintable(r.out));
    }
}

// Point 2 is the map at 8342 eV. Marked as unused, it must get no shift line, which leaves four of
// the five.
void TestBatchAlign::unusedPointsStayOut()
{
    const Run r =
        runInEnglish(args(small, {"--unused", "2", "--align", "--out", path("unused.dat")}));
    QVERIFY2(r.status == 0, qPrintable(describe(r)));
    const QList<Shift> shifts = printedShifts(r.out);
    QCOMPARE(shifts.size(), 4);
    for (const Shift& s : shifts)
        QVERIFY(s.energy != 8342);
}

void TestBatchAlign::fourPointsMethod()
{
    // The result takes its geometry from the V point's map: its pixels have the coordinates of
    // the crop too.
    const QString out = path("points.dat");
    const Run r = runInEnglish(
        args(small, {"--method", "points", "--v-point", "3", "--align", "--out", out}));
    QVERIFY2(r.status == 0, qPrintable(describe(r)));
    // The small maps are 64 pixels wide, so the default size of cropOf() would put the right and
    // bottom limits in the wrong place.
    const Crop c = cropOf(printedShifts(r.out), 64);
    const Result res = readAligned(out);
    QCOMPARE(res.order.size(), c.width * c.height);
    QCOMPARE(res.order.first(), QPoint(c.x, c.y));
    QCOMPARE(res.order.last(), QPoint(c.x + c.width - 1, c.y + c.height - 1));
    QVERIFY(res.header.contains(
        QStringLiteral("# CROP %1 %2 %3 %4").arg(c.x).arg(c.y).arg(c.width).arg(c.height)));
}

void TestBatchAlign::doubtfulShifts()
{
    // The example data do not drift, and their maps are smooth (a gradient, a hill, one disc)
    // with a contrast that changes across the edge: registered against the reference,
    // points 2 to 4 correlate poorly; rather than shifts of up to 3 px that are not there they
    // get one interpolated from their neighbours in energy, and the program says so.
    const QDir data(QStringLiteral(ZELV_EXAMPLES_DATA));
    // ZELV_EXAMPLES_DATA is a macro that the build has to define as the directory of the example
    // files.
    QStringList a = {"--ref",  "2=" + data.filePath("ref-valence2-9809.dat"),
                     "--ref",  "3=" + data.filePath("ref-valence3.dat"),
                     "--edge", "8350"};
    for (const char* m : {"map1-8313eV.dat", "map2-8381eV.dat", "map3-8390eV.dat",
                          "map4-8404.5eV.dat", "map5-8460eV.dat", "map6-8475eV.dat"})
        a << "--point"
          << "=" + data.filePath(QString::fromLatin1(m));
    // The mode is named because the poor peaks expected below arise when each map is registered
    // against the one reference.
    const Run r = runInEnglish(
        a + QStringList{"--align", "--align-mode", "reference", "--out", path("example.dat")});
    QVERIFY2(r.status == 0, qPrintable(describe(r)));
    const QList<Shift> shifts = printedShifts(r.out);
    QCOMPARE(shifts.size(), 6);
    // Points count from 1, hence shifts[point - 1]. The pattern 0\.[0-4]\d accepts peaks from 0.00
    // to 0.49, and the same doubt has to appear on both standard error and standard output.
    for (int point : {2, 3, 4}) {
        QVERIFY2(r.err.contains(QRegularExpression(
                     QStringLiteral("^--point %1: the correlation peak is only 0\\.[0-4]\\d: no "
                                    "structure to register; its shift is interpolated from its "
                                    "neighbours in energy\\.$")
                         .arg(point),
                     QRegularExpression::MultilineOption)),
                 qPrintable(describe(r)));
        QVERIFY2(r.out.contains(QRegularExpression(
                     QStringLiteral("^Shift at %1 eV: .* px, interpolated \\(correlation peak "
                                    "only 0\\.[0-4]\\d\\)$")
                         .arg(shifts[point - 1].energy),
                     QRegularExpression::MultilineOption)),
                 qPrintable(describe(r)));
    }
    // The counterpart: a point that does register must not be called doubtful.
    QVERIFY(!r.err.contains(QStringLiteral("--point 6: the correlation peak")));
}

void TestBatchAlign::noiseOnly_data()
{
    QTest::addColumn<QString>("mode"); // empty: the default
    QTest::newRow("default") << QString();
    QTest::newRow("pairwise") << "pairwise";
    QTest::newRow("reference") << "reference";
}

void TestBatchAlign::noiseOnly()
{
    // Maps of noise that do not drift: no shift found in noise is applied; each map's shift is
    // interpolated (here: zero), and said.
    QFETCH(QString, mode);
    QTemporaryDir work;
    QVERIFY(work.isValid());
    // A fixed seed makes the noise the same from run to run, so the result does not depend on
    // chance.
    std::mt19937_64 rng(13);
    QStringList maps;
    for (double e : drifting::Energies)
        maps << drifting::writeMap(work.filePath(QStringLiteral("noise-%1.dat").arg(e)), e, {},
                                   Size, Noise, rng, true);
    QStringList more = {"--align", "--shifts-out", work.filePath("noise.csv"), "--out",
                        work.filePath("noise.dat")};
    // In the default row the option is left out altogether, so the program's own choice of mode is
    // tested.
    if (!mode.isEmpty())
        more << "--align-mode" << mode;
    const Run r = runInEnglish(args(maps, more));
    QVERIFY2(r.status == 0, qPrintable(describe(r)));
    const QList<Shift> shifts = printedShifts(r.out);
    QCOMPARE(shifts.size(), int(drifting::Energies.size()));
    for (const Shift& s : shifts)
        QVERIFY2(std::hypot(s.dx, s.dy) <= 0.2, qPrintable(describe(r)));
    // Stops before the last point: the map at 8400 eV is the reference and has no doubtful peak to
    // report.
    for (int point = 1; point < int(drifting::Energies.size()); ++point) {
        QVERIFY2(r.err.contains(QStringLiteral("--point %1: the correlation peak is only ")
                                    .arg(point)),
                 qPrintable(describe(r)));
    }
    // The peaks in the file are those of noise.
    const QList<QByteArray> lines = readAll(work.filePath("noise.csv")).trimmed().split('\n');
    QCOMPARE(lines.value(0), QByteArray("energy,dx,dy,peak"));
    // Skips the column names and the last line, which belongs to the reference at 8400 eV. The
    // peaks stay in the file as they were found, although the shifts beside them are interpolated.
    for (int k = 1; k < lines.size() - 1; ++k)
        QVERIFY2(lines.at(k).split(',').value(3).toDouble() < 0.5, lines.at(k).constData());
}

// The rows lie just inside and just outside the 0.05 eV within which an entry of the shifts file
// counts for a map: 0.04 eV off is accepted, 0.06 eV off is refused with status 2.
void TestBatchAlign::energyTolerance_data()
{
    QTest::addColumn<double>("offset");
    QTest::addColumn<int>("status");
    QTest::newRow("exact") << 0.0 << 0;
    QTest::newRow("0.04 eV above") << 0.04 << 0;
    QTest::newRow("0.04 eV below") << -0.04 << 0;
    QTest::newRow("0.06 eV above") << 0.06 << 2;
}

void TestBatchAlign::energyTolerance()
{
    QFETCH(double, offset);
    QFETCH(int, status);
    QList<Shift> shifts;
    for (double e : drifting::Energies)
        shifts.append({e, 0, 0});
    // Moves the entry for 8348 eV, point 3. With 0.06 it reads 8348.06, and no other entry is near
    // enough to take its place.
    shifts[2].energy += offset;
    const QString file = writeShifts(QStringLiteral("tolerance.csv"), shifts);
    // The row's name is part of the file name, so the check that a refused run left no result
    // cannot find the output of an accepted row.
    const QString out = path(QStringLiteral("tolerance-%1.dat").arg(QTest::currentDataTag()));
    const Run r = runInEnglish(args(small, {"--shifts", file, "--out", out}));
    QVERIFY2(r.status == status, qPrintable(describe(r)));
    if (status != 0) {
        QVERIFY(r.err.contains(QStringLiteral("gives no shift for --point 3 (8348 eV)")));
        QVERIFY(!QFile::exists(out));
    }
}

// In these rows status 2 goes with arguments or shifts files that do not fit the run, and status 1
// with maps or shifts that are well formed but leave nothing to align. The message is a part of
// standard error, not the whole of it.
void TestBatchAlign::refusals_data()
{
    QTest::addColumn<QStringList>("more"); // arguments after the maps
    // Empty for no change, "flat" for a second map without structure, "size" for a second map of
    // 32 x 32 pixels.
    QTest::addColumn<QString>("change");   // what is done to the stack first
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");

    QTest::newRow("flat map") << QStringList{"--align"} << "flat" << 1
                              << "--point 2: the map is flat; it has no structure to register.";
    QTest::newRow("sizes differ")
        << QStringList{"--align"} << "size" << 1
        << "--point 2: the map is 32 x 32 pixels, --point 1 is 64 x 64; the maps to align must "
           "have one size.";
    // far.csv moves the second map by 200 columns: the common area would start at column 200 and
    // end at 63 on maps of 64 columns.
    QTest::newRow("no common area") << QStringList{"--shifts", "far.csv"} << "" << 1
                                    << "The shifts leave no area that every map covers.";
    // Leaves point 5 alone in use.
    QTest::newRow("one map") << QStringList{"--unused", "1,2,3,4", "--align"} << "" << 1
                             << "At least two maps are needed to align them.";
    QTest::newRow("--align with --shifts")
        << QStringList{"--align", "--shifts", "far.csv"} << "" << 2 << "exclude each other";
    QTest::newRow("--shifts-out without --align")
        << QStringList{"--shifts-out", "s.csv"} << "" << 2 << "--shifts-out needs --align";
    QTest::newRow("--align-ref without --align")
        << QStringList{"--align-ref", "8400"} << "" << 2 << "--align-ref needs --align";
    QTest::newRow("--align-mode without --align")
        << QStringList{"--align-mode", "reference"} << "" << 2 << "--align-mode needs --align";
    QTest::newRow("--align-mode unknown")
        << QStringList{"--align", "--align-mode", "global"} << "" << 2
        << "--align-mode: 'global' is neither pairwise nor reference";
    QTest::newRow("--align-ref of no point") << QStringList{"--align", "--align-ref", "8500"} << ""
                                             << 2 << "--align-ref: no used point at 8500 eV";
    // Maps do include one at 8400 eV, but as point 5 is unused it must not be taken as the
    // reference.
    QTest::newRow("--align-ref of an unused point")
        << QStringList{"--unused", "5", "--align", "--align-ref", "8400"} << "" << 2
        << "--align-ref: no used point at 8400 eV";
    QTest::newRow("a point without shift") << QStringList{"--shifts", "short.csv"} << "" << 2
                                           << "gives no shift for --point 5 (8400 eV)";
    // The test passes a full path, so the expected text also requires the message to give the bare
    // file name.
    QTest::newRow("not a shifts file")
        << QStringList{"--shifts", "bad.csv"} << "" << 2
        << "--shifts: bad.csv is not a shifts file: its first line must be \"energy,dx,dy\".";
    QTest::newRow("--shifts-out exists") << QStringList{"--align", "--shifts-out", "there.csv"}
                                         << "" << 2 << "exists; --force replaces it";
    // refused.dat is the name that refusals() gives to --out, so the two names must stay the same.
    QTest::newRow("--shifts-out is the result")
        << QStringList{"--align", "--shifts-out", "refused.dat"} << "" << 2 << "is a result file";
}

// Each row works on its own copies in a fresh directory, then checks the status, the message, that
// no result was written and that a file already there was left alone.
void TestBatchAlign::refusals()
{
    QFETCH(QStringList, more);
    QFETCH(QString, change);
    QFETCH(int, status);
    QFETCH(QString, message);

    QTemporaryDir work;
    QVERIFY(work.isValid());
    QStringList maps;
    for (const QString& m : small) {
        // Copies, because some rows overwrite the second map while later rows still need the small
        // stack as it was.
        const QString copy = work.filePath(QFileInfo(m).fileName());
        QVERIFY(QFile::copy(m, copy));
        maps << copy;
    }
    std::mt19937_64 rng(7);
    // Noise of 0 makes this map constant; noiseOnly() passes the same last argument but with
    // noise, and so gets maps that hold nothing else.
    if (change == QLatin1String("flat"))
        QVERIFY(!drifting::writeMap(maps[1], 8342, {}, 64, 0, rng, true).isEmpty());
    if (change == QLatin1String("size"))
        QVERIFY(!drifting::writeMap(maps[1], 8342, {}, 32, Noise, rng).isEmpty());
    // One list serves two files: far.csv takes it whole, with the 200 px for point 2, and
    // short.csv gets zero shifts and lacks 8400 eV, the energy of point 5.
    QList<Shift> far;
    for (double e : drifting::Energies)
        far.append({e, 0, 0});
    far[1].dx = 200;
    QByteArray farText = "energy,dx,dy\n";
    QByteArray shortText = "energy,dx,dy\n";
    for (const Shift& s : far) {
        farText += QByteArray::number(s.energy) + ',' + QByteArray::number(s.dx) + ",0\n";
        if (s.energy != 8400)
            shortText += QByteArray::number(s.energy) + ",0,0\n";
    }
    QVERIFY(drifting::writeFile(work.filePath("far.csv"), farText));
    QVERIFY(drifting::writeFile(work.filePath("short.csv"), shortText));
    QVERIFY(drifting::writeFile(work.filePath("bad.csv"), "e,x,y\n8330,0,0\n"));
    // The content is a marker: it must still be there after the run.
    QVERIFY(drifting::writeFile(work.filePath("there.csv"), "kept\n"));

    // The rows name their files without a directory, since the directory exists only now; names
    // ending in .csv are placed in it here.
    QStringList rest;
    for (const QString& a : more)
        rest << (a.endsWith(QLatin1String(".csv")) ? work.filePath(a) : a);
    // Also places a --shifts-out file that does not end in .csv, as in the row with refused.dat.
    // The position is the same in both lists because rest has one entry for each entry of more.
    if (rest.contains(QStringLiteral("--shifts-out")))
        rest.replace(rest.indexOf(QStringLiteral("--shifts-out")) + 1,
                     work.filePath(more.at(more.indexOf(QStringLiteral("--shifts-out")) + 1)));
    const QString out = work.filePath("refused.dat");
    const Run r = runInEnglish(args(maps, rest + QStringList{"--out", out}));
    QVERIFY2(r.status == status, qPrintable(describe(r)));
    QVERIFY2(r.err.contains(message), qPrintable(describe(r)));
    // A refused run must leave no result behind, not even a partial one.
    QVERIFY(!QFile::exists(out));
    // Checked in each row, though the row that names there.csv for --shifts-out without --force is
    // the one that puts it at risk.
    QCOMPARE(readAll(work.filePath("there.csv")), QByteArray("kept\n"));
}

// Starts the tests with a QCoreApplication, so no display is needed. The moc file is included
// below because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestBatchAlign)
#include "tst_batchalign.moc"
