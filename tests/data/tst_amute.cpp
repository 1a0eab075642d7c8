/*
 * Checks AMutE, an X-ray absorption spectrum, from reading its file to the values drawn from it.
 * The reading cases use 9809 files and plain tables and compare points, ranges and the reason
 * given for a refusal. The others fill the points by hand or from syntheticSpectrum() and test the
 * background fits, the edge search, the forms of a value and interpolation. Through all of them
 * runs one rule: points keep the energy as read, and energyShift is subtracted whenever an energy
 * is compared with a limit or a position. Fitted coefficients change when fitBackground() is
 * called, not when the shift or a limit is set.
 */
#include "data/amute.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

namespace {

// Photon energy in eV times wavelength in ångström: 8000 eV corresponds to about 1.5498 Å.
const double HcEV = 12398.424360387684;

QString fixture(const char* name)
{
    return QStringLiteral(ZELV_TEST_DIR "/fixtures/") + QLatin1String(name);
}

// The background curve a + b · λ³ + c · λ⁴, written independently of the class so that it can
// serve as the expected value. At 8000 eV the pre-edge constants give 0.2 + 0.186 - 0.058, about
// 0.328.
double victoreen(double a, double b, double c, double e)
{
    const double l = HcEV / e;
    return a + b * l * l * l + c * l * l * l * l;
}

// The tolerance is relative to b, so the expected value goes second, and an expected zero demands
// equality. A NaN on either side compares false, so a fit without a solution cannot pass.
bool close(double a, double b, double relative)
{
    return std::fabs(a - b) <= relative * std::fabs(b);
}

// Coefficients the synthetic spectra are built from.
const double PreA = 0.2, PreB = 0.05, PreC = -0.01;
// Differs from the pre-edge set in every coefficient, so a mix-up of the two fits would show.
const double PostA = 1.5, PostB = -0.08, PostC = 0.02;

// Pre-edge curve below 8000 eV, post-edge curve above 8500 eV, a ramp between, on the energy
// scale shifted by shift; points every 10 eV from 6000 to 11000 eV (shifted).
AMutE syntheticSpectrum(double shift)
{
    AMutE s;
    for (int k = 0; k <= 500; ++k) {
        // Exact in a double for every k, which lets tests pick out the points at 8000 and 8500 eV
        // with ==.
        const double e = 6000.0 + 10.0 * k;
        MuPoint p;
        // Only the stored energy is shifted; the absorbance below is computed from e. Subtracting
        // the same shift again brings the points back onto the curves.
        p.energy = e + shift;
        if (e <= 8000.0)
            p.mu = victoreen(PreA, PreB, PreC, e);
        else if (e >= 8500.0)
            p.mu = victoreen(PostA, PostB, PostC, e);
        else
            p.mu = 0.5 + (e - 8000.0) / 500.0;
        s.points.append(p);
    }
    return s;
}

// Collects the debug output while it lives, to show that nothing was reported.
struct Silence
{
    Silence()
    {
        // The list is shared by all instances, so it is emptied at the start of each use.
        messages.clear();
        previous = qInstallMessageHandler(collect);
    }
    // Puts the old handler back at the end of the scope, also when a failing check returns early.
    ~Silence() { qInstallMessageHandler(previous); }
    static void collect(QtMsgType, const QMessageLogContext&, const QString& text)
    {
        messages.append(text);
    }
    // Static because a Qt message handler is a plain function without an object. It also outlives
    // the instance, so a test can read it after the scope has closed; two instances at a time
    // would mix their output.
    static inline QStringList messages;
    QtMessageHandler previous;
};

MuPoint point(double energy, double mu)
{
    MuPoint p;
    p.energy = energy;
    p.mu = mu;
    return p;
}

} // namespace

class TestAMutE : public QObject
{
    Q_OBJECT

private slots:
    void newSpectrum();
    void recognisesFormat_data();
    void recognisesFormat();
    void transmission();
    void fluorescence();
    void shortRowsAreSkipped();
    void noI0ChannelIsRejected();
    void noOffsetLine();
    void plainTable();
    void tableColumn_data();
    void tableColumn();
    void unreadablePath();
    void unopenableFileDiagnostics();
    void failedReadChangesNothing();
    void fitsKnownCoefficients();
    void pointsAtTheLimitsTakeNoPart();
    void shiftMovesFitSetsAndEdge();
    void tooFewPointsGiveNaN_data();
    void tooFewPointsGiveNaN();
    void findEdge_data();
    void findEdge();
    void valueForms();
    void valueOutOfRange_data();
    void valueOutOfRange();
    void valueAt();
    void valueAtTooFewPoints();
    void valueRange();
};

// A new spectrum is visible but not valid, and its fit limits are the 8000 and 8500 eV around
// which syntheticSpectrum() is built.
void TestAMutE::newSpectrum()
{
    const AMutE s;
    QVERIFY(!s.valid);
    QVERIFY(s.visible);
    QVERIFY(s.points.isEmpty());
    QCOMPARE(s.preEdgeEnd, 8000.0);
    QCOMPARE(s.postEdgeStart, 8500.0);
    QCOMPARE(s.edgeEnergy, 0.0);
    QCOMPARE(s.energyShift, 0.0);
    QCOMPARE(s.preA + s.preB + s.preC + s.postA + s.postB + s.postC, 0.0);
}

// The format is told from the start of the contents, with or without blanks before it. Everything
// else counts as a plain table, which readFile() can read as well.
void TestAMutE::recognisesFormat_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("is9809");

    QTest::newRow("leading blanks") << fixture("9809_trans.dat") << true;
    QTest::newRow("no leading blank") << fixture("9809_fluo.dat") << true;
    QTest::newRow("other four characters") << fixture("columns_9890.dat") << false;
    QTest::newRow("comment line") << fixture("columns.dat") << false;
}

void TestAMutE::recognisesFormat()
{
    QFETCH(QString, file);
    QFETCH(bool, is9809);
    AMutE s;
    QCOMPARE(s.is9809File(file), is9809);
    QVERIFY(s.readFile(file));
    QVERIFY(s.valid);
    QCOMPARE(s.filePath, file);
    QCOMPARE(s.fileName, QFileInfo(file).fileName());
    if (!is9809) {
        // A plain table keeps its first column as the energy (sorted: the 1000 eV row first).
        QCOMPARE(s.points.first().energy, file.endsWith("9890.dat") ? 9890.0 : 1000.0);
    }
}

// Modes 1, 2, 2: ln(I0 / first mode-2 channel); rows up to the "Offset" line and rows of 4 items
// are no data; "D=" changes the spacing of the later rows.
void TestAMutE::transmission()
{
    AMutE s;
    QVERIFY(s.readFile(fixture("9809_trans.dat")));
    QVERIFY(s.valid);
    QCOMPARE(s.points.size(), 5);

    const double angle[] = {9.4442, 9.4396, 9.4348, 9.4302, 9.4254};
    // The angle falls by just 0.0048 degrees from the second point to the third, yet the energy
    // rises by 551 eV. That is the new spacing at work: by E = hc / (2d · sin θ), 2d goes from
    // about 6.271 to 6.0 Å.
    const double energy[] = {12049.004589149094, 12054.822915058796, 12605.777993110652,
                             12611.871357383103, 12618.23602101974};
    const double mu[] = {std::log(252916.0 / 592687.0), std::log(100.0 / 50.0),
                         std::log(300.0 / 100.0), std::log(200.0 / 400.0), std::log(400.0 / 100.0)};
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(s.points.at(i).angle, angle[i]);
        QVERIFY2(close(s.points.at(i).energy, energy[i], 1e-9), qPrintable(QString::number(i)));
        QCOMPARE(s.points.at(i).mu, mu[i]);
    }
    // Energy rises as the angle falls, so the smallest angle belongs to the last point and the
    // smallest energy to the first.
    QCOMPARE(s.angleMin, 9.4254);
    QCOMPARE(s.angleMax, 9.4442);
    QCOMPARE(s.energyMin, s.points.at(0).energy);
    QCOMPARE(s.energyMax, s.points.at(4).energy);
    // The first value is ln(252916 / 592687), about -0.85. A range that started from zero instead
    // of from the data would miss it.
    QCOMPARE(s.muMin, mu[0]);
    QCOMPARE(s.muMax, mu[4]);
}

// Modes 1, 3, 3: the sum of channel / I0; the row without its second mode-3 channel is skipped.
void TestAMutE::fluorescence()
{
    AMutE s;
    QVERIFY(s.readFile(fixture("9809_fluo.dat")));
    QCOMPARE(s.points.size(), 5);
    QVERIFY(close(s.points.at(0).energy, 6606.169784508875, 1e-9));
    QVERIFY(close(s.points.at(1).energy, 6612.572477892668, 1e-9));
    QVERIFY(close(s.points.at(2).energy, 6625.564948504232, 1e-9));
    // The mode-3 channels are added and divided by I0: (10 + 30) / 1000 = 0.04. No logarithm is
    // taken, unlike in transmission.
    QCOMPARE(s.points.at(0).mu, 10.0 / 1000 + 30.0 / 1000);
    QCOMPARE(s.points.at(1).mu, 40.0 / 2000 + 20.0 / 2000);
    QCOMPARE(s.points.at(4).mu, 40.0 / 1000 + 40.0 / 1000);
}

// The I0 column is item 5 here: a 5-item row lacks it and is skipped.
void TestAMutE::shortRowsAreSkipped()
{
    AMutE s;
    QVERIFY(s.readFile(fixture("9809_short.dat")));
    // Five is also the smallest number of points accepted as a spectrum, so losing one more row
    // would make the read fail.
    QCOMPARE(s.points.size(), 5);
    QCOMPARE(s.points.at(0).mu, std::log(100.0 / 50.0));
    QVERIFY(close(s.points.at(0).energy, 6612.526925309009, 1e-9));
    QCOMPARE(s.points.at(4).mu, std::log(100.0 / 5.0));
    QVERIFY(close(s.points.at(4).energy, 6638.602493186273, 1e-9));
}

void TestAMutE::noI0ChannelIsRejected()
{
    const QString file = fixture("9809_noi0.dat");
    AMutE s;
    // Has to be set before the call that prints the message, and the test fails if the message
    // does not come.
    QTest::ignoreMessage(
        QtDebugMsg, qPrintable(QStringLiteral("No I0 channel (mode 1) in a XAFS file ") + file));
    QVERIFY(!s.readFile(file));
    QCOMPARE(s.readError, file + ": no I0 channel (mode 1) in its Mode line");
    QVERIFY(!s.valid);
    QVERIFY(s.points.isEmpty());
    // The path is taken over on success only, so a refused file leaves a new spectrum without a
    // name.
    QVERIFY(s.filePath.isEmpty());
}

// Data start after the Offset line. Without one no row can count as data, and the file is refused
// with a reason of its own instead of as an empty spectrum.
void TestAMutE::noOffsetLine()
{
    AMutE s;
    QVERIFY(!s.readFile(fixture("9809_nooffset.dat")));
    QCOMPARE(s.readError,
             fixture("9809_nooffset.dat") + ": no Offset line before the data of a 9809 file");
    QVERIFY(!s.valid);
    QVERIFY(s.points.isEmpty());
}

// The third column is ignored, "#" and blank lines, one-item lines and lines whose numbers are no
// numbers skipped, the points sorted by energy, and an energy below the 2d limit keeps its point
// with a NaN angle.
void TestAMutE::tableColumn_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("column");
    QTest::addColumn<QList<double>>("mu"); // empty: no spectrum
    // The heading line holds no numbers and is skipped. Five rows remain, just enough for a
    // spectrum.
    const QByteArray csv = "energy,cluster 1,cluster 2\n8000,0.1,1.1\n8010,0.2,1.2\n"
                           "8020,0.3,1.3\n8030,0.4,1.4\n8040,0.5,1.5\n";
    // Columns count from 0 with the energy first, so 1 is the first spectrum.
    QTest::newRow("first cluster") << csv << 1 << QList<double>{0.1, 0.2, 0.3, 0.4, 0.5};
    QTest::newRow("second cluster") << csv << 2 << QList<double>{1.1, 1.2, 1.3, 1.4, 1.5};
    // No row has a column 3, so no points are found and the read must return false.
    QTest::newRow("beyond the columns") << csv << 3 << QList<double>();
    QTest::newRow("blank separated")
        << QByteArray("8000 0 5\n8010 0 6\n8020 0 7\n8030 0 8\n8040 0 9\n") << 2
        << QList<double>{5, 6, 7, 8, 9};
}

// Column N of a table of several spectra, comma or blank separated.
void TestAMutE::tableColumn()
{
    QFETCH(QByteArray, text);
    QFETCH(int, column);
    QFETCH(QList<double>, mu);
    QTemporaryDir dir;
    const QString path = dir.filePath("table.csv");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
    // Closing writes out the buffer, so the reader finds the complete table.
    f.close();
    AMutE s;
    // An empty expected list stands for a refused read, so a single column of the test data covers
    // both outcomes.
    QCOMPARE(s.readTableColumn(path, column), !mu.isEmpty());
    QCOMPARE(s.points.size(), mu.size());
    for (int i = 0; i < mu.size(); ++i) {
        QCOMPARE(s.points.at(i).energy, 8000.0 + 10 * i);
        QCOMPARE(s.points.at(i).mu, mu.at(i));
    }
    // A plain read afterwards takes the second column again.
    if (!text.contains(',')) {
        // The column asked for before held 5 in its first row and the second column holds 0, so a
        // column number carried over from the earlier call would show.
        QVERIFY(s.readColumns(path));
        QCOMPARE(s.points.at(0).mu, 0.0);
    }
}

void TestAMutE::plainTable()
{
    AMutE s;
    QVERIFY(s.readFile(fixture("columns.dat")));
    QCOMPARE(s.points.size(), 6);
    const double energy[] = {1000, 8000, 8010, 8020, 8040, 8050};
    const double mu[] = {0.5, 0.1, 0.2, 0.3, 0.4, 0.45};
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(s.points.at(i).energy, energy[i]);
        QCOMPARE(s.points.at(i).mu, mu[i]);
    }
    // Computed back from the energy: at 8000 eV the wavelength is 1.5498 Å, and divided by a 2d of
    // about 6.271 Å it gives a sine of 0.2471, or 14.308 degrees.
    QVERIFY(close(s.points.at(1).angle, 14.308076992282663, 1e-12));
    QVERIFY(close(s.points.at(2).angle, 14.289834145739142, 1e-12));
    // At 1000 eV the wavelength is 12.4 Å, longer than 2d, so the sine would exceed 1 and no angle
    // exists. The point itself is kept.
    QVERIFY(std::isnan(s.points.at(0).angle));
    // NaN never narrows a range.
    QVERIFY(close(s.angleMax, 14.308076992282663, 1e-12));
    // The smallest angle is that of the highest energy, 8050 eV, about 14.22 degrees.
    QVERIFY(s.angleMin < 14.253489171104526);
    QCOMPARE(s.energyMin, 1000.0);
    QCOMPARE(s.energyMax, 8050.0);
    QCOMPARE(s.muMin, 0.1);
    // The largest absorbance is that of the 1000 eV point: its missing angle does not keep it out
    // of the other ranges.
    QCOMPARE(s.muMax, 0.5);
    QVERIFY(s.readError.isEmpty());
    QVERIFY(s.readNotes.isEmpty());
}

void TestAMutE::unreadablePath()
{
    QTemporaryDir dir;
    AMutE s;
    QVERIFY(s.readFile(fixture("columns.dat")));
    const int before = s.points.size();
    {
        const Silence silence;
        QVERIFY(!s.readFile(dir.filePath("missing.dat")));
        // A directory is refused like a missing file, without any debug output.
        QVERIFY(!s.readFile(dir.path()));
    }
    // Read after the scope has closed, when the normal handler is back in place.
    QCOMPARE(Silence::messages, QStringList());
    QCOMPARE(s.filePath, fixture("columns.dat"));
    QCOMPARE(s.points.size(), before);
    // The spectrum read before stays in use: a failed read must not leave it half replaced.
    QVERIFY(s.valid);
}

// Called directly, each of the three readers reports a file it cannot open. readFile() stays quiet
// for the same path, see unreadablePath().
void TestAMutE::unopenableFileDiagnostics()
{
    QTemporaryDir dir;
    const QString missing = dir.filePath("missing.dat");
    const QByteArray message = "Can't open a XAFS file " + missing.toUtf8();
    AMutE s;
    // Covers a single occurrence of the message, so it is set anew before each call.
    QTest::ignoreMessage(QtDebugMsg, message.constData());
    QVERIFY(!s.is9809File(missing));
    QTest::ignoreMessage(QtDebugMsg, message.constData());
    QVERIFY(!s.readColumns(missing));
    QTest::ignoreMessage(QtDebugMsg, message.constData());
    QVERIFY(!s.read9809(missing));
}

// A file that opens but holds no spectrum changes nothing but the reason given.
void TestAMutE::failedReadChangesNothing()
{
    QTemporaryDir dir;
    const QString empty = dir.filePath("empty.dat");
    QFile file(empty);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // One comment and one blank line: the file opens, but no line gives a point.
    file.write("# only a comment\n\n");
    file.close();

    AMutE s;
    QVERIFY(s.readFile(fixture("columns.dat")));
    // A full copy to compare with, taken after the good read.
    const AMutE before = s;
    QVERIFY(!s.readFile(empty));
    QCOMPARE(s.readError, empty + ": not a spectrum: 0 points with a finite energy and "
                                  "absorbance, at least 5 needed");
    QVERIFY(s.valid);
    QCOMPARE(s.points.size(), before.points.size());
    QCOMPARE(s.filePath, fixture("columns.dat"));
    QCOMPARE(s.fileName, QStringLiteral("columns.dat"));
    QCOMPARE(s.energyMin, before.energyMin);
    QCOMPARE(s.muMax, before.muMax);
    QCOMPARE(s.preA, before.preA);
}

void TestAMutE::fitsKnownCoefficients()
{
    AMutE s = syntheticSpectrum(0.0);
    s.fitBackground();
    // On failure 17 significant digits are printed, enough to identify a double exactly.
    QVERIFY2(close(s.preA, PreA, 1e-6), qPrintable(QString::number(s.preA, 'g', 17)));
    QVERIFY2(close(s.preB, PreB, 1e-6), qPrintable(QString::number(s.preB, 'g', 17)));
    QVERIFY2(close(s.preC, PreC, 1e-6), qPrintable(QString::number(s.preC, 'g', 17)));
    QVERIFY2(close(s.postA, PostA, 1e-6), qPrintable(QString::number(s.postA, 'g', 17)));
    QVERIFY2(close(s.postB, PostB, 1e-6), qPrintable(QString::number(s.postB, 'g', 17)));
    QVERIFY2(close(s.postC, PostC, 1e-6), qPrintable(QString::number(s.postC, 'g', 17)));
    // The curves are held to 1e-9 and the coefficients to 1e-6: λ³ and λ⁴ run much alike over the
    // fitted range, so small errors in the coefficients partly cancel in the curve.
    for (double e : {6500.0, 7999.0})
        QVERIFY(close(s.preEdge(e), victoreen(PreA, PreB, PreC, e), 1e-9));
    for (double e : {8600.0, 10999.0})
        QVERIFY(close(s.postEdge(e), victoreen(PostA, PostB, PostC, e), 1e-9));
    // edgeJump() is the gap between the two curves at edgeEnergy. Its default of 0 would mean an
    // infinite wavelength, so an energy has to be set first.
    s.edgeEnergy = 8250.0;
    QVERIFY(close(s.edgeJump(),
                  victoreen(PostA, PostB, PostC, 8250.0) - victoreen(PreA, PreB, PreC, 8250.0),
                  1e-9));
}

// Points exactly at the limits are given wild values: a fit that took them would be far off.
void TestAMutE::pointsAtTheLimitsTakeNoPart()
{
    AMutE s = syntheticSpectrum(0.0);
    for (MuPoint& p : s.points) {
        // The fit sets are E' < preEdgeEnd and E' > postEdgeStart, both strict. Left on their
        // curves, these two points could be included without anyone noticing.
        if (p.energy == 8000.0 || p.energy == 8500.0)
            p.mu = 100.0;
    }
    s.fitBackground();
    QVERIFY(close(s.preA, PreA, 1e-6));
    QVERIFY(close(s.postA, PostA, 1e-6));
    QVERIFY(close(s.preEdge(7000.0), victoreen(PreA, PreB, PreC, 7000.0), 1e-9));
    QVERIFY(close(s.postEdge(9000.0), victoreen(PostA, PostB, PostC, 9000.0), 1e-9));
}

void TestAMutE::shiftMovesFitSetsAndEdge()
{
    const double delta = 30.0;
    // The curves hold on the scale shifted by delta.
    AMutE s = syntheticSpectrum(delta);
    // The ramp rises by 0.02 per point; one steeper step marks the edge.
    for (MuPoint& p : s.points) {
        // Lifts the ramp from 8260 to 8490 eV, so the step after 8250 becomes 0.52. That beats the
        // other large rise, about 0.19 where the ramp begins after 8000 eV.
        if (p.energy - delta > 8250.0 && p.energy - delta < 8500.0)
            p.mu += 0.5;
    }
    // The steepest pair is stored at 8280 and 8290 eV; its midpoint is 8285. With the shift set,
    // the same pair gives 8255.
    QCOMPARE(s.findEdge(), 8285.0);
    s.energyShift = delta;
    QCOMPARE(s.findEdge(), 8285.0 - delta);

    // Raising the shift lowers every E': points above postEdgeStart by less than delta leave
    // the post-edge set. Those are spoiled, so only the shifted fit is right.
    s.energyShift = 0.0;
    // Hits the points stored at 8510, 8520 and 8530 eV. Without a shift they are in the post-edge
    // set; with 30 they become 8480, 8490 and 8500 and drop out, the last one because the limit is
    // strict.
    for (MuPoint& p : s.points) {
        if (p.energy > 8500.0 && p.energy <= 8500.0 + delta)
            p.mu = 100.0;
    }
    s.fitBackground();
    QVERIFY(!close(s.postA, PostA, 1e-3));
    s.energyShift = delta;
    // The curves change only when refitted.
    QVERIFY(!close(s.postA, PostA, 1e-3));
    s.fitBackground();
    QVERIFY(close(s.postA, PostA, 1e-6));
    QVERIFY(close(s.postEdge(9000.0), victoreen(PostA, PostB, PostC, 9000.0), 1e-9));

    // And points just above preEdgeEnd join the pre-edge set: the third point makes the fit.
    AMutE t;
    // Stored at 7030, 7530 and 8020 eV. Unshifted, the last lies above the 8000 eV limit and two
    // points are left, too few for three coefficients; with the shift it counts as 7990.
    for (double e : {7000.0, 7500.0, 7990.0})
        t.points.append(point(e + delta, victoreen(PreA, PreB, PreC, e)));
    t.fitBackground();
    QVERIFY(std::isnan(t.preA));
    t.energyShift = delta;
    t.fitBackground();
    QVERIFY(close(t.preA, PreA, 1e-6));
    QVERIFY(close(t.preC, PreC, 1e-6));
}

void TestAMutE::tooFewPointsGiveNaN_data()
{
    QTest::addColumn<int>("prePoints");
    QTest::newRow("none") << 0;
    QTest::newRow("one") << 1;
    QTest::newRow("two") << 2;
}

// A fit set of fewer than three points has no solution: its coefficients become NaN, the other
// fit is not affected.
void TestAMutE::tooFewPointsGiveNaN()
{
    QFETCH(int, prePoints);
    AMutE s = syntheticSpectrum(0.0);
    // Sets the limit halfway between grid points so that exactly prePoints lie below it: for 2 it
    // is 6015, above 6000 and 6010.
    s.preEdgeEnd = 6000.0 + 10.0 * prePoints - 5.0;
    s.fitBackground();
    QVERIFY(std::isnan(s.preA));
    QVERIFY(std::isnan(s.preB));
    QVERIFY(std::isnan(s.preC));
    // The NaN carries through to the curve, so a user of preEdge() sees that there was no fit
    // instead of getting a plausible number.
    QVERIFY(std::isnan(s.preEdge(7000.0)));
    QVERIFY(close(s.postA, PostA, 1e-6));

    s.preEdgeEnd = 6000.0 + 10.0 * 3 - 5.0;
    s.fitBackground();
    // Three points 20 eV apart do have a solution, but one sensitive to rounding, so it is asked
    // to be finite and not to match PreA.
    QVERIFY(std::isfinite(s.preA));
}

// The edge is the midpoint of the neighbouring pair with the steepest rise, less the shift. If no
// pair qualifies it is the first point's energy less the shift, and 0 without points.
void TestAMutE::findEdge_data()
{
    QTest::addColumn<QList<double>>("energies");
    QTest::addColumn<QList<double>>("mus");
    QTest::addColumn<double>("shift");
    QTest::addColumn<double>("edge");

    QTest::newRow("no points") << QList<double>{} << QList<double>{} << 0.0 << 0.0;
    QTest::newRow("one point") << QList<double>{8000} << QList<double>{1} << 5.0 << 7995.0;
    // The rises per eV are 0.01, 0.09 and 0.02, so the pair 20 and 30 wins and gives 25.
    QTest::newRow("steepest rise")
        << QList<double>{10, 20, 30, 40} << QList<double>{0, 0.1, 1.0, 1.2} << 0.0 << 25.0;
    // A steep rise over 1 eV beats a larger one over 89 eV.
    QTest::newRow("slope, not difference")
        << QList<double>{10, 11, 100, 101} << QList<double>{0, 0.5, 1.1, 1.2} << 0.0 << 10.5;
    // The pair at 20 would divide by zero and win with an infinite slope. It is passed over, and
    // 20 to 30 beats 10 to 20 by 0.02 to 0.01.
    QTest::newRow("equal energies have no slope")
        << QList<double>{10, 20, 20, 30} << QList<double>{0, 0.1, 5, 5.2} << 0.0 << 25.0;
    // A later pair has to be steeper, not just as steep, to replace an earlier one.
    QTest::newRow("equal rises: first")
        << QList<double>{10, 20, 30, 40} << QList<double>{0, 1, 1, 2} << 0.0 << 15.0;
    // Falls of 0.5 and 1.5: the gentler one is still taken as the edge, at 15.
    QTest::newRow("falling but above -1")
        << QList<double>{10, 20, 30} << QList<double>{5, 4.5, 3} << 0.0 << 15.0;
    // Falls of 1 and 2 give no candidate, so the result is the first energy less the shift, 10 - 2
    // = 8.
    QTest::newRow("no rise above -1")
        << QList<double>{10, 20, 30} << QList<double>{5, 4, 2} << 2.0 << 8.0;
    // Comparisons with NaN are false, so the pair is not taken and the first energy remains.
    QTest::newRow("NaN absorbance")
        << QList<double>{10, 20} << QList<double>{qQNaN(), 1} << 0.0 << 10.0;
    QTest::newRow("shifted") << QList<double>{10, 20, 30} << QList<double>{0, 1, 1.5} << 4.0
                             << 11.0;
}

void TestAMutE::findEdge()
{
    QFETCH(QList<double>, energies);
    QFETCH(QList<double>, mus);
    QFETCH(double, shift);
    QFETCH(double, edge);
    AMutE s;
    for (int i = 0; i < energies.size(); ++i)
        s.points.append(point(energies.at(i), mus.at(i)));
    s.energyShift = shift;
    QCOMPARE(s.findEdge(), edge);
}

void TestAMutE::valueForms()
{
    AMutE s;
    s.points = {point(7000, 0.3), point(9000, 1.4)};
    s.energyShift = 10.0;
    s.preA = 0.1;
    s.preB = 0.01;
    s.preC = 0.001;
    s.postA = 1.2;
    s.postB = -0.02;
    s.postC = 0.003;
    s.edgeEnergy = 8000.0;
    const double e = 8990.0; // shifted energy of point 1
    const double pre = victoreen(0.1, 0.01, 0.001, e);
    const double post = victoreen(1.2, -0.02, 0.003, e);
    // Taken at the edge energy, so MuByEdgeJump divides by the same number at every point, while
    // MuBy2Vics divides by the gap between the curves at the point's own energy.
    const double jump = victoreen(1.2, -0.02, 0.003, 8000.0) - victoreen(0.1, 0.01, 0.001, 8000.0);
    QCOMPARE(s.value(MuRaw, 1), 1.4);
    QVERIFY(close(s.value(MuSubPre, 1), 1.4 - pre, 1e-12));
    QVERIFY(close(s.value(MuSubPost, 1), 1.4 - post, 1e-12));
    QVERIFY(close(s.value(MuByEdgeJump, 1), (1.4 - pre) / jump, 1e-12));
    QVERIFY(close(s.value(MuBy2Vics, 1), (1.4 - pre) / (post - pre), 1e-12));
    // Equal curves: the division is not guarded.
    s.postA = s.preA;
    s.postB = s.preB;
    s.postC = s.preC;
    // The divisor is zero and 1.4 minus the curve is not, so the result is infinite. Whoever plots
    // this form has to expect that.
    QVERIFY(std::isinf(s.value(MuBy2Vics, 1)));
}

void TestAMutE::valueOutOfRange_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("index");
    QTest::newRow("index -1") << int(MuRaw) << -1;
    QTest::newRow("index n") << int(MuRaw) << 2;
    // The forms of a value are numbered 0 to 4, so 5 and -1 lie just outside at either end.
    QTest::newRow("kind 5") << 5 << 0;
    QTest::newRow("kind -1") << -1 << 1;
}

void TestAMutE::valueOutOfRange()
{
    QFETCH(int, kind);
    QFETCH(int, index);
    AMutE s;
    s.points = {point(7000, 0.3), point(9000, 1.4)};
    // An unknown kind or index gives 0 instead of reading outside the points.
    QCOMPARE(s.value(kind, index), 0.0);
    QCOMPARE(s.valueAt(5, 8000.0), 0.0);
}

void TestAMutE::valueAt()
{
    AMutE s;
    s.points = {point(110, 1), point(210, 3), point(310, 4)};
    s.energyShift = 10.0;
    // On the shifted scale the points are at 100, 200 and 300. An energy exactly on a point, 200,
    // belongs to the segment below it, and energies outside use the nearest segment.
    QCOMPARE(s.segmentAt(50.0), 0);
    QCOMPARE(s.segmentAt(200.0), 0);
    QCOMPARE(s.segmentAt(250.0), 1);
    QCOMPARE(s.segmentAt(400.0), 1);
    // Halfway between 100 and 200 the line from 1 to 3 gives 2.
    QCOMPARE(s.valueAt(MuRaw, 150.0), 2.0);
    QCOMPARE(s.valueAt(MuRaw, 250.0), 3.5);
    // Below the first point from points 0 and 1, above the last from the last two.
    QCOMPARE(s.valueAt(MuRaw, 50.0), 0.0);
    // The last segment is extended: 4 + (400 - 300) · (4 - 3) / 100 = 5.
    QCOMPARE(s.valueAt(MuRaw, 400.0), 5.0);
}

void TestAMutE::valueAtTooFewPoints()
{
    AMutE s;
    QCOMPARE(s.segmentAt(100.0), 0);
    QCOMPARE(s.valueAt(MuRaw, 100.0), 0.0);
    s.points = {point(100, 2)};
    QCOMPARE(s.segmentAt(200.0), 0);
    // A line needs two points, so the result is 0 even exactly at the single point, whose own
    // value is 2.
    QCOMPARE(s.valueAt(MuRaw, 100.0), 0.0);
}

void TestAMutE::valueRange()
{
    AMutE s;
    s.points = {point(110, 1), point(210, -3), point(310, 4), point(410, 9)};
    s.energyShift = 10.0;
    // The caller supplies the start values, and min and max are widened from there. This way
    // several spectra can share one range.
    double min = 1e300;
    double max = -1e300;
    // Both ends inclusive, on the shifted scale.
    s.valueRange(MuRaw, 100.0, 300.0, min, max);
    // The points shifted to 100, 200 and 300 take part, with 1, -3 and 4; the 9 at 400 stays out.
    QCOMPARE(min, -3.0);
    QCOMPARE(max, 4.0);
    // A later call only widens.
    s.valueRange(MuRaw, 0.0, 100.0, min, max);
    QCOMPARE(min, -3.0);
    QCOMPARE(max, 4.0);
    // A range of zero width still takes the point lying on it.
    s.valueRange(MuRaw, 400.0, 400.0, min, max);
    QCOMPARE(max, 9.0);
}

// No application object is created: these tests need neither widgets nor an event loop.
QTEST_APPLESS_MAIN(TestAMutE)
#include "tst_amute.moc"
