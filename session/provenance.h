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
    // zela and the version of this build.
    static Provenance ofThisProgram();

    // The session the output was made from; path is empty for a session in no file, which is
    // then only embedded.
    void setSession(const QString& path, const QByteArray& text);
    // An input file, hashed now.
    void addInput(const QString& path);
    // The session is that of a file (opened or saved), not only embedded.
    bool hasSessionFile() const;

    // "program NAME VERSION", "session PATH sha256 HEX" (with a file), "input HEX PATH", one
    // per line, without a comment mark.
    QStringList lines() const;
    // The same but the program (HDF5 files name it already) as named values: session (its
    // whole text), session_file and session_sha256 (with a file), inputs_sha256 (lines
    // "HEX  PATH").
    QList<QPair<QString, QString>> attributes() const;

private:
    QString program;
    QString version;
    QString sessionPath;
    QByteArray sessionText;
    QList<QPair<QString, QByteArray>> inputs; // path, hash
};
