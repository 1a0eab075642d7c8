/*
 * Turns a manifest into child processes of this same executable and keeps a JSON log for each.
 * run() parses the options, reads the manifest and loops: prepare() builds a job's command line
 * and key, done() compares the key with the last log, start() spawns the process, and finish()
 * writes the new log once wait4() has reported the end. A Run carries the state from step to step.
 * The log links one invocation to the next: prepare() takes old hashes from it and done() decides
 * by it.
 */
#include "app/jobrunner.h"

#include "app/batchrun.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QTextStream>
#include <QThread>

#include <map>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

const int MaxParallel = 1024;

qint64 modifiedNs(const QString& path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// A log that is missing, unreadable or not valid JSON gives an empty object, so callers see absent
// values and their defaults instead of an error.
QJsonObject readLog(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

QJsonArray lines(const QString& file)
{
    QFile f(file);
    QJsonArray list;
    if (!f.open(QIODevice::ReadOnly))
        return list;
    const QString text = QString::fromUtf8(f.readAll());
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        list.append(line);
    return list;
}

QString iso(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs);
}

double seconds(const timeval& t)
{
    return double(t.tv_sec) + double(t.tv_usec) / 1e6;
}

} // namespace

bool JobRunner::wanted(const QByteArrayList& args)
{
    for (int i = 1; i < args.size(); ++i) {
        if (args.at(i) == "--jobs" || args.at(i).startsWith("--jobs="))
            return true;
    }
    return false;
}

QString JobRunner::logPath(const QByteArray& prefix)
{
    return QFile::decodeName(prefix) + QStringLiteral(".log.json");
}

QByteArray JobRunner::fileHash(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&f))
        return {};
    return hash.result().toHex();
}

bool JobRunner::parse(const QByteArrayList& args, Settings& s, QString& error)
{
    // Latin-1 maps each byte to one character and back, so file names that are not valid UTF-8
    // pass through the QString parser unchanged; toLatin1() below restores the bytes.
    QStringList latin1;
    for (const QByteArray& arg : args)
        latin1.append(QString::fromLatin1(arg));
    QCommandLineParser parser;
    // Without this mode -jobs would be read as the flag -j followed by the letters o, b and s.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const char* name : {"jobs", "task", "parallel", "threads"})
        parser.addOption(
            QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("value")));
    for (const char* flag : {"redo", "e", "j"})
        parser.addOption(QCommandLineOption(QString::fromLatin1(flag)));
    if (!parser.parse(latin1)) {
        error = QStringLiteral("%1 (with --jobs only --task, --parallel, --threads, --redo, "
                               "-e and -j)")
                    .arg(parser.errorText());
        return false;
    }
    if (!parser.positionalArguments().isEmpty()) {
        error =
            QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first());
        return false;
    }
    s.manifest = QFile::decodeName(parser.value(QStringLiteral("jobs")).toLatin1());
    // The lower limits matter later: prepare() divides by parallel, and task 0 stands for every
    // job, so an explicit --task 0 is refused. Options not given keep their defaults from
    // Settings.
    const struct
    {
        const char* name;
        int* field;
        int min;
        int max;
    } numbers[] = {{"task", &s.task, 1, INT_MAX},
                   {"parallel", &s.parallel, 1, MaxParallel},
                   {"threads", &s.threads, 0, BatchRun::MaxThreads}};
    for (const auto& n : numbers) {
        const QString name = QString::fromLatin1(n.name);
        if (!parser.isSet(name))
            continue;
        bool ok = false;
        *n.field = parser.value(name).trimmed().toInt(&ok);
        // toInt() gives 0 for text that is no number, which the range of --threads would accept,
        // hence the test of ok as well.
        if (!ok || *n.field < n.min || *n.field > n.max) {
            error = QStringLiteral("--%1: '%2' is not a number from %3 to %4")
                        .arg(name, parser.value(name))
                        .arg(n.min)
                        .arg(n.max);
            return false;
        }
    }
    s.redo = parser.isSet(QStringLiteral("redo"));
    for (const QString& name : parser.optionNames()) {
        if (name == QLatin1String("e") || name == QLatin1String("j"))
            s.language.append("-" + name.toLatin1());
    }
    return true;
}

// Parses the job's options in this process too, to learn which files it reads and writes, then
// hashes the inputs into the key. A parse failure is kept in parseError and stops nothing here:
// done() then refuses to skip the job, and what its own process prints goes to the log.
JobRunner::Run JobRunner::prepare(const JobManifest::Job& job, int task, const Settings& s,
                                  const QString& program)
{
    Run r;
    r.job = job;
    r.task = task;
    r.args << QFile::encodeName(program) << job.args << "--out" << job.prefix + ".dat";
    // 16 cores and --parallel 3 give 5 threads a job; 4 cores and --parallel 8 give 0, raised to
    // 1. An explicit --threads, 0 included, is passed on as it is.
    const int threads =
        s.threads >= 0 ? s.threads : std::max(1, QThread::idealThreadCount() / s.parallel);
    r.args << "--threads" << QByteArray::number(threads) << s.language;

    const QString session = job.session ? QFile::decodeName(job.args.value(1)) : QString();
    if (job.session)
        r.inputs.append(session);
    BatchRun::Options o;
    if (BatchRun::parse(r.args, o, r.parseError)) {
        for (const QString& path : BatchRun::inputFiles(o)) {
            if (!r.inputs.contains(path))
                r.inputs.append(path);
        }
        r.outputs = BatchRun::outputFiles(o);
    }

    // A file unchanged since the last run (same size and time) keeps the hash logged then.
    const QJsonObject old = readLog(logPath(job.prefix));
    QJsonObject known;
    for (const QJsonValue& v : old.value(QStringLiteral("inputs")).toArray())
        known.insert(v.toObject().value(QStringLiteral("path")).toString(), v);
    // The key covers the program version, BatchRun::jobKey() and the path and hash of each
    // existing input, in list order. A new version or an edited or moved input therefore makes the
    // job run again.
    QCryptographicHash key(QCryptographicHash::Sha256);
    key.addData(QCoreApplication::applicationVersion().toUtf8() + '\n' + BatchRun::jobKey(r.args));
    for (const QString& path : std::as_const(r.inputs)) {
        const QString absolute = QFileInfo(path).absoluteFilePath();
        if (!QFileInfo(path).isFile())
            continue; // the job says so
        const QJsonObject before = known.value(absolute).toObject();
        const qint64 size = QFileInfo(path).size();
        const qint64 time = modifiedNs(path);
        QByteArray hash;
        // The default of -1 matches no real size, so a file without a record is hashed. The time
        // is compared as text because a double is exact only up to 2^53, about 9e15, while
        // nanoseconds since 1970 are near 1.7e18.
        if (before.value(QStringLiteral("size")).toDouble(-1) == double(size) &&
            before.value(QStringLiteral("mtime_ns")).toString() == QString::number(time))
            hash = before.value(QStringLiteral("sha256")).toString().toLatin1();
        else
            hash = fileHash(path);
        r.inputHashes.insert(absolute,
                             QJsonObject{{QStringLiteral("path"), absolute},
                                         {QStringLiteral("sha256"), QString::fromLatin1(hash)},
                                         {QStringLiteral("size"), double(size)},
                                         {QStringLiteral("mtime_ns"), QString::number(time)}});
        // The zero byte and the newline mark where path and hash end, so that different lists of
        // files do not run together into the same bytes.
        key.addData(QFile::encodeName(absolute) + '\0' + hash + '\n');
    }
    r.key = key.result().toHex();
    return r;
}

bool JobRunner::done(const Run& r)
{
    if (!r.parseError.isEmpty())
        return false;
    const QJsonObject log = readLog(logPath(r.job.prefix));
    // A missing log and a job killed by a signal, whose exit_status is logged as null, both read
    // as -1 here, so the job is run again.
    if (log.value(QStringLiteral("exit_status")).toInt(-1) != 0 ||
        log.value(QStringLiteral("key")).toString().toLatin1() != r.key)
        return false;
    // Checks the files the log lists by existence and size, not by contents: an output that was
    // deleted or cut short makes the job run again.
    for (const QJsonValue& v : log.value(QStringLiteral("outputs")).toArray()) {
        const QJsonObject file = v.toObject();
        const QFileInfo info(file.value(QStringLiteral("path")).toString());
        if (!info.isFile() || double(info.size()) != file.value(QStringLiteral("size")).toDouble())
            return false;
    }
    return true;
}

bool JobRunner::start(Run& r, bool force, QString& error)
{
    // These copies give the writable, zero-terminated strings that argv wants, and must live until
    // posix_spawn() returns. --force goes in before the pointers are taken, and the null pointer
    // ends the list.
    std::vector<QByteArray> args(r.args.begin(), r.args.end());
    if (force)
        args.push_back("--force");
    std::vector<char*> argv;
    for (QByteArray& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    // What the job prints is kept in files until it ends, then logged and passed on whole, so
    // that parallel jobs do not mix their lines.
    auto temporary = [](QString& name) {
        // Opening creates a file with a unique name; with automatic removal off it outlasts this
        // object, so that the job can write to it and finish() can read it.
        QTemporaryFile f(QDir::temp().filePath(QStringLiteral("zela-batch-job-XXXXXX")));
        f.setAutoRemove(false);
        if (!f.open())
            return false;
        name = f.fileName();
        return true;
    };
    if (!temporary(r.stdoutFile) || !temporary(r.stderrFile)) {
        error =
            QStringLiteral("no temporary file for the job's output in %1").arg(QDir::tempPath());
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    const QByteArray outName = QFile::encodeName(r.stdoutFile);
    const QByteArray errName = QFile::encodeName(r.stderrFile);
    posix_spawn_file_actions_addopen(&actions, 1, outName.constData(), O_WRONLY | O_TRUNC, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errName.constData(), O_WRONLY | O_TRUNC, 0);
    pid_t pid = -1;
    r.startedMs = QDateTime::currentMSecsSinceEpoch();
    // posix_spawn() returns the error number instead of setting errno, and takes argv[0] as a path
    // without searching PATH.
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        error = QStringLiteral("cannot start %1: %2")
                    .arg(QFile::decodeName(args.front()), QString::fromLocal8Bit(strerror(failed)));
        QFile::remove(r.stdoutFile);
        QFile::remove(r.stderrFile);
        return false;
    }
    r.pid = pid;
    return true;
}

QString JobRunner::finish(Run& r, int waitStatus, const rusage& ru, QTextStream& out,
                          QTextStream& err, int& exitStatus)
{
    const qint64 endMs = QDateTime::currentMSecsSinceEpoch();
    const bool exited = WIFEXITED(waitStatus);
    // After a signal there is no exit status to take, so run() gets Rejected instead.
    exitStatus = exited ? WEXITSTATUS(waitStatus) : BatchRun::Rejected;

    // Both files have to be read before they are removed; from here on the text lives in the
    // arrays, for the log and for passing on.
    const QJsonArray printed = lines(r.stdoutFile);
    QJsonArray messages = lines(r.stderrFile);
    QFile::remove(r.stdoutFile);
    QFile::remove(r.stderrFile);

    QJsonArray outputs;
    // Lists the outputs that exist now. done() later asks for just these, so a file the job did
    // not write does not force another run.
    for (const QString& path : std::as_const(r.outputs)) {
        const QFileInfo info(path);
        if (info.isFile())
            outputs.append(QJsonObject{{QStringLiteral("path"), info.absoluteFilePath()},
                                       {QStringLiteral("size"), double(info.size())}});
    }
    QJsonArray inputs;
    for (const QJsonValue& v : std::as_const(r.inputHashes))
        inputs.append(v);
    QJsonArray args;
    for (int i = 1; i < r.args.size(); ++i)
        args.append(QFile::decodeName(r.args.at(i)));

    // prepare() and done() read key, exit_status, inputs and outputs back by these names, so both
    // sides must change together. The input hashes date from before the start: if an input changes
    // while the job runs, its logged size or time no longer fits and the next run hashes it
    // afresh.
    QJsonObject log{
        {QStringLiteral("program"),
         QStringLiteral("zela-batch %1").arg(QCoreApplication::applicationVersion())},
        {QStringLiteral("line"), r.job.line},
        {QStringLiteral("task"), r.task},
        {QStringLiteral("prefix"), QFile::decodeName(r.job.prefix)},
        {QStringLiteral("arguments"), args},
        {QStringLiteral("key"), QString::fromLatin1(r.key)},
        {QStringLiteral("exit_status"), exited ? QJsonValue(exitStatus) : QJsonValue()},
        {QStringLiteral("started"), iso(r.startedMs)},
        {QStringLiteral("finished"), iso(endMs)},
        {QStringLiteral("wall_seconds"), double(endMs - r.startedMs) / 1000.0},
        {QStringLiteral("user_seconds"), seconds(ru.ru_utime)},
        {QStringLiteral("system_seconds"), seconds(ru.ru_stime)},
        // ru_maxrss is in KiB on Linux.
        {QStringLiteral("peak_memory_bytes"), double(ru.ru_maxrss) * 1024.0},
        {QStringLiteral("output"), printed},
        {QStringLiteral("messages"), messages},
        {QStringLiteral("inputs"), inputs},
        {QStringLiteral("outputs"), outputs},
    };
    if (!exited)
        log.insert(QStringLiteral("signal"), WTERMSIG(waitStatus));

    for (const QJsonValue& v : printed)
        out << v.toString() << '\n';
    out.flush();
    for (const QJsonValue& v : std::as_const(messages))
        err << v.toString() << '\n';

    QString how =
        exitStatus == 0
            ? QStringLiteral("done in %1 s").arg(double(endMs - r.startedMs) / 1000.0, 0, 'f', 2)
        : exited ? QStringLiteral("failed (exit status %1)").arg(exitStatus)
                 : QStringLiteral("killed by signal %1").arg(WTERMSIG(waitStatus));
    // QSaveFile replaces the log only at commit(), so a failed write leaves an older one whole. A
    // success that could not be logged becomes Rejected, since the next run would have no record
    // of it.
    QSaveFile f(logPath(r.job.prefix));
    if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(log).toJson()) < 0 || !f.commit()) {
        how += QStringLiteral("; its log %1 could not be written").arg(f.fileName());
        if (exitStatus == 0)
            exitStatus = BatchRun::Rejected;
    }
    return how;
}

int JobRunner::run(const QByteArrayList& args, QTextStream& out, QTextStream& err)
{
    Settings s;
    QString error;
    JobManifest manifest;
    if (!parse(args, s, error) || !manifest.read(s.manifest, error)) {
        err << "zela-batch: " << error << Qt::endl;
        return BatchRun::UsageError;
    }
    if (s.task > manifest.jobs.size()) {
        err << "zela-batch: --task " << s.task << ": " << s.manifest << " has "
            << manifest.jobs.size() << " jobs" << Qt::endl;
        return BatchRun::UsageError;
    }
    const QString program = QCoreApplication::applicationFilePath();
    // Task numbers count the jobs from 1, not the file's lines: task 3 is jobs.at(2).
    std::vector<int> tasks;
    for (int t = 1; t <= manifest.jobs.size(); ++t) {
        if (s.task == 0 || t == s.task)
            tasks.push_back(t);
    }

    int doneCount = 0;
    int skipped = 0;
    int failed = 0;
    // Status of the job handled last; with --task that is the one job, so it becomes the program's
    // result.
    int lastStatus = 0;
    auto say = [&](const Run& r, const QString& how) {
        err << "zela-batch: job " << r.task << " (" << QFile::decodeName(r.job.prefix)
            << "): " << how << Qt::endl;
    };
    std::map<qint64, Run> running;
    std::size_t next = 0;
    while (next < tasks.size() || !running.empty()) {
        // Fills the free places; a job that is skipped or fails to start takes none. Jobs are
        // prepared when their turn comes: with --parallel 1 a job can read what an earlier line
        // wrote, with more nothing orders them that way.
        while (next < tasks.size() && int(running.size()) < s.parallel) {
            const int t = tasks[next++];
            const JobManifest::Job& job = manifest.jobs.at(t - 1);
            Run r = prepare(job, t, s, program);
            if (!s.redo && done(r)) {
                say(r, QStringLiteral("done before with the same inputs and options, skipped"));
                ++skipped;
                lastStatus = 0;
                continue;
            }
            const QFileInfo prefix(QFile::decodeName(job.prefix));
            QDir().mkpath(prefix.absolutePath());
            // A job run before is this runner's own: its outputs are replaced.
            const bool force = s.redo || QFileInfo::exists(logPath(job.prefix));
            if (!start(r, force, error)) {
                say(r, error);
                ++failed;
                lastStatus = BatchRun::Rejected;
                continue;
            }
            running.emplace(r.pid, std::move(r));
        }
        // The last jobs were skipped or failed to start, so there is no child to wait for.
        if (running.empty())
            continue;
        int waitStatus = 0;
        rusage ru{};
        // Waits for whichever child ends first; wait4() rather than waitpid() because it also
        // reports that child's own times and peak memory.
        const pid_t pid = ::wait4(-1, &waitStatus, 0, &ru);
        if (pid < 0) {
            if (errno == EINTR)
                continue;
            err << "zela-batch: waiting for the jobs: " << strerror(errno) << Qt::endl;
            return BatchRun::Rejected;
        }
        const auto it = running.find(pid);
        if (it == running.end())
            continue;
        Run r = std::move(it->second);
        running.erase(it);
        const QString how = finish(r, waitStatus, ru, out, err, lastStatus);
        say(r, how);
        if (lastStatus == 0)
            ++doneCount;
        else
            ++failed;
    }
    if (s.task != 0)
        return lastStatus;
    err << "zela-batch: " << tasks.size() << " jobs: " << doneCount << " done, " << skipped
        << " skipped, " << failed << " failed" << Qt::endl;
    return failed == 0 ? BatchRun::Success : BatchRun::Rejected;
}
