/*
 * Collects the origin of an output and renders it in two forms, as header lines and as named
 * values. Session and inputs have to be set before either form is asked for. Input hashes are
 * taken when a file is added, while the session's hash is computed from the stored text at each
 * rendering, without reading its file again.
 */
#include "session/provenance.h"

#include "data/inputfile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

QByteArray Provenance::sha256(const QString& path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // A failed read gives the same empty result as a failed open, so no hash of partial contents
    // gets out.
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

// With a path, text has to be that file's exact bytes, since its hash is written out beside the
// path.
void Provenance::setSession(const QString& path, const QByteArray& text)
{
    sessionPath = path;
    sessionText = text;
}

void Provenance::addInput(const QString& path)
{
    // A file opened by its bytes is named as the user named it.
    inputs.append({InputFile::shown(QFileInfo(path).absoluteFilePath()), sha256(path)});
}

Provenance Provenance::ofThisProgram()
{
    return Provenance(QStringLiteral("zela"), QStringLiteral(ZELV_VERSION));
}

bool Provenance::hasSessionFile() const
{
    return !sessionPath.isEmpty();
}

QStringList Provenance::lines() const
{
    // Both values go into one arg() call, so a percent sign in the first is not taken for a place
    // marker.
    QStringList out{QStringLiteral("program %1 %2").arg(program, version)};
    if (!sessionPath.isEmpty()) {
        out.append(QStringLiteral("session %1 sha256 %2")
                       .arg(QDir::toNativeSeparators(sessionPath),
                            QString::fromLatin1(sha256(sessionText))));
    }
    for (const auto& [path, hash] : inputs)
        out.append(QStringLiteral("input %1 %2")
                       .arg(QString::fromLatin1(hash), QDir::toNativeSeparators(path)));
    return out;
}

QList<QPair<QString, QString>> Provenance::attributes() const
{
    QList<QPair<QString, QString>> out;
    // The text is embedded with or without a file, whereas lines() leaves out a session that has
    // none.
    if (!sessionText.isEmpty())
        out.append({QStringLiteral("session"), QString::fromUtf8(sessionText)});
    if (!sessionPath.isEmpty()) {
        out.append({QStringLiteral("session_file"), QDir::toNativeSeparators(sessionPath)});
        out.append(
            {QStringLiteral("session_sha256"), QString::fromLatin1(sha256(sessionText))});
    }
    QString list;
    for (const auto& [path, hash] : inputs)
        list += QString::fromLatin1(hash) + QLatin1String("  ") + QDir::toNativeSeparators(path) +
                QLatin1Char('\n');
    if (!list.isEmpty())
        out.append({QStringLiteral("inputs_sha256"), list});
    return out;
}
