#include "data/inputfile.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QStringConverter>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_LINUX
const QLatin1String FdFolder("/proc/self/fd/");

// Files opened by their bytes, kept open for the life of the process: the descriptor of each,
// and back.
struct Opened
{
    QMutex mutex;
    QHash<QByteArray, int> byBytes;
    QHash<int, QByteArray> byFd;
};

Opened& opened()
{
    static Opened o;
    return o;
}
#endif

} // namespace

QString InputFile::problem(const QString& path)
{
    const QFileInfo info(path);
    const QString shownPath = shown(path);
    if (!info.exists())
        return tr("%1: no such file").arg(shownPath);
    if (!info.isFile())
        return tr("%1: not a file").arg(shownPath);
    if (!info.isReadable())
        return tr("%1: can't be read").arg(shownPath);
    return QString();
}

bool InputFile::isBinary(const QByteArray& head)
{
    if (!head.contains('\0'))
        return false;
    const auto encoding = QStringConverter::encodingForData(head);
    return !encoding || *encoding == QStringConverter::Utf8;
}

QString InputFile::fromLocal8Bit(const QByteArray& path)
{
    const QString decoded = QFile::decodeName(path);
    if (QFile::encodeName(decoded) == path)
        return decoded;
#ifdef Q_OS_LINUX
    // A path-only descriptor: it neither reads nor blocks on a pipe, and opening
    // /proc/self/fd/<n> reaches the file again, with its own permissions checked.
    const int fd = ::open(path.constData(), O_PATH | O_CLOEXEC);
    if (fd < 0)
        return decoded;
    Opened& o = opened();
    const QMutexLocker lock(&o.mutex);
    int kept = o.byBytes.value(path, -1);
    if (kept >= 0) {
        // The same name again: its descriptor now names the file the name has now, and every
        // path handed out before stays good.
        ::dup3(fd, kept, O_CLOEXEC);
        ::close(fd);
    } else {
        kept = fd;
        o.byBytes.insert(path, kept);
        o.byFd.insert(kept, path);
    }
    return FdFolder + QString::number(kept);
#else
    return decoded;
#endif
}

QString InputFile::shown(const QString& path)
{
#ifdef Q_OS_LINUX
    if (path.startsWith(FdFolder)) {
        bool ok = false;
        const int fd = path.mid(FdFolder.size()).toInt(&ok);
        Opened& o = opened();
        const QMutexLocker lock(&o.mutex);
        if (ok && o.byFd.contains(fd))
            return QFile::decodeName(o.byFd.value(fd));
    }
#endif
    return path;
}
