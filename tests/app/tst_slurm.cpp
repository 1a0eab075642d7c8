// zela-batch's Slurm scripts on a real one-node Slurm cluster of the test's own (munged,
// slurmctld and slurmd started in a temporary folder by slurm_cluster.sh): an array of eight
// stacks from a manifest and a map in three tiles with its merge, every output compared byte for
// byte with a run on this machine. Skipped, with the reason, where the daemons cannot start.
#include "tests/app/batchprocess.h"
#include "tests/app/jobfixtures.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const int Stacks = 8;
const int Tiles = 3;

// The jobs' inputs in dir: the stacks and the manifest of their jobs.
bool prepare(const QString& dir)
{
    QByteArray manifest("# eight small stacks\n");
    for (int k = 0; k < Stacks; ++k) {
        if (jobs::writeStack(QDir(dir).filePath("stacks"), k).isEmpty())
            return false;
        manifest +=
            jobs::manifestLine(QStringLiteral("out/s%1").arg(k),
                               jobs::stackOptions(QStringLiteral("stacks/stack%1.tif").arg(k)) +
                                   QStringList{"--png", QStringLiteral("out/s%1").arg(k)});
    }
    return QDir().mkpath(QDir(dir).filePath("tiled")) &&
           fixture::writeText(QDir(dir).filePath("m.tsv"), manifest);
}

// The large map's options: stack 3 with every kind of image.
QStringList tiledOptions()
{
    return jobs::stackOptions("stacks/stack3.tif") +
           QStringList{"--tiff", "tiled/r", "--png", "tiled/r", "--h5", "tiled/r.h5"};
}

// Processes whose command line names path: the daemons of the cluster in that folder.
QStringList processesNaming(const QString& path)
{
    QStringList found;
    const QStringList pids = QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : pids) {
        QFile f(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (pid.toInt() > 0 && f.open(QIODevice::ReadOnly)) {
            const QByteArray line = f.readAll().replace('\0', ' ');
            if (line.contains(QFile::encodeName(path)))
                found << pid + ": " + QString::fromLocal8Bit(line);
        }
    }
    return found;
}

// Two ports of this machine that nothing listens on now, as the system hands them out.
QString freePorts()
{
    QStringList ports;
    int sockets[2] = {-1, -1};
    for (int& s : sockets) {
        s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof(a);
        if (s >= 0 && ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0 &&
            ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &size) == 0)
            ports << QString::number(ntohs(a.sin_port));
    }
    for (int s : sockets) {
        if (s >= 0)
            ::close(s);
    }
    return ports.size() == 2 ? ports.join(' ') : QString();
}

} // namespace

class TestSlurm : public QObject
{
    Q_OBJECT

private slots:
    void arrayAndTilesOnACluster();
};

void TestSlurm::arrayAndTilesOnACluster()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString cluster = tmp.filePath("cluster");
    const QString work = tmp.filePath("work");
    QVERIFY(QDir().mkpath(cluster) && QDir().mkpath(QDir(work).filePath("logs")));
    QVERIFY(prepare(work));

    // Submitted as a user would, then waited for (bounded) until the queue is empty.
    const QString scripts = QStringLiteral(ZELV_SOURCE_DIR "/scripts/slurm");
    const QString submit = tmp.filePath("submit.sh");
    QVERIFY(fixture::writeText(
        submit,
        QStringLiteral(
            "set -eu\n"
            "cd '%1'\n"
            "logs='--output=%1/logs/%x-%j.out'\n"
            "sbatch --parsable --array=%3 --cpus-per-task=1 \"$logs\" "
            "'%2/zela-array.sbatch' m.tsv\n"
            "ZELA_SBATCH=\"--cpus-per-task=1 $logs\" '%2/zela-tiles.sh' %4 tiled/r.dat \"$@\"\n"
            "for _ in $(seq 1200); do\n"
            "    [ -z \"$(squeue -h -o %i)\" ] && exit 0\n"
            "    sleep 0.1\n"
            "done\n"
            "echo 'jobs still queued after 120 s' >&2; squeue >&2; exit 1\n")
            // Three array tasks at a time; one pass, so that no value is read as a
            // placeholder.
            .arg(work, scripts, QStringLiteral("1-%1%3").arg(Stacks), QString::number(Tiles))
            .toUtf8()));

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ZELA_BATCH", QStringLiteral(ZELV_BATCH_PATH));
    env.insert("ZELV_SLURM_SECONDS", "180");
    env.insert("ZELV_SLURM_PORTS", freePorts());
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    QStringList command{"bash", QStringLiteral(ZELV_TEST_DIR "/slurm_cluster.sh"), cluster, "bash",
                        submit};
    command += tiledOptions();
    // The cluster's shell ends with this test, and its daemons with it.
    const QString setpriv = QStandardPaths::findExecutable("setpriv");
    if (!setpriv.isEmpty())
        command = QStringList{"--pdeathsig", "TERM", "--"} + command;
    p.start(setpriv.isEmpty() ? command.takeFirst() : setpriv, command);
    const bool ended = p.waitForFinished(240000);
    if (!ended) {
        p.terminate();
        if (!p.waitForFinished(20000))
            p.kill();
        p.waitForFinished(5000);
    }
    const QString said = QString::fromLocal8Bit(p.readAll());
    QVERIFY2(processesNaming(cluster).isEmpty(), qPrintable(processesNaming(cluster).join('\n')));
    QVERIFY2(ended, qPrintable(said));
    if (p.exitCode() == 77)
        QSKIP(qPrintable(said.section("SKIP: ", 1).trimmed()));
    QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, qPrintable(said));

    QCOMPARE(jobs::filesUnder(QDir(work).filePath("out")).size(), Stacks * 8); // and the logs
    const QStringList leftOut{".log.json", QStringLiteral("-of-%1").arg(Tiles)};
    QCOMPARE(jobs::filesUnder(QDir(work).filePath("tiled"), leftOut).size(), 12);
    for (int k = 0; k < Stacks; ++k) {
        QFile log(QStringLiteral("%1/out/s%2.log.json").arg(work).arg(k));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QJsonObject o = QJsonDocument::fromJson(log.readAll()).object();
        QCOMPARE(o.value("exit_status").toInt(-1), 0);
        // --cpus-per-task reached the job as its thread count.
        const QStringList args = o.value("arguments").toVariant().toStringList();
        QCOMPARE(args.mid(args.indexOf("--threads"), 2), (QStringList{"--threads", "1"}));
    }

    // The same on this machine, in the same folder (the HDF5 file names its inputs by their
    // paths): the manifest, and the large map in one run.
    QMap<QString, QMap<QString, QByteArray>> there;
    for (const char* folder : {"out", "tiled"}) {
        const QString d = QDir(work).filePath(folder);
        there[folder] = jobs::filesUnder(d, leftOut);
        QVERIFY(QDir(d).removeRecursively() && QDir().mkpath(d));
    }
    QCOMPARE(jobs::runIn(work, {"--jobs", "m.tsv", "--parallel", "4"}).status, 0);
    QCOMPARE(jobs::runIn(work, tiledOptions() + QStringList{"--out", "tiled/r.dat"}).status, 0);
    for (const char* folder : {"out", "tiled"}) {
        const QMap<QString, QByteArray> here =
            jobs::filesUnder(QDir(work).filePath(folder), leftOut);
        QVERIFY2(there[folder].keys() == here.keys(),
                 qPrintable(there[folder].keys().join(' ') + "\n" + said));
        for (const QString& name : here.keys())
            QVERIFY2(there[folder].value(name) == here.value(name), qPrintable(name));
    }
}

QTEST_GUILESS_MAIN(TestSlurm)
#include "tst_slurm.moc"
