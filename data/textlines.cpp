/*
 * Splits a device's bytes into lines for a sink, in one forward pass. A UTF-16 or UTF-32 byte
 * order mark sends the whole input through QTextStream; anything else is taken as UTF-8 and cut at
 * line feeds, in a buffer that carries the unfinished line from chunk to chunk. ASCII lines are
 * stripped of carriage returns inside that buffer and passed as pointers into it, so a sink must
 * copy what it keeps; other lines are decoded first.
 */
#include "data/textlines.h"

#include "data/inputfile.h"

#include <QByteArray>
#include <QIODevice>
#include <QStringConverter>
#include <QStringDecoder>
#include <QTextStream>

#include <cstring>

namespace {

const qint64 ChunkBytes = qint64(1) << 20;

bool isAscii(const char* b, const char* e)
{
    // The high bit survives the OR if one byte carries it: 0x41 | 0xC3 is 0xC3. An empty range
    // counts as ASCII.
    unsigned char any = 0;
    for (const char* p = b; p < e; ++p)
        any |= static_cast<unsigned char>(*p);
    return any < 0x80;
}

// Removes every carriage return, as a file opened in text mode does; returns the new length.
qint64 dropReturns(char* p, qint64 n)
{
    char* end = p + n;
    char* w = static_cast<char*>(std::memchr(p, '\r', n));
    if (w == nullptr)
        return n;
    // Bytes before the first return stay where they are and the rest close up over the gaps:
    // "a\rb\r" becomes "ab", length 2.
    for (const char* r = w; r < end; ++r) {
        if (*r != '\r')
            *w++ = *r;
    }
    return w - p;
}

} // namespace

TextLines::Status TextLines::read(QIODevice& device, Sink& sink, qint64* line)
{
    const qint64 maxBytes = InputFile::MaxLineBytes;
    qint64 count = 0;
    auto stop = [&](Status s) {
        if (line != nullptr)
            *line = count + 1;
        return s;
    };

    const auto encoding = QStringConverter::encodingForData(device.peek(InputFile::PeekBytes));
    if (encoding && *encoding != QStringConverter::Utf8) {
        // UTF-16 or UTF-32: rare enough to leave to the text stream, which stops at the limit.
        device.setTextModeEnabled(true);
        QTextStream in(&device);
        QString text;
        // One character above the limit is asked for, so that a line cut off there still shows as
        // too long.
        while (in.readLineInto(&text, maxBytes + 1)) {
            if (text.size() > maxBytes)
                return stop(LineTooLong);
            sink.textLine(text);
            ++count;
        }
        return stop(in.status() == QTextStream::ReadCorruptData ? ReadFailed : Complete);
    }

    // Stateless lets no broken sequence spill into the next line. Without ConvertInitialBom each
    // line would count as a start of text and lose a leading U+FEFF.
    QStringDecoder decode(QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                      QStringConverter::Flag::ConvertInitialBom);
    QByteArray pending;
    // Bytes after the start of pending's first line already known to hold no line feed: each
    // byte is searched once, however long its line.
    qsizetype searched = 0;
    bool first = true;
    bool atEnd = false;
    while (!atEnd) {
        const qsizetype kept = pending.size();
        pending.resize(kept + ChunkBytes);
        const qint64 got = device.read(pending.data() + kept, ChunkBytes);
        if (got < 0)
            return stop(ReadFailed);
        pending.resize(kept + got);
        atEnd = got == 0;
        if (first) {
            // A read may give fewer than the mark's three bytes, so wait for them or for the end.
            if (pending.size() < 3 && !atEnd)
                continue;
            if (pending.startsWith("\xEF\xBB\xBF"))
                pending.remove(0, 3);
            first = false;
        }
        char* const begin = pending.data();
        char* const end = begin + pending.size();
        char* b = begin;
        while (b < end) {
            char* nl = static_cast<char*>(std::memchr(b + searched, '\n', end - b - searched));
            if (nl == nullptr) {
                // Refused before its end is seen, or the buffer would grow with the line.
                if (end - b > maxBytes)
                    return stop(LineTooLong);
                if (!atEnd) {
                    searched = end - b;
                    break;
                }
                nl = end; // last line without a line end
            }
            if (nl - b > maxBytes)
                return stop(LineTooLong);
            searched = 0;
            if (isAscii(b, nl)) {
                const char* lineEnd = b + dropReturns(b, nl - b);
                if (nl < end || lineEnd > b)
                    sink.asciiLine(b, lineEnd);
            } else {
                // A line feed byte is never part of a longer UTF-8 sequence, so cutting before
                // decoding splits no character.
                QString text;
                if (nl < end) {
                    text = decode(QByteArrayView(b, nl - b));
                } else {
                    // The text stream never completes a sequence cut off by the end of the
                    // file: it is dropped, not replaced.
                    QStringDecoder last(QStringConverter::Utf8,
                                        QStringConverter::Flag::ConvertInitialBom);
                    text = last(QByteArrayView(b, nl - b));
                }
                text.remove(u'\r');
                if (nl < end || !text.isEmpty())
                    sink.textLine(text);
            }
            ++count;
            b = nl < end ? nl + 1 : end;
        }
        // searched counts from the line's start, so it still fits once that line moves to the
        // front.
        pending.remove(0, b - begin);
    }
    return Complete;
}

QString TextLines::problem(const QString& path, Status status, qint64 line)
{
    switch (status) {
    case LineTooLong:
        return tr("%1: line %2 is longer than 1 MiB; the file is not read")
            .arg(InputFile::shown(path))
            .arg(line);
    case ReadFailed:
        return tr("%1: read error at line %2").arg(InputFile::shown(path)).arg(line);
    case Complete:
        break;
    }
    return QString();
}
