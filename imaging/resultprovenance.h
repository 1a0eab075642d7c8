#pragma once

#include <QList>
#include <QPair>
#include <QString>

// What a result came from: the program, its command line, every input file with its SHA-256,
// the stack's signal kind, flat and dark, the mask, each reference's edge and jump. In full as
// the attributes of an HDF5 result file's /provenance group, in short for TIFF descriptions.
class ResultProvenance
{
public:
    // An entry, kept in the order added.
    void add(const QString& name, const QString& value);
    // An input file under name: its path and "sha256:<hex>" (or "unreadable"), hashed when
    // the entries are first asked for: the short form needs no hash, and a stack's hash takes
    // longer than its map.
    void addFile(const QString& name, const QString& path);

    const QList<QPair<QString, QString>>& entries() const;
    // "zela-batch 1.0, signal intensity, 3 inputs (SHA-256 in the HDF5 file)" and the like:
    // the program and the entries named in shortNames.
    QString shortForm(const QStringList& shortNames) const;

    // The SHA-256 of a file's bytes in hex; empty when it can't be read.
    static QString sha256(const QString& path);

private:
    mutable QList<QPair<QString, QString>> list;
    mutable QList<int> unhashed; // entries of files whose value is their path alone
    int files = 0;
};
