/*
 * Collects name and value pairs in order and gives them out in full or as one line. Files enter
 * with their path alone; entries() completes them with a hash on its first call after they were
 * added, while shortForm() leaves them unread.
 */
#include "imaging/resultprovenance.h"

#include <QCryptographicHash>
#include <QFile>
#include <QStringList>

void ResultProvenance::add(const QString& name, const QString& value)
{
    list.append({name, value});
}

void ResultProvenance::addFile(const QString& name, const QString& path)
{
    // Taken before add(), so the index is that of the entry about to be appended.
    unhashed.append(int(list.size()));
    add(name, path);
    ++files;
}

const QList<QPair<QString, QString>>& ResultProvenance::entries() const
{
    for (int i : std::as_const(unhashed)) {
        QString& value = list[i].second;
        const QString hash = sha256(value);
        value += hash.isEmpty() ? QStringLiteral(" unreadable") : QStringLiteral(" sha256:") + hash;
    }
    // Cleared so that a later call doesn't take a completed value for a path and append a second
    // hash.
    unhashed.clear();
    return list;
}

QString ResultProvenance::shortForm(const QStringList& shortNames) const
{
    QStringList parts;
    for (const auto& [name, value] : list) {
        if (shortNames.contains(name))
            parts << name + QLatin1Char(' ') + value;
    }
    // Counted separately, because entries() empties unhashed.
    if (files > 0)
        parts << QStringLiteral("%1 input files (SHA-256 in the HDF5 result)").arg(files);
    return parts.join(QStringLiteral(", "));
}

QString ResultProvenance::sha256(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&f))
        return QString();
    return QString::fromLatin1(hash.result().toHex());
}
