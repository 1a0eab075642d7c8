/*
 * Checks a histogram that takes its range, bin count and auto flag from input widgets, counts
 * values and saves the result beside a map file. The tests bind a histogram to edits of their own;
 * prepare() reads these and clears the counts, add() sorts values into bins, below or above, and
 * save() writes the lines. Many cases are limits: unusable bin counts, equal ends, NaN and
 * infinite values, and files that can't be written completely.
 */
#include "plot/histgram.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>
#include <numeric>

#ifdef Q_OS_UNIX
#include <sys/resource.h>

#include <csignal>
#endif

class TestHistgram : public QObject
{
    Q_OBJECT

private slots:
    void prepareReadsEdits();
    void add_data();
    void add();
    void prepareClears();
    void binCount_data();
    void binCount();
    void zeroWidthCountsBelow();
    void save();
    void saveName_data();
    void saveName();
    void saveBesideMissingMapFile();
    void saveFails();
    void failedSaveKeepsPreviousFile();
};

namespace {
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

// A histogram bound to its own edits.
struct Bound
{
    // Declared before the histogram, which keeps pointers to them: members are destroyed in
    // reverse order, so the widgets outlive it.
    QLineEdit from, to, bins;
    QCheckBox autoBox;
    Histgram h;

    Bound(const QString& f, const QString& t, const QString& n)
    {
        from.setText(f);
        to.setText(t);
        bins.setText(n);
        h.fromEdit = &from;
        h.toEdit = &to;
        h.binsEdit = &bins;
        h.autoButton = &autoBox;
        // Has to be last, since it reads the texts through the pointers set above.
        h.prepare();
    }
};

QStringList readLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    // The newline after the last line leaves an empty string at the end of the split, which is
    // dropped: "a\nb\n" counts as two lines. A missing file gives an empty list.
    QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}
} // namespace

void TestHistgram::prepareReadsEdits()
{
    Bound b("0", "1", "11");
    QCOMPARE(b.h.bins, 11);
    // The edits hold the centres of the first and last bin, not the outer edges. Eleven centres
    // from 0 to 1 are (1 - 0) / (11 - 1) = 0.1 apart, and the range extends half a bin further on
    // both sides, to -0.05 and 1.05.
    QCOMPARE(b.h.width, 0.1);
    QCOMPARE(b.h.from, -0.05);
    QCOMPARE(b.h.to, 1.05);
    QCOMPARE(b.h.counts, QList<int>(11, 0));
    QVERIFY(!b.h.autoRange);
    b.autoBox.setChecked(true);
    b.h.prepare();
    QVERIFY(b.h.getAutoRange());
}

void TestHistgram::add_data()
{
    QTest::addColumn<double>("v");
    QTest::addColumn<int>("bin"); // -1 below, 11 above, -2 nowhere

    QTest::newRow("0 in bin 0") << 0.0 << 0;
    QTest::newRow("1 in bin 10") << 1.0 << 10;
    QTest::newRow("1.06 above") << 1.06 << 11;
    // Position (-0.06 + 0.05) / 0.1 = -0.1: cutting this off towards zero would wrongly give bin
    // 0. By comparison, -0.04 lies at 0.1 and does belong to bin 0.
    QTest::newRow("-0.06 below") << -0.06 << -1;
    QTest::newRow("-0.04 in bin 0") << -0.04 << 0;
    QTest::newRow("0.5 in bin 5") << 0.5 << 5;
    // A pixel without a result is neither small nor large.
    QTest::newRow("NaN nowhere") << NaN << -2;
    QTest::newRow("+inf above") << Inf << 11;
    QTest::newRow("-inf below") << -Inf << -1;
    // The bin position, about 1e301, does not fit an int, so the value has to be recognised as
    // above before a conversion to an index.
    QTest::newRow("huge above") << 1e300 << 11;
}

// Adds the value twice and checks all the counters, so a value that is counted in two places is
// noticed. For the code -2 none of them may change.
void TestHistgram::add()
{
    QFETCH(double, v);
    QFETCH(int, bin);

    Bound b("0", "1", "11");
    b.h.add(v);
    b.h.add(v);
    QList<int> expected(11, 0);
    if (bin >= 0 && bin < 11)
        expected[bin] = 2;
    QCOMPARE(b.h.counts, expected);
    QCOMPARE(b.h.below, bin == -1 ? 2 : 0);
    QCOMPARE(b.h.above, bin >= 11 ? 2 : 0);
    QCOMPARE(b.h.maxCount, bin >= 0 && bin < 11 ? 2 : 0);
}

void TestHistgram::prepareClears()
{
    Bound b("0", "1", "11");
    // Two values share bin 0, one falls into bin 3, one lies below and one above, so each counter
    // holds something that prepare() has to clear.
    for (double v : {0.0, 0.0, 0.3, -1.0, 2.0})
        b.h.add(v);
    QCOMPARE(b.h.maxCount, 2);
    b.bins.setText("3");
    b.h.prepare();
    QCOMPARE(b.h.counts, QList<int>(3, 0));
    QCOMPARE(b.h.below, 0);
    QCOMPARE(b.h.above, 0);
    QCOMPARE(b.h.maxCount, 0);
}

// The text is read as a floating-point number and cut off to an integer. Results from 2 to 1000000
// are accepted, anything else gives 0 bins. Two is the least because the width is divided by bins
// - 1; the upper limit keeps a typo such as 1e9 from asking for a billion counters, about 4 GB.
void TestHistgram::binCount_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("bins");

    QTest::newRow("1 would divide by zero") << "1" << 0;
    QTest::newRow("0") << "0" << 0;
    QTest::newRow("negative") << "-3" << 0;
    QTest::newRow("not a number") << "abc" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("1.9 truncates below 2") << "1.9" << 0;
    QTest::newRow("nan") << "nan" << 0;
    QTest::newRow("typo 1e9") << "1e9" << 0;
    QTest::newRow("beyond int") << "1e30" << 0;
    QTest::newRow("inf") << "inf" << 0;
    QTest::newRow("one above the limit") << "1000001" << 0;
    QTest::newRow("2") << "2" << 2;
    QTest::newRow("2.9 truncates") << "2.9" << 2;
    QTest::newRow("at the limit") << "1000000" << Histgram::MaxBins;
}

void TestHistgram::binCount()
{
    QFETCH(QString, text);
    QFETCH(int, bins);

    Bound b("0", "1", text);
    QCOMPARE(b.h.bins, bins);
    QCOMPARE(b.h.counts.size(), bins);
    for (double v : {-5.0, 0.0, 0.5, 1.0, 5.0, NaN})
        b.h.add(v);
    if (bins == 0) {
        // An empty histogram counts nothing and has a finite range.
        QCOMPARE(b.h.below, 0);
        QCOMPARE(b.h.above, 0);
        QCOMPARE(b.h.maxCount, 0);
        QCOMPARE(b.h.width, 0.0);
        QCOMPARE(b.h.from, 0.0);
        QCOMPARE(b.h.to, 1.0);
    } else {
        // -5 below; NaN nowhere.
        QCOMPARE(b.h.below, 1);
        QCOMPARE(b.h.above, 1);
        QCOMPARE(b.h.width, 1.0 / (bins - 1));
        // 0, 0.5 and 1 are inside the range. With two bins the width is 1 and the range starts at
        // -0.5, so 0.5 lies at position 1 and goes to the second bin. The first bin holds just the
        // 0, as it does with more bins.
        QCOMPARE(std::accumulate(b.h.counts.begin(), b.h.counts.end(), 0), 3);
        QCOMPARE(b.h.counts.first(), 1);
    }
}

void TestHistgram::zeroWidthCountsBelow()
{
    // Equal centres: every bin position is infinite or NaN and must not index the counts.
    Bound b("2", "2", "5");
    QCOMPARE(b.h.width, 0.0);
    for (double v : {2.0, 1.0, 3.0})
        b.h.add(v);
    QCOMPARE(b.h.counts, QList<int>(5, 0));
    // The value 1 divides to minus infinity and 3 to plus infinity. The value 2 gives 0 / 0, a NaN
    // position, and is counted below, unlike a value that is itself NaN, which is not counted at
    // all.
    QCOMPARE(b.h.below, 2);
    QCOMPARE(b.h.above, 1);
}

void TestHistgram::save()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString map = dir.filePath("res.txt");
    QFile mapFile(map);
    QVERIFY(mapFile.open(QIODevice::WriteOnly));
    mapFile.close();

    Bound b("0", "1", "3"); // bins -0.25 … 0.25 … 0.75 … 1.25
    for (double v : {-1.0, 0.0, 0.1, 0.5, 1.0, 1.0, 1.0, 2.0, 3.0})
        b.h.add(v);
    QVERIFY(b.h.save(map, "HGAlpha"));

    const QStringList lines = readLines(dir.filePath("res_HGAlpha.txt"));
    QCOMPARE(lines.size(), 5);
    // Each line holds left edge, centre, right edge and count. The first and last lines are the
    // values below and above, written as one more bin on each side: -1 is the one below, 2 and 3
    // are the two above. Three bins therefore give five lines.
    QCOMPARE(lines, (QStringList{"-0.75 -0.5 -0.25  1", "-0.25 0 0.25  2", "0.25 0.5 0.75  1",
                                 "0.75 1 1.25  3", "1.25 1.5 1.75  2"}));
    for (int i = 0; i < 3; i++)
        QCOMPARE(lines.at(i + 1).split(' ').at(1).toDouble(), b.h.from + (i + 0.5) * b.h.width);
    QVERIFY(lines.first().endsWith("  " + QString::number(b.h.below)));
    QVERIFY(lines.last().endsWith("  " + QString::number(b.h.above)));

    // An existing file is replaced.
    b.h.prepare();
    QVERIFY(b.h.save(map, "HGAlpha"));
    QCOMPARE(readLines(dir.filePath("res_HGAlpha.txt")).first(), QString("-0.75 -0.5 -0.25  0"));
}

void TestHistgram::saveName_data()
{
    QTest::addColumn<QString>("mapName");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("fileName");

    QTest::newRow("plain") << "res.txt"
                           << "HGAlpha"
                           << "res_HGAlpha.txt";
    QTest::newRow("thickness") << "res.txt"
                               << "HGThick"
                               << "res_HGThick.txt";
    // The tag goes before the last dot; earlier dots belong to the name.
    QTest::newRow("two dots") << "run.2.dat"
                              << "HGAlpha"
                              << "run.2_HGAlpha.dat";
    QTest::newRow("no suffix") << "result"
                               << "HGThick"
                               << "result_HGThick";
}

void TestHistgram::saveName()
{
    QFETCH(QString, mapName);
    QFETCH(QString, tag);
    QFETCH(QString, fileName);

    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("sub"));
    QFile mapFile(dir.filePath("sub/" + mapName));
    QVERIFY(mapFile.open(QIODevice::WriteOnly));
    mapFile.close();
    // A detour in the path still ends in the map file's own directory.
    const QString given = dir.filePath("sub/../sub/" + mapName);
    // The temporary directory may itself be reached through a link, so the expected path is
    // resolved as well.
    const QString expected = QFileInfo(dir.filePath("sub")).canonicalFilePath() + "/" + fileName;
    QCOMPARE(Histgram::savePath(given, tag), expected);

    Bound b("0", "1", "2");
    QVERIFY(b.h.save(given, tag));
    QCOMPARE(readLines(expected).size(), 4);
}

// Qt returns an empty canonical path for a file that does not exist. Built from that, the name
// would become "/notyet_HGAlpha.txt"; the path therefore has to come from the directory, which
// does exist.
void TestHistgram::saveBesideMissingMapFile()
{
    // Not a canonical path yet: the histogram still goes next to it, not into the root.
    QTemporaryDir dir;
    const QString map = dir.filePath("notyet.txt");
    QCOMPARE(Histgram::savePath(map, "HGAlpha"),
             QFileInfo(dir.path()).canonicalFilePath() + "/notyet_HGAlpha.txt");
    Bound b("0", "1", "bad"); // an empty histogram writes its below and above lines
    QVERIFY(b.h.save(map, "HGAlpha"));
    QCOMPARE(readLines(dir.filePath("notyet_HGAlpha.txt")), (QStringList{"0 0 0  0", "0 0 0  0"}));
}

void TestHistgram::saveFails()
{
    QTemporaryDir dir;
    Bound b("0", "1", "3");
    // The directory does not exist: nothing is written, neither there nor anywhere else.
    QVERIFY(!b.h.save(dir.filePath("missing/res.txt"), "HGAlpha"));
    // A missing directory has no canonical path either, so the absolute one is expected.
    QCOMPARE(Histgram::savePath(dir.filePath("missing/res.txt"), "HGAlpha"),
             QFileInfo(dir.path()).absoluteFilePath() + "/missing/res_HGAlpha.txt");
    // A relative name: looks in the working directory, where a file with a lost path would end up.
    QVERIFY(!QFile::exists("res_HGAlpha.txt"));
}

void TestHistgram::failedSaveKeepsPreviousFile()
{
#ifdef Q_OS_UNIX
    QTemporaryDir dir;
    const QString map = dir.filePath("res.txt");
    const QString hist = dir.filePath("res_HGAlpha.txt");
    QFile old(hist);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("previous\n");
    old.close();

    Bound b("0", "1", "3");
    b.h.add(0.5);
    // Every write beyond 4 bytes fails, for root too: the new file cannot be completed.
    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit limit = saved;
    // Lowers the soft limit and leaves the hard one alone, so the process may raise it again
    // afterwards without special rights.
    limit.rlim_cur = 4;
    // Going over the limit raises SIGXFSZ, which ends the process by default. When it is ignored,
    // the write returns an error instead, so this must come before the limit is set.
    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limit), 0);
    // The result is kept and checked after the limit and the signal handler are restored. A
    // failing check returns at once and would leave the limit in force for the tests that follow.
    const bool written = b.h.save(map, "HGAlpha");
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    QVERIFY(!written);
    // The old file survives whole, so the new content may replace it only once it is complete.
    QCOMPARE(readLines(hist), QStringList{"previous"});
    // No temporary file is left behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"res_HGAlpha.txt"});
    // Without the limit the file is replaced.
    QVERIFY(b.h.save(map, "HGAlpha"));
    // Three bins and the lines for below and above.
    QCOMPARE(readLines(hist).size(), 5);
#else
    QSKIP("needs a file size limit");
#endif
}

QTEST_MAIN(TestHistgram)
#include "tst_histgram.moc"
