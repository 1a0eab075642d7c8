#include "session/provenance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

QByteArray Provenance::sha256(const QString& path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return {};
    return hash.result().toHex();
}

QByteArray Provenance::sha256(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

Provenance::Provenance(const QString& program, const QString& version)
    : program(program)
    , version(version)
{
}

void Provenance::setSession(const QString& path, const QByteArray& text)
{
    sessionPath = path;
    sessionText = text;
}

void Provenance::addInput(const QString& path)
{
    inputs.append({path, sha256(path)});
}

QStringList Provenance::lines() const
{
    QStringList out{QStringLiteral("program %1 %2").arg(program, version)};
    if (!sessionText.isEmpty()) {
        const QString where =
            sessionPath.isEmpty() ? QStringLiteral("-") : QDir::toNativeSeparators(sessionPath);
        out.append(QStringLiteral("session %1 sha256 %2")
                       .arg(where, QString::fromLatin1(sha256(sessionText))));
    }
    for (const auto& [path, hash] : inputs)
        out.append(QStringLiteral("input %1 %2")
                       .arg(QString::fromLatin1(hash), QDir::toNativeSeparators(path)));
    return out;
}

QList<QPair<QString, QByteArray>> Provenance::attributes() const
{
    QList<QPair<QString, QByteArray>> out{{QStringLiteral("program"),
                                           (program + QLatin1Char(' ') + version).toUtf8()}};
    if (!sessionText.isEmpty()) {
        out.append({QStringLiteral("session"), sessionText});
        out.append({QStringLiteral("session_sha256"), sha256(sessionText)});
    }
    QByteArray list;
    for (const auto& [path, hash] : inputs)
        list += hash + "  " + QDir::toNativeSeparators(path).toUtf8() + '\n';
    if (!list.isEmpty())
        out.append({QStringLiteral("inputs_sha256"), list});
    return out;
}
