// A large zela-batch job starts the program once more with glibc's huge pages: what it reads,
// says and writes is the same as in a job that starts once.
#include "tests/app/batchprocess.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QString fixture(const char* name)
{
    return QStringLiteral(ZELV_TEST_DIR "/fixtures/batch/") + QString::fromLatin1(name);
}

// The references and the five maps of the fixtures, energies from the maps' headers.
QStringList job()
{
    QStringList args = {"-e", "--ref", "2=" + fixture("ref-v2.dat"), "--ref",
                        "3=" + fixture("ref-v3.dat")};
    for (const char* m : {"map1-8330eV.dat", "map2-8342eV.dat", "map3-8348eV.dat",
                          "map4-8354eV.dat", "map5-8400eV.dat"})
        args << "--point"
             << "=" + fixture(m);
    return args;
}

// A file of size bytes that takes no room (a hole).
bool sparse(const QString& path, qint64 size)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.resize(size);
}

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestBatchRestart : public QObject
{
    Q_OBJECT

private slots:
    void sameAsOneStart_data();
    void sameAsOneStart();
};

void TestBatchRestart::sameAsOneStart_data()
{
    QTest::addColumn<QString>("tunables");
    // Files named on the command line of 300 MiB: the job counts as large. A tunable for huge
    // pages of the user's own means one start; any other is kept beside the program's.
    QTest::newRow("no tunables") << QString();
    QTest::newRow("another tunable") << QStringLiteral("glibc.malloc.trim_threshold=1073741824");
}

void TestBatchRestart::sameAsOneStart()
{
    QFETCH(QString, tunables);
#ifndef Q_OS_LINUX
    QSKIP("huge pages are asked for on Linux only");
#endif
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QList<Run> runs;
    QList<QByteArray> results;
    for (const QString& own : {tunables, QStringLiteral("glibc.malloc.hugetlb=0")}) {
        const QString out = dir.filePath(QStringLiteral("res%1.dat").arg(runs.size()));
        // An old result of 300 MiB that --force replaces: named, so it counts.
        QVERIFY(sparse(out, qint64(300) << 20));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("GLIBC_TUNABLES"));
        if (!own.isEmpty())
            env.insert(QStringLiteral("GLIBC_TUNABLES"), own);
        runs << runBatch(job() + QStringList{"--force", "--out", out}, env);
        results << contents(out);
    }
    QCOMPARE(runs[0].status, 0);
    QCOMPARE(runs[1].status, 0);
    QCOMPARE(runs[0].out, runs[1].out);
    QCOMPARE(QString(runs[0].err).replace("res0.dat", "res.dat"),
             QString(runs[1].err).replace("res1.dat", "res.dat"));
    QVERIFY(results[0].startsWith("# zelv result map V1.0\n"));
    QVERIFY(results[0] == results[1]);
}

QTEST_GUILESS_MAIN(TestBatchRestart)
#include "tst_batchrestart.moc"
