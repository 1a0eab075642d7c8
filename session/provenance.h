#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// Where an output came from: the program and its version, the analysis session (its file and
// the SHA-256 of its text) and the SHA-256 of each input file, for the outputs' headers.
class Provenance
{
public:
    // The SHA-256 of a file's bytes in lower-case hex; empty when it cannot be read.
    static QByteArray sha256(const QString& path);
    static QByteArray sha256(const QByteArray& bytes);

    Provenance(const QString& program, const QString& version);

    // The session the output was made from; path may be empty (a session never saved).
    void setSession(const QString& path, const QByteArray& text);
    // An input file, hashed now.
    void addInput(const QString& path);

    // "program NAME VERSION", "session PATH sha256 HEX", "input HEX PATH", one per line,
    // without a comment mark.
    QStringList lines() const;
    // The same as named values, with the session's whole text under "session".
    QList<QPair<QString, QByteArray>> attributes() const;

private:
    QString program;
    QString version;
    QString sessionPath;
    QByteArray sessionText;
    QList<QPair<QString, QByteArray>> inputs; // path, hash
};
