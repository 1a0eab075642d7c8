#include "calc/outputfiles.h"

#include "calc/workpool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <limits>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstdio>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// Links deeper than this are a loop; the open of the file then fails.
const int MaxLinkDepth = 40;
// Names of temporary and set-aside files tried before giving up.
const int MaxNameTries = 100;

// The file path leads to: links followed, so that a link to a result is replaced by a result
// and stays a link.
QString targetOf(const QString& path)
{
    QString p = QFileInfo(path).absoluteFilePath();
    for (int depth = 0; depth < MaxLinkDepth; ++depth) {
        const QFileInfo info(p);
        if (!info.isSymbolicLink())
            return p;
        p = info.symLinkTarget();
    }
    return p;
}

// A name or a link there, dangling or not.
bool taken(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymbolicLink();
}

// A free name beside target: <name>.<8 hex digits>.<ending>.
QString besideName(const QString& target, const char* ending)
{
    const QFileInfo info(target);
    return info.dir().filePath(
        QStringLiteral("%1.%2.%3")
            .arg(info.fileName())
            .arg(qulonglong(QRandomGenerator::global()->generate()), 8, 16, QLatin1Char('0'))
            .arg(QLatin1String(ending)));
}

// A temporary name beside target that says whose it is: <name>.<process id>-<8 hex digits>.tmp,
// so that the next run can tell the temporaries of a run that was killed.
QString temporaryName(const QString& target)
{
    const QFileInfo info(target);
    return info.dir().filePath(
        QStringLiteral("%1.%2-%3.tmp")
            .arg(info.fileName())
            .arg(QCoreApplication::applicationPid())
            .arg(qulonglong(QRandomGenerator::global()->generate()), 8, 16, QLatin1Char('0')));
}

// Removes the temporaries of target that a run left when it was killed: those whose process
// is gone. A running process's are kept.
void removeStaleTemporaries(const QString& target)
{
#ifdef Q_OS_UNIX
    const QFileInfo info(target);
    const QString prefix = info.fileName() + QLatin1Char('.');
    static const QRegularExpression tail(QStringLiteral("^(\\d+)-[0-9a-f]{8}\\.tmp$"));
    const QDir dir = info.dir();
    for (const QString& name : dir.entryList({prefix + QStringLiteral("*.tmp")}, QDir::Files)) {
        const QRegularExpressionMatch m = tail.match(name.mid(prefix.size()));
        if (!m.hasMatch())
            continue;
        bool ok = false;
        const qint64 pid = m.captured(1).toLongLong(&ok);
        if (ok && pid > 0 && pid <= std::numeric_limits<pid_t>::max() &&
            ::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
            QFile::remove(dir.filePath(name));
    }
#else
    Q_UNUSED(target);
#endif
}

// Writes through to a file, retrying short writes, so that a failed write comes with its reason
// ("File too large", "No space left on device"): the first write that runs out of room only
// comes up short, the next one says why.
class WholeWrites : public QIODevice
{
public:
    explicit WholeWrites(QFile& file)
        : file(file)
    {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }

    QString failure; // empty while every write went through

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override
    {
        if (!failure.isEmpty())
            return -1;
        for (qint64 done = 0; done < length;) {
            const qint64 n = file.write(data + done, length - done);
            if (n <= 0) {
                failure = file.errorString();
                setErrorString(failure);
                return -1;
            }
            done += n;
        }
        return length;
    }

private:
    QFile& file;
};

enum class Placed { Done, Exists, Failed };

// Renames from to to, failing when to exists: nothing is ever replaced, so a file that appears
// while the set is written is kept, and a run sees the name taken as an error.
Placed placeNew(const QString& from, const QString& to, QString& error)
{
#ifdef Q_OS_UNIX
    const QByteArray f = QFile::encodeName(from);
    const QByteArray t = QFile::encodeName(to);
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, f.constData(), AT_FDCWD, t.constData(), RENAME_NOREPLACE) == 0)
        return Placed::Done;
    // Some file systems (several network ones) know no RENAME_NOREPLACE.
    if (errno != EINVAL && errno != ENOSYS) {
        error = qt_error_string(errno);
        return errno == EEXIST ? Placed::Exists : Placed::Failed;
    }
#endif
    // A hard link fails on a taken name; the temporary name then goes.
    if (::link(f.constData(), t.constData()) == 0) {
        ::unlink(f.constData());
        return Placed::Done;
    }
    if (errno != EPERM && errno != EOPNOTSUPP) {
        error = qt_error_string(errno);
        return errno == EEXIST ? Placed::Exists : Placed::Failed;
    }
    // No hard links either (FAT): the name is claimed by an exclusive create, and the rename
    // replaces only that claim.
    const int fd = ::open(t.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = qt_error_string(errno);
        return errno == EEXIST ? Placed::Exists : Placed::Failed;
    }
    ::close(fd);
    if (::rename(f.constData(), t.constData()) == 0)
        return Placed::Done;
    error = qt_error_string(errno);
    ::unlink(t.constData());
    return Placed::Failed;
#else
    // QFile::rename refuses a taken name (on Windows MoveFileEx without replacing).
    if (taken(to))
        return Placed::Exists;
    QFile file(from);
    if (file.rename(to))
        return Placed::Done;
    error = file.errorString();
    return Placed::Failed;
#endif
}

// Claims a free temporary name beside target by an exclusive create (with the usual
// permissions, 0666 less the umask) and leaves file open on it.
bool claimTemporary(const QString& target, const QString& shown, QFile& file,
                    QStringList& messages)
{
    for (int i = 0; i < MaxNameTries && !file.isOpen(); ++i) {
        file.setFileName(temporaryName(target));
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered) &&
            !taken(file.fileName()))
            break;
    }
    if (!file.isOpen())
        messages << QCoreApplication::translate("FourPs", "Can't open the file [%1]").arg(shown);
    return file.isOpen();
}

// Makes the temporary file of target through make; its name goes to temp.
bool makeTemporary(const QString& target, const QString& shown, const OutputFiles::Maker& make,
                   QString& temp, QStringList& messages)
{
    QFile file;
    if (!claimTemporary(target, shown, file, messages))
        return false;
    temp = file.fileName();
    file.close();
    QString error;
    bool ok = make(temp, error);
#ifdef Q_OS_UNIX
    // On the disk before it replaces anything, as the text files are.
    if (ok) {
        const int fd = ::open(QFile::encodeName(temp).constData(), O_RDONLY | O_CLOEXEC);
        ok = fd >= 0 && ::fsync(fd) == 0;
        if (!ok)
            error = qt_error_string(errno);
        if (fd >= 0)
            ::close(fd);
    }
#endif
    if (!ok) {
        messages << OutputFiles::tr("Can't write the file [%1]: %2").arg(shown, error);
        QFile::remove(temp);
        temp.clear();
    }
    return ok;
}

// Writes the temporary file of target through write; its name goes to temp.
bool writeTemporary(const QString& target, const QString& shown, const OutputFiles::Writer& write,
                    QString& temp, QStringList& messages)
{
    QFile file;
    if (!claimTemporary(target, shown, file, messages))
        return false;
    temp = file.fileName();
    WholeWrites sink(file);
    write(sink);
    QString error = sink.failure;
    bool ok = error.isEmpty();
#ifdef Q_OS_UNIX
    // On the disk before it replaces anything, as QSaveFile does.
    if (ok && ::fsync(file.handle()) != 0) {
        ok = false;
        error = qt_error_string(errno);
    }
#endif
    file.close();
    if (ok && file.error() != QFileDevice::NoError) {
        ok = false;
        error = file.errorString();
    }
    if (!ok) {
        messages << OutputFiles::tr("Can't write the file [%1]: %2").arg(shown, error);
        QFile::remove(temp);
        temp.clear();
    }
    return ok;
}

QString lockPath(const QString& target)
{
    return target + QStringLiteral(".lock");
}

} // namespace

QString OutputFiles::problem(const QString& path)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return tr("%1 exists and is not a regular file; nothing was written.").arg(path);
    return QString();
}

void OutputFiles::add(const QString& path, Writer write)
{
    files.push_back({path, std::move(write), {}});
}

void OutputFiles::addMade(const QString& path, Maker make, Making making)
{
    files.push_back({path, {}, std::move(make), making});
}

QStringList OutputFiles::paths() const
{
    QStringList list;
    for (const File& f : files)
        list.append(f.path);
    return list;
}

bool OutputFiles::save(Mode mode, QStringList& messages, int threads) const
{
    const std::size_t n = files.size();
    if (n == 0)
        return true;
    std::vector<QString> targets;
    for (const File& f : files)
        targets.push_back(targetOf(f.path));

    // What is wrong now needs no writing to tell; checked again under the lock.
    auto refused = [&]() {
        for (std::size_t i = 0; i < n; ++i) {
            const QString p = problem(files[i].path);
            if (!p.isEmpty()) {
                messages << p;
                return true;
            }
            if (mode == CreateNew && (taken(files[i].path) || taken(targets[i]))) {
                messages << tr("%1 exists already; nothing was written.").arg(files[i].path);
                return true;
            }
        }
        return false;
    };
    if (refused())
        return false;
    for (const QString& target : targets)
        removeStaleTemporaries(target);

    std::vector<QString> temps(n);
    auto removeTemps = [&]() {
        for (QString& t : temps) {
            if (!t.isEmpty())
                QFile::remove(t);
            t.clear();
        }
    };
    // Each file on a thread of its own, those made alone first; the first file that fails in
    // the set's order says why, as when they were written in turn.
    std::vector<QStringList> said(n);
    std::vector<char> made(n, 0);
    auto makeOne = [&](std::size_t i) {
        made[i] =
            files[i].make
                ? makeTemporary(targets[i], files[i].path, files[i].make, temps[i], said[i])
                : writeTemporary(targets[i], files[i].path, files[i].write, temps[i], said[i]);
    };
    std::vector<std::size_t> alongside;
    for (std::size_t i = 0; i < n; ++i) {
        if (files[i].make && files[i].making == Alone)
            makeOne(i);
        else
            alongside.push_back(i);
    }
    WorkPool::run(int(alongside.size()), threads,
                  [&](int k) { makeOne(alongside[std::size_t(k)]); });
    for (std::size_t i = 0; i < n; ++i) {
        if (!made[i]) {
            messages << said[i];
            removeTemps();
            return false;
        }
    }

    // Another run on the same files puts its set in place before or after this one, never
    // in between.
    QLockFile lock(lockPath(targets.front()));
    if (!lock.tryLock(LockWaitMs)) {
        messages << (lock.error() == QLockFile::LockFailedError
                         ? tr("%1 is being written by another run; nothing was written.")
                         : tr("Can't create the lock file [%1]; nothing was written."))
                        .arg(lock.fileName());
        removeTemps();
        return false;
    }
    if (refused()) {
        removeTemps();
        return false;
    }

    // The old files go aside; they come back if the new ones can't all be put in place.
    std::vector<QString> aside(n);
    auto restore = [&]() {
        for (std::size_t i = 0; i < n; ++i) {
            if (aside[i].isEmpty())
                continue;
            QString error;
            if (placeNew(aside[i], targets[i], error) != Placed::Done)
                messages << tr("The previous file %1 is kept as %2.").arg(files[i].path, aside[i]);
            aside[i].clear();
        }
    };
    for (std::size_t i = 0; i < n && mode == Replace; ++i) {
        if (!taken(targets[i]))
            continue;
        QFile::setPermissions(temps[i], QFile::permissions(targets[i]));
        Placed placed = Placed::Exists;
        QString error;
        for (int k = 0; k < MaxNameTries && placed == Placed::Exists; ++k) {
            aside[i] = besideName(targets[i], "old");
            placed = placeNew(targets[i], aside[i], error);
        }
        if (placed != Placed::Done) {
            aside[i].clear();
            messages << tr("Can't replace the file [%1]: %2").arg(files[i].path, error);
            restore();
            removeTemps();
            return false;
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        QString error;
        const Placed placed = placeNew(temps[i], targets[i], error);
        if (placed == Placed::Done) {
            temps[i].clear();
            continue;
        }
        messages << (placed == Placed::Exists
                         ? tr("%1 exists already; nothing was written.").arg(files[i].path)
                         : tr("Can't replace the file [%1]: %2").arg(files[i].path, error));
        for (std::size_t j = 0; j < i; ++j)
            QFile::remove(targets[j]);
        restore();
        removeTemps();
        return false;
    }
    // Removing a large file frees its pages: the old files go at once.
    WorkPool::run(int(n), threads, [&](int i) {
        if (!aside[std::size_t(i)].isEmpty())
            QFile::remove(aside[std::size_t(i)]);
    });
    return true;
}
