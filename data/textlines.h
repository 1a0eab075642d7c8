#pragma once

#include <QCoreApplication>
#include <QString>

class QIODevice;

// The lines of a text file as a text stream on it in text mode gives them: the encoding is told
// by a byte order mark (an initial UTF-8 one is dropped), lines end at line feeds, and every
// carriage return is removed. The file is read once, in chunks, so the time grows with its
// length alone and the memory with its longest line, which a limit bounds.
class TextLines
{
    Q_DECLARE_TR_FUNCTIONS(TextLines)

public:
    enum Status {
        Complete,    // every line handed over
        LineTooLong, // stopped before a line longer than the limit
        ReadFailed,  // the device reported an error
    };

    // Receives the lines: those of plain ASCII (nearly all of a data file) as their bytes, to be
    // split in place, every other one decoded.
    class Sink
    {
    public:
        virtual ~Sink() = default;
        virtual void asciiLine(const char* begin, const char* end) = 0;
        virtual void textLine(const QString& line) = 0;
    };

    // Hands every line of device (open for reading, at its start) to sink, up to the first one
    // longer than InputFile::MaxLineBytes. A last line without a line end is handed over unless
    // it is empty. line, when given, receives the number (from 1) of the line the read stopped
    // at.
    static Status read(QIODevice& device, Sink& sink, qint64* line = nullptr);
    // What went wrong in a read of path that ended with status at line; empty for Complete.
    static QString problem(const QString& path, Status status, qint64 line);
};
