// zela-batch's manifests and tiles: --jobs with --task, --parallel, --redo, skipping and the JSON
// logs; --tile I/N and --merge giving the very files of one run over the whole map.
#include "app/jobmanifest.h"
#include "tests/app/batchprocess.h"
#include "tests/app/jobfixtures.h"

#include <QDateTime>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Gives an empty object for a missing, unreadable or malformed log alike, so the callers' value()
// lookups fall back to their defaults instead of stopping the test here.
QJsonObject readLog(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &error);
    return error.error == QJsonParseError::NoError ? doc.object() : QJsonObject();
}

// The order counts: tiles_data() turns this list into --point options one by one.
// writeCoordinateMaps() keeps the same file names in coords/, so both sets of maps can be named
// from this one array.
const char* const ExampleMaps[] = {"map1-8313eV.dat",   "map2-8381eV.dat", "map3-8390eV.dat",
                                   "map4-8404.5eV.dat", "map5-8460eV.dat", "map6-8475eV.dat"};

// The example text maps in dir/coords/ with coordinates that are not their columns and rows
// (2.5 units a pixel, x from 100), which the result file then holds.
bool writeCoordinateMaps(const QString& dir)
{
    QDir().mkpath(dir + "/coords");
    for (const char* name : ExampleMaps) {
        QFile in(QStringLiteral(ZELV_EXAMPLES_DIR "/data/") + QString::fromLatin1(name));
        if (!in.open(QIODevice::ReadOnly))
            return false;
        QByteArray text;
        // Splitting at newlines and adding one after every piece gives a file that ends in a
        // newline one more empty line at its end.
        for (const QByteArray& line : in.readAll().split('\n')) {
            // Splits at each single blank, so x and y must be the first two items of a line: x at
            // its very start and one blank before y. Later runs of blanks become empty items,
            // which join() turns back into the same blanks.
            QList<QByteArray> items = line.split(' ');
            // Comment lines and lines of fewer than three items, the empty last one among them,
            // pass through unchanged.
            if (!line.startsWith('#') && items.size() >= 3) {
                // Column 0 becomes 100 and column 2 becomes 105, while row 2 becomes 5 below. The
                // first pixel is then at 100, 0, which tiles() looks for in the result.
                items[0] = QByteArray::number(items[0].toDouble() * 2.5 + 100);
                items[1] = QByteArray::number(items[1].toDouble() * 2.5);
            }
            text += items.join(' ') + '\n';
        }
        if (!fixture::writeText(dir + "/coords/" + QString::fromLatin1(name), text))
            return false;
    }
    return true;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    // The parent folder is made first, since the callers may name a file in a folder that does not
    // exist yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return fixture::writeText(path, bytes);
}

// The jobs of a manifest in dir: stacks 0 … count - 1 in stacks/, each job writing out/s<k>
// with a PNG of its maps.
QByteArray stackManifest(const QString& dir, int count)
{
    // The comment and the empty line are there to be skipped but counted: job k stands on line k +
    // 3, though its task number is k + 1. jobsGiveTheFilesOfDirectRuns() checks both numbers in
    // the logs.
    QByteArray manifest("# prefix\toptions\n\n");
    for (int k = 0; k < count; ++k) {
        // A stack that could not be written empties the whole manifest, which callers can test
        // with isEmpty(), since a good one holds at least its header lines.
        if (jobs::writeStack(QDir(dir).filePath("stacks"), k).isEmpty())
            return {};
        // Prefix, stack and PNG name are all relative, so the manifest works only when zela-batch
        // is started in dir, as the tests do through runIn(). The same relative names serve a
        // direct run in another folder.
        manifest +=
            jobs::manifestLine(QStringLiteral("out/s%1").arg(k),
                               jobs::stackOptions(QStringLiteral("stacks/stack%1.tif").arg(k)) +
                                   QStringList{"--png", QStringLiteral("out/s%1").arg(k)});
    }
    return manifest;
}

} // namespace

// Qt Test calls each slot once per row of the _data slot that bears its name with that suffix.
// words() calls the manifest's splitter directly; the others start zela-batch in a temporary
// folder of their own and judge it by exit status, messages and files, so no slot depends on
// another having run.
class TestBatchJobs : public QObject
{
    Q_OBJECT

private slots:
    void words_data();
    void words();
    void manifestRefused_data();
    void manifestRefused();
    void jobsGiveTheFilesOfDirectRuns();
    void secondRunSkips();
    void taskAndFailures();
    void sessionLine();
    void tiles_data();
    void tiles();
    void mergeRefused_data();
    void mergeRefused();
};

// The texts are C++ literals, so one level of backslashes belongs to the compiler and not to the
// manifest. Rows with ok false carry an empty word list that words() does not compare.
void TestBatchJobs::words_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArrayList>("words");
    QTest::addColumn<bool>("ok");
    QTest::newRow("blanks and tabs")
        << QByteArray(" a  b\tc ") << QByteArrayList{"a", "b", "c"} << true;
    QTest::newRow("single quotes keep all")
        << QByteArray("'a b\\' c") << QByteArrayList{"a b\\", "c"} << true;
    // Inside double quotes a backslash escapes a quote or another backslash, but stays in the word
    // before other letters: \n remains two characters and does not become a newline.
    QTest::newRow("double quotes")
        << QByteArray("\"a \\\"b\\\" \\\\ \\n\"") << QByteArrayList{"a \"b\" \\ \\n"} << true;
    QTest::newRow("backslash outside")
        << QByteArray("a\\ b c") << QByteArrayList{"a b", "c"} << true;
    // Quotes do not end a word. The quoted part joins the text before it, which lets a file name
    // with blanks follow --point=8000= in one argument.
    QTest::newRow("quotes inside a word") << QByteArray("--point=8000='my map.dat'")
                                          << QByteArrayList{"--point=8000=my map.dat"} << true;
    // A splitter that dropped words of length zero would lose this one and shift the arguments
    // after it.
    QTest::newRow("empty quotes are a word")
        << QByteArray("'' x") << QByteArrayList{"", "x"} << true;
    QTest::newRow("UTF-8 bytes") << QByteArray("\xe8\xa9\xa6\xe6\x96\x99.tif")
                                 << QByteArrayList{"\xe8\xa9\xa6\xe6\x96\x99.tif"} << true;
    QTest::newRow("open single quote") << QByteArray("a 'b") << QByteArrayList{} << false;
    QTest::newRow("open double quote") << QByteArray("\"b") << QByteArrayList{} << false;
}

void TestBatchJobs::words()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArrayList, words);
    QFETCH(bool, ok);
    QByteArrayList got;
    QString error;
    QCOMPARE(JobManifest::split(text, got, error), ok);
    // After a failure only the error text is checked; what the splitter leaves in got is not laid
    // down.
    if (ok)
        QCOMPARE(got, words);
    else
        QVERIFY(error.contains("not closed"));
}

// Each row gives the manifest, further arguments and a part of the expected message. The line
// numbers in the messages count comment lines too, as in "no tab", where the faulty line is the
// second.
void TestBatchJobs::manifestRefused_data()
{
    QTest::addColumn<QByteArray>("manifest");
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<QString>("message");
    const QByteArray good = "out/a\t--ref 2=x.dat\n";
    QTest::newRow("no tab") << QByteArray("# jobs\nout/a --ref 2=x.dat\n") << QStringList{}
                            << "m.tsv:2: no tab after the output prefix";
    QTest::newRow("no prefix") << QByteArray(" \t--ref 2=x.dat\n") << QStringList{}
                               << "m.tsv:1: no output prefix";
    // Blanks alone after the tab count as nothing, just like an empty rest of the line.
    QTest::newRow("no options") << QByteArray("out/a\t  \n") << QStringList{}
                                << "m.tsv:1: neither options nor a session file";
    QTest::newRow("open quote") << QByteArray(good + "out/b\t--ref '2=x.dat\n") << QStringList{}
                                << "m.tsv:2: a quote (') is not closed";
    QTest::newRow("--out of its own") << QByteArray("out/a\t--ref 2=x.dat --out=r.dat\n")
                                      << QStringList{} << "m.tsv:1: --out: the prefix names";
    QTest::newRow("session with options") << QByteArray("out/a\ts.zela --edge 8000\n")
                                          << QStringList{} << "a session file stands alone";
    // Prefixes are compared as cleaned paths, not as text: ./out//a and out/a would write the same
    // files. The message quotes the prefix as written and names the line that had it first.
    QTest::newRow("one prefix twice")
        << QByteArray(good + "# again\n./out//a\t--edge 8000\n") << QStringList{}
        << "m.tsv:3: the prefix ./out//a is line 1's too";
    // The manifest has a single job and tasks count from 1, so 2 is the first number out of range
    // above and 0, in the next row, the one below.
    QTest::newRow("task beyond the jobs")
        << good << QStringList{"--task", "2"} << "m.tsv has 1 jobs";
    QTest::newRow("task 0") << good << QStringList{"--task", "0"} << "--task: '0' is not a number";
    QTest::newRow("parallel 0") << good << QStringList{"--parallel", "0"}
                                << "--parallel: '0' is not a number";
    QTest::newRow("an analysis option")
        << good << QStringList{"--edge", "8000"} << "with --jobs only --task";
    // The empty text makes manifestRefused() write no file at all, so this row tests a missing
    // manifest and not an empty one.
    QTest::newRow("no manifest") << QByteArray() << QStringList{} << "m.tsv";
}

void TestBatchJobs::manifestRefused()
{
    QFETCH(QByteArray, manifest);
    QFETCH(QStringList, extra);
    QFETCH(QString, message);
    QTemporaryDir dir;
    // Skipped for the row "no manifest", which needs m.tsv to be absent.
    if (!manifest.isEmpty())
        QVERIFY(writeFile(dir.filePath("m.tsv"), manifest));
    const Run r = jobs::runIn(dir.path(), QStringList{"--jobs", "m.tsv"} + extra);
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.startsWith("zela-batch: ") && r.err.contains(message), qPrintable(r.err));
    // Exactly one line: the first fault ends the reading, with no usage text or second message
    // after it.
    QCOMPARE(r.err.count('\n'), 1);
    // The whole manifest is checked before a job starts. In the rows "open quote" and "one prefix
    // twice" the first line is good, and still its job must not have made out/.
    QVERIFY(!QFileInfo::exists(dir.filePath("out")));
}

// Each job of a manifest writes what zela-batch writes for its options, and a log that names
// the hashes of its inputs.
void TestBatchJobs::jobsGiveTheFilesOfDirectRuns()
{
    QTemporaryDir dir;
    const QString jobsDir = dir.filePath("jobs");
    const QString direct = dir.filePath("direct");
    const int count = 4;
    const QByteArray manifest = stackManifest(jobsDir, count);
    QVERIFY(!manifest.isEmpty());
    QVERIFY(writeFile(QDir(jobsDir).filePath("m.tsv"), manifest));
    // Four jobs with at most three at once, so one has to wait for another to end while the
    // messages of several are being collected.
    const Run r = jobs::runIn(jobsDir, {"--jobs", "m.tsv", "--parallel", "3", "-e"});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.err.count("): done in "), count);
    QVERIFY(r.err.endsWith(
        QStringLiteral("zela-batch: %1 jobs: %1 done, 0 skipped, 0 failed\n").arg(count)));

    // The test makes out/ for the direct runs only; in the jobs folder zela-batch has to make it
    // for itself.
    QVERIFY(QDir().mkpath(QDir(direct).filePath("out")));
    for (int k = 0; k < count; ++k) {
        // The same k gives both folders the same stack under the same relative name, so
        // differences between the files can come only from the way the run was started.
        QVERIFY(jobs::writeStack(QDir(direct).filePath("stacks"), k).size() > 0);
        const Run d =
            jobs::runIn(direct, jobs::stackOptions(QStringLiteral("stacks/stack%1.tif").arg(k)) +
                                    QStringList{"--png", QStringLiteral("out/s%1").arg(k), "--out",
                                                QStringLiteral("out/s%1.dat").arg(k)});
        QCOMPARE(d.status, 0);
        // What the job printed is in its log and passed on.
        const QJsonObject log =
            readLog(QDir(jobsDir).filePath(QStringLiteral("out/s%1.log.json").arg(k)));
        QStringList messages;
        for (const QJsonValue& v : log.value("messages").toArray())
            messages << v.toString();
        // The log holds the messages as an array with one line per element and no newlines, so
        // joining them and adding the last newline must restore the direct run's stderr exactly.
        QCOMPARE(messages.join('\n') + '\n', d.err);
        // The job's lines must appear as one unbroken block, which fails if parallel jobs mix
        // their lines.
        QVERIFY(r.err.contains(d.err));
    }
    // The logs are left out because a direct run writes none.
    const QMap<QString, QByteArray> ran =
        jobs::filesUnder(QDir(jobsDir).filePath("out"), {".log.json"});
    const QMap<QString, QByteArray> expected = jobs::filesUnder(QDir(direct).filePath("out"));
    // Comparing the names first catches a missing or extra file; the loop below would see a
    // missing one only as empty contents.
    QCOMPARE(ran.keys(), expected.keys());
    QCOMPARE(ran.size(), count * 7); // result, two histograms, four PNGs
    for (const QString& name : expected.keys())
        QVERIFY2(ran.value(name) == expected.value(name), qPrintable(name));

    for (int k = 0; k < count; ++k) {
        const QJsonObject log =
            readLog(QDir(jobsDir).filePath(QStringLiteral("out/s%1.log.json").arg(k)));
        // readLog() hides read and parse errors behind an empty object, so this check tells a bad
        // log from one with wrong values.
        QVERIFY(!log.isEmpty());
        // The default of -1 matters: without it a log lacking exit_status would read as 0 and pass
        // as a success.
        QCOMPARE(log.value("exit_status").toInt(-1), 0);
        QCOMPARE(log.value("task").toInt(), k + 1);
        QCOMPARE(log.value("line").toInt(), k + 3);
        QCOMPARE(log.value("key").toString().size(), 64);
        // A missing entry reads as 0 and fails here too. The bound asks only for a plausible size,
        // as the true figure varies from run to run.
        QVERIFY(log.value("peak_memory_bytes").toDouble() > 1e6);
        QVERIFY(log.value("wall_seconds").toDouble() >= 0);
        const QDateTime started =
            QDateTime::fromString(log.value("started").toString(), Qt::ISODateWithMs);
        const QDateTime finished =
            QDateTime::fromString(log.value("finished").toString(), Qt::ISODateWithMs);
        QVERIFY(started.isValid() && started <= finished);
        // The references, the stack and its energy list, each by its contents' SHA-256.
        QMap<QString, QString> hashes;
        // The paths in the log are absolute, and the lookups below make theirs absolute in the
        // same way. An input missing from the log gives an empty string, which matches no hash.
        for (const QJsonValue& v : log.value("inputs").toArray())
            hashes.insert(v.toObject().value("path").toString(),
                          v.toObject().value("sha256").toString());
        const QString stack = QDir(jobsDir).filePath(QStringLiteral("stacks/stack%1.tif").arg(k));
        const QStringList inputs{jobs::batchFixture("ref-v2.dat"), jobs::batchFixture("ref-v3.dat"),
                                 stack};
        for (const QString& input : inputs)
            QCOMPARE(hashes.value(QFileInfo(input).absoluteFilePath()),
                     QString::fromLatin1(jobs::sha256(input)));
        QStringList outputs;
        for (const QJsonValue& v : log.value("outputs").toArray())
            outputs << QFileInfo(v.toObject().value("path").toString()).fileName();
        // The order is part of the check: the result, then its two histograms, then the PNGs.
        // Every %1 is replaced by k, so job 0 must list s0.dat first.
        QCOMPARE(outputs,
                 (QStringList{QStringLiteral("s%1.dat"), QStringLiteral("s%1_HGAlpha.dat"),
                              QStringLiteral("s%1_HGThick.dat"), QStringLiteral("s%1_Valence.png"),
                              QStringLiteral("s%1_Total-dMut.png"),
                              QStringLiteral("s%1_R-factor.png"), QStringLiteral("s%1_E50.png")})
                     .replaceInStrings("%1", QString::number(k)));
    }
}

void TestBatchJobs::secondRunSkips()
{
    QTemporaryDir dir;
    const QByteArray manifest = stackManifest(dir.path(), 3);
    QVERIFY(!manifest.isEmpty());
    QVERIFY(writeFile(dir.filePath("m.tsv"), manifest));
    QCOMPARE(jobs::runIn(dir.path(), {"--jobs", "m.tsv"}).status, 0);
    // Takes all files under out/, results and images as well as logs, so comparing two snapshots
    // also shows a log that was rewritten by a skipped job.
    const auto logs = [&] {
        return jobs::filesUnder(dir.filePath("out"));
    };
    QMap<QString, QByteArray> before = logs();

    // Nothing changed, other threads: every job skipped, nothing touched.
    Run r = jobs::runIn(dir.path(), {"--jobs", "m.tsv", "--threads", "3", "--parallel", "2"});
    QCOMPARE(r.status, 0);
    // Neither --threads nor --parallel counts among the options that make a job a different one,
    // since neither may change its results.
    QCOMPARE(r.err.count("done before with the same inputs and options, skipped"), 3);
    QVERIFY(r.err.endsWith("3 jobs: 0 done, 3 skipped, 0 failed\n"));
    QCOMPARE(logs(), before);

    // Touched but the same bytes: hashed again, still the same job.
    const QString stack1 = dir.filePath("stacks/stack1.tif");
    QFile touched(stack1);
    // ReadWrite does not truncate, so the bytes stay as they are; the file has to be open for
    // setFileTime().
    QVERIFY(touched.open(QIODevice::ReadWrite));
    // Five seconds ahead makes the new time differ from the old one even where the file system
    // keeps whole seconds.
    QVERIFY(touched.setFileTime(QDateTime::currentDateTime().addSecs(5),
                                QFileDevice::FileModificationTime));
    touched.close();
    r = jobs::runIn(dir.path(), {"--jobs", "m.tsv"});
    QCOMPARE(r.err.count("skipped"), 4); // three jobs and the summary

    // Other contents of one stack: that job runs again, and replaces its files.
    QVERIFY(QFile::remove(stack1));
    // QFile::copy() refuses to overwrite, hence the removal before it.
    QVERIFY(QFile::copy(dir.filePath("stacks/stack2.tif"), stack1));
    r = jobs::runIn(dir.path(), {"--jobs", "m.tsv"});
    QCOMPARE(r.status, 0);
    QVERIFY2(r.err.contains("job 2 (out/s1): done in "), qPrintable(r.err));
    QVERIFY(r.err.endsWith("3 jobs: 1 done, 2 skipped, 0 failed\n"));
    // Both stacks now have the same contents, so equal results show that s1.dat was really
    // replaced and not just reported as done.
    QCOMPARE(logs().value("s1.dat"), logs().value("s2.dat"));
    QVERIFY(logs().value("s1.log.json") != before.value("s1.log.json"));

    // An output gone: run again. Another option: run again.
    QVERIFY(QFile::remove(dir.filePath("out/s0_E50.png")));
    QByteArray changed = manifest;
    // Relies on manifestLine() putting each argument in single quotes. Only the third job names
    // stack2.tif, so only its line changes; if the pattern no longer matched, the summary below
    // would count one job done instead of two.
    changed.replace("stack2.tif' ", "stack2.tif' '--mask-rfactor' '0.5' ");
    QVERIFY(writeFile(dir.filePath("m.tsv"), changed));
    r = jobs::runIn(dir.path(), {"--jobs", "m.tsv"});
    // Job 1 runs for its missing PNG and job 3 for its new option, while job 2 keeps the results
    // of its replaced stack and is skipped.
    QVERIFY2(r.err.endsWith("3 jobs: 2 done, 1 skipped, 0 failed\n"), qPrintable(r.err));
    QVERIFY(QFileInfo::exists(dir.filePath("out/s0_E50.png")));
    QVERIFY(r.err.contains("job 3 (out/s2): done in "));

    // --redo runs everything.
    r = jobs::runIn(dir.path(), {"--jobs", "m.tsv", "--redo"});
    QVERIFY(r.err.endsWith("3 jobs: 3 done, 0 skipped, 0 failed\n"));
}

void TestBatchJobs::taskAndFailures()
{
    QTemporaryDir dir;
    QByteArray manifest = stackManifest(dir.path(), 2);
    // A third job whose stack is missing.
    manifest += jobs::manifestLine("out/gone", jobs::stackOptions("stacks/none.tif"));
    QVERIFY(writeFile(dir.filePath("m.tsv"), manifest));

    Run r = jobs::runIn(dir.path(), {"--jobs", "m.tsv", "--task", "2"});
    QCOMPARE(r.status, 0);
    QVERIFY(QFileInfo::exists(dir.filePath("out/s1.dat")));
    // Job 2 is s1, since tasks count from 1; the file of job 1 must not be there yet, which the
    // last run of this test relies on.
    QVERIFY(!QFileInfo::exists(dir.filePath("out/s0.dat")));
    // A single task prints no summary line.
    QVERIFY(!r.err.contains("jobs:"));

    // With --task the job's own status; without, 1 when any job failed.
    r = jobs::runIn(dir.path(), {"--jobs", "m.tsv", "--task", "3"});
    QCOMPARE(r.status, 2);
    QVERIFY(r.err.contains("no such file"));
    QVERIFY(r.err.contains("job 3 (out/gone): failed (exit status 2)"));
    const QJsonObject log = readLog(dir.filePath("out/gone.log.json"));
    // A failed job writes its log as well, and a missing log could not pass here, as its status
    // would read as 0.
    QCOMPARE(log.value("exit_status").toInt(), 2);
    QVERIFY(log.value("messages").toArray().first().toString().contains("no such file"));
    QCOMPARE(log.value("outputs").toArray().size(), 0);

    r = jobs::runIn(dir.path(), {"--jobs", "m.tsv"});
    QCOMPARE(r.status, 1);
    // Job 1 runs for the first time, job 2 is skipped because the --task run left its log and
    // files, and job 3 is tried again: a log of a failure does not make a job count as done.
    QVERIFY(r.err.endsWith("3 jobs: 1 done, 1 skipped, 1 failed\n"));
}

// A session file is handed on as --session, and its contents count among the job's inputs.
void TestBatchJobs::sessionLine()
{
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath("sample.zela"), "{}"));
    QVERIFY(writeFile(dir.filePath("m.tsv"), "out/s\tsample.zela\n"));
    const Run r = jobs::runIn(dir.path(), {"--jobs", "m.tsv", "-e"});
    const QJsonObject log = readLog(dir.filePath("out/s.log.json"));
    // The log keeps the arguments the job was started with, and the session's path as the manifest
    // wrote it, relative to the folder of the run.
    QCOMPARE(log.value("arguments").toArray().at(0).toString(), QStringLiteral("--session"));
    QCOMPARE(log.value("arguments").toArray().at(1).toString(), QStringLiteral("sample.zela"));
    QCOMPARE(log.value("inputs").toArray().at(0).toObject().value("sha256").toString(),
             QString::fromLatin1(jobs::sha256(dir.filePath("sample.zela"))));
    // "{}" is no analysis: the job fails, and its log says why.
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains("sample.zela is no zela analysis."), qPrintable(r.err));
    // The job's own status stays 2 in the log, while the run over the whole manifest reports 1 for
    // any failed job.
    QCOMPARE(log.value("exit_status").toInt(), 2);
}

// Each row is a full set of options for one run and the number of tiles to split it into. The rows
// vary background, masks, method, coordinates and inputs, because each of them adds something the
// tile files must carry to the merge.
void TestBatchJobs::tiles_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("count");
    const QString d = QStringLiteral(ZELV_EXAMPLES_DIR "/data/");
    QStringList maps;
    QStringList coordinateMaps;
    for (const char* m : ExampleMaps) {
        maps << "--point"
             << "=" + d + m;
        // The path is relative to the working folder, where writeCoordinateMaps() puts these
        // copies, while the plain maps are read from the examples folder. tiles() also recognises
        // this row by the text "=coords/".
        coordinateMaps << "--point" << QStringLiteral("=coords/") + m;
    }
    const QStringList refs{"-e",
                           "--ref",
                           "2=" + d + "ref-valence2-9809.dat",
                           "--ref",
                           "3=" + d + "ref-valence3.dat",
                           "--target",
                           d + "target.dat",
                           "--edge",
                           "8350"};
    // With these the merge has to rebuild TIFF, PNG and HDF5 files too, not only the text result.
    const QStringList images{"--tiff", "img", "--png", "img", "--h5", "img.h5"};
    const QStringList all{"--record",
                          "alpha1,alpha2,dMut1,dMut2,Mut0,C1,C2,Valence,Total-dMut,Residual,"
                          "R-factor,Valence-sigma,E50"};
    QTest::newRow("linear, every map, 3 tiles") << refs + maps + all + images << 3;
    // The smallest split: one tile that is the whole map still has to pass through a tile file and
    // the merge.
    QTest::newRow("one tile") << refs + maps + images << 1;
    QTest::newRow("a tile per row") << refs + maps + QStringList{"--record", "Valence,E50"} << 64;
    QTest::newRow("Victoreen, masked, 5 tiles")
        << refs + maps + QStringList{"--background",   "victoreen",
                                     "--mask-rfactor", "2e-4",
                                     "--mask-amount",  "0.5",
                                     "--record",       "Valence,Total-dMut,R-factor"} +
               images
        << 5;
    QTest::newRow("four points, 4 tiles")
        << refs + maps + QStringList{"--method", "points",   "--v-point",
                                     "3",        "--record", "Valence,Total-dMut"} +
               images
        << 4;
    QTest::newRow("coordinates of their own, 6 tiles") << refs + coordinateMaps + images << 6;
    QTest::newRow("stack shifted, LCF, 2 tiles")
        << jobs::stackOptions("stack0.tif") +
               QStringList{"--shifts", "shifts.csv", "--lcf-points",
                           "2,3,4,5",  "--target",   jobs::batchFixture("target.dat")} +
               images
        << 2;
}

// The tiles merged give the files (and the lines) of one run over the whole map, byte for byte.
void TestBatchJobs::tiles()
{
    QFETCH(QStringList, options);
    QFETCH(int, count);
    // One folder for both, since the HDF5 file names its inputs by their paths.
    QTemporaryDir dir;
    const QString tiled = dir.filePath("work");
    // Every row gets all the inputs, whether its options use them or not, so that the snapshot of
    // the inputs below is taken once they are complete.
    QVERIFY(!jobs::writeStack(tiled, 0).isEmpty() && writeCoordinateMaps(tiled));
    QVERIFY(fixture::writeText(tiled + "/shifts.csv",
                               "energy,dx,dy\n8320,1.5,-0.25\n8334,0,0\n8340,0,0\n8344,0,"
                               "1\n8348,-1,2\n8352,0,0\n8380,0.5,0\n8400,0,0\n"));
    const QMap<QString, QByteArray> inputs = jobs::filesUnder(tiled);
    const Run one = jobs::runIn(tiled, options + QStringList{"--out", "r.dat"});
    QVERIFY2(one.status == 0, qPrintable(one.err));
    // This snapshot holds the inputs as well, so the last comparison also fails if a tile or the
    // merge changed one of them.
    const QMap<QString, QByteArray> expected = jobs::filesUnder(tiled);
    // Removes what the single run wrote but keeps the inputs. Otherwise its files could stand in
    // for ones the merge failed to write.
    for (const QString& name : expected.keys()) {
        if (!inputs.contains(name))
            QVERIFY(QFile::remove(QDir(tiled).filePath(name)));
    }
    // Tiles in another order than theirs, on other thread counts.
    for (int i = count; i >= 1; --i) {
        // The thread count follows from the tile's number: five tiles, from the last to the first,
        // run with 2, 1, 0, 2 and 1.
        const Run t = jobs::runIn(
            tiled, options + QStringList{"--out", "r.dat", "--threads", QString::number(i % 3),
                                         "--tile", QStringLiteral("%1/%2").arg(i).arg(count)});
        QVERIFY2(t.status == 0, qPrintable(t.err));
        QVERIFY(QFileInfo::exists(
            QStringLiteral("%1/r.dat.tile-%2-of-%3").arg(tiled).arg(i).arg(count)));
        // A tile leaves only its own part file; r.dat must not appear before the merge, not even
        // after the last tile.
        QVERIFY(!QFileInfo::exists(tiled + "/r.dat"));
    }
    // The merge takes the same options again, because it refuses tiles that were computed with
    // others, as mergeRefused() shows.
    const Run merged = jobs::runIn(tiled, options + QStringList{"--out", "r.dat", "--merge"});
    QVERIFY2(merged.status == 0, qPrintable(merged.err));
    // The same messages, but for what the tiles said of reading and aligning the maps.
    QString said = one.err;
    said.remove(QRegularExpression("zela-batch: --stack: [^\n]*\n"));
    said.remove(QRegularExpression("Aligned maps: [^\n]*\n"));
    QCOMPARE(merged.err, said);
    // Only the row with maps from coords/ gets here. Its first pixel must stand at 100, 0 in the
    // result, so the equality below cannot hold merely because both runs ignored the coordinates.
    if (options.join(' ').contains("=coords/"))
        QVERIFY(expected.value("r.dat").contains("\n        100          0 "));
    // Part files such as r.dat.tile-2-of-3 have no counterpart in the single run and are left out
    // of the comparison.
    const QMap<QString, QByteArray> got =
        jobs::filesUnder(tiled, {QStringLiteral("-of-%1").arg(count)});
    QCOMPARE(got.keys(), expected.keys());
    for (const QString& name : expected.keys())
        QVERIFY2(got.value(name) == expected.value(name), qPrintable(name));
    // The target and LCF lines too (the shifts are the tiles' to print).
    const QStringList shifts = one.out.split('\n').filter(QRegularExpression("^(Result|LCF)"));
    QCOMPARE(merged.out.split('\n').filter(QRegularExpression("^(Result|LCF)")), shifts);
}

// The column prepare tells mergeRefused() what to do to the tiles before the run under test:
// "none" makes no tiles, an empty text leaves three good ones, and the other texts spoil or add
// one, with a number where a certain tile is meant.
void TestBatchJobs::mergeRefused_data()
{
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<QString>("prepare");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::newRow("no tiles") << QStringList{"--merge"} << "none" << 2 << "--merge: no tiles '";
    QTest::newRow("a tile missing")
        << QStringList{"--merge"} << "drop 2" << 2 << "--merge: tile 2 of 3 is missing";
    // A tile 1 of 2 is added beside the three of 3, so the folder holds parts of two different
    // splits.
    QTest::newRow("tiles of two counts")
        << QStringList{"--merge"} << "other count" << 2 << "tiles of '";
    // Here the tiles disagree among themselves, as the second is computed with another edge. In
    // the next row they agree and it is the merge command that differs.
    QTest::newRow("a tile of other options")
        << QStringList{"--merge"} << "other options" << 2 << "does not continue tile 1";
    QTest::newRow("the first of other options")
        << QStringList{"--merge", "--edge", "8351"} << "" << 2 << "was computed with other options";
    QTest::newRow("a tile cut short")
        << QStringList{"--merge"} << "cut 3" << 2 << "is cut short or damaged";
    QTest::newRow("no tile") << QStringList{"--merge"} << "garbage 1" << 2
                             << "is no tile of this program";
    QTest::newRow("tile 0") << QStringList{"--tile", "0/3"} << "" << 2
                            << "--tile: '0/3' is not I/N";
    QTest::newRow("tile beyond") << QStringList{"--tile", "4/3"} << "" << 2
                                 << "--tile: '4/3' is not I/N";
    QTest::newRow("tile no number") << QStringList{"--tile", "a/b"} << "" << 2 << "is not I/N";
    QTest::newRow("tile and merge")
        << QStringList{"--tile", "1/3", "--merge"} << "" << 2 << "exclude each other";
    QTest::newRow("region of a tile") << QStringList{"--tile", "1/3", "--roi", "0,0,2,2"} << "" << 2
                                      << "--roi needs the whole map";
    QTest::newRow("region merged")
        << QStringList{"--merge", "--roi", "0,0,2,2"} << "" << 2 << "--roi needs the whole map";
    QTest::newRow("shifts of a tile")
        << QStringList{"--tile", "1/3", "--align", "--shifts-out", "s.csv"} << "" << 2
        << "--shifts-out with --tile";
    // The map of this stack has 13 rows and a tile needs at least one, so 14 is the first count
    // that is too large.
    QTest::newRow("more tiles than rows")
        << QStringList{"--tile", "1/14"} << "" << 2 << "--tile 1/14: the map has only 13 rows";
    // Needs no preparation of its own: mergeRefused() has already made tile 1 of 3, and running it
    // again without --force must not replace it.
    QTest::newRow("a tile there") << QStringList{"--tile", "1/3"} << "" << 2
                                  << "r.dat.tile-1-of-3' exists; --force replaces it";
}

void TestBatchJobs::mergeRefused()
{
    QFETCH(QStringList, extra);
    QFETCH(QString, prepare);
    QFETCH(int, status);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(!jobs::writeStack(dir.path(), 0).isEmpty());
    const QStringList options = jobs::stackOptions("stack0.tif") + QStringList{"--out", "r.dat"};
    // Returns only the exit status, which is enough for the preparation; the extra options stand
    // before --tile.
    const auto tile = [&](int i, int n, const QStringList& more = {}) {
        return jobs::runIn(dir.path(),
                           options + more +
                               QStringList{"--tile", QStringLiteral("%1/%2").arg(i).arg(n)})
            .status;
    };
    // Rows that test only the command line get the three tiles too, so their refusal cannot be due
    // to tiles being absent.
    if (prepare != "none") {
        for (int i = 1; i <= 3; ++i)
            QCOMPARE(tile(i, 3), 0);
    }
    // "drop 2" gives part "drop" and tile 2. In "other count" the second word is no number, so
    // which becomes 0 and file names no tile; those two cases compare the whole text and do not
    // use file.
    const QString part = prepare.section(' ', 0, 0);
    const int which = prepare.section(' ', 1, 1).toInt();
    const QString file = QStringLiteral("%1/r.dat.tile-%2-of-3").arg(dir.path()).arg(which);
    if (part == "drop")
        QVERIFY(QFile::remove(file));
    if (prepare == "other count")
        QCOMPARE(tile(1, 2), 0);
    // --force is needed because tile 2 of 3 has just been written with the common options.
    if (prepare == "other options")
        QCOMPARE(tile(2, 3, {"--force", "--edge", "8351"}), 0);
    if (part == "cut")
        QVERIFY(fixture::truncate(file, 0.5));
    // Replaces the tile by bytes that do not start like one, under a name the merge still finds.
    if (part == "garbage")
        QVERIFY(writeFile(file, QByteArray(300, 'x')));
    const Run r = jobs::runIn(dir.path(), options + extra);
    QCOMPARE(r.status, status);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    // Whatever the reason for the refusal, no result may be left behind that could be taken for a
    // complete one.
    QVERIFY(!QFileInfo::exists(dir.filePath("r.dat")));
}

// Runs the slots under a QCoreApplication, so no display is needed. The .moc file has to be
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestBatchJobs)
#include "tst_batchjobs.moc"
