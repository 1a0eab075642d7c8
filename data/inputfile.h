#pragma once

#include <QCoreApplication>
#include <QString>

class QByteArray;

// What every reader of an input file shares: the checks before a file is opened, the bound on
// what is looked at to tell a format, the longest line read, and file names that are not valid
// in the text encoding of the system.
class InputFile
{
    Q_DECLARE_TR_FUNCTIONS(InputFile)

public:
    // The format checks look at no more than this many leading bytes.
    static constexpr qint64 PeekBytes = 4096;
    // A longer line ends a read: no file of this program's formats has one.
    static constexpr qint64 MaxLineBytes = qint64(1) << 20;

    // Why path can't be read ("<path>: no such file", ": not a file", ": can't be read"), or
    // empty when it names a readable regular file. Pipes and devices are not files: opening one
    // could wait for ever.
    static QString problem(const QString& path);
    // Bytes that no text file holds: a zero byte without a UTF-16 or UTF-32 byte order mark.
    static bool isBinary(const QByteArray& head);

    // A path QFile opens for the local 8-bit path bytes (a program argument, a dropped file's
    // URL). Bytes that are not valid in the system's encoding have no QString that QFile turns
    // back into them: such a file is opened by its bytes once, and the path returned names that
    // opening. A file that does not exist gives the bytes decoded as well as they can be.
    static QString fromLocal8Bit(const QByteArray& path);
    // path as a person reads it: for a path from fromLocal8Bit, the file's own name as well as it
    // decodes; any other path as it is.
    static QString shown(const QString& path);
};
