/*
 * Tells plain files by their type and, on Linux, by the magic number of the file system they lie
 * on.
 */
#include "stack/plainfile.h"

#include <QFile>
#include <QFileInfo>

#if defined(Q_OS_LINUX)
#include <linux/magic.h>
#include <sys/vfs.h>
#endif

bool PlainFile::is(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return false;
#if defined(Q_OS_LINUX)
    struct statfs fs;
    if (::statfs(QFile::encodeName(path).constData(), &fs) != 0)
        return false;
    // Entries here can pass for regular files, so isFile alone doesn't keep them out.
    for (const auto kernel : {PROC_SUPER_MAGIC, SYSFS_MAGIC, DEBUGFS_MAGIC, TRACEFS_MAGIC,
                              SECURITYFS_MAGIC}) {
        if (fs.f_type == decltype(fs.f_type)(kernel))
            return false;
    }
#endif
    return true;
}

bool PlainFile::isOther(const QString& path)
{
    // exists() follows links, so a dangling link needs the second test to count as there.
    const QFileInfo info(path);
    return (info.exists() || info.isSymbolicLink()) && !is(path);
}
