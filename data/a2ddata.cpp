#include "data/a2ddata.h"

#include "data/lineitems.h"
#include "data/tddata0.h"

#include <QByteArray>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTextStream>

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// The white space of QString::simplified among ASCII characters.
bool isBlank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Reads the lines of one text map into a data set. Lines of plain ASCII data, nearly all of a
// map, are split and converted in place; every other line goes through QString with the same
// conversions, which give the same items and numbers.
class TextMapReader
{
public:
    TextMapReader(A2DData& data, const A2DData::EnergyFound& energyFound)
        : d(data)
        , energyFound(energyFound)
    {
    }

    void asciiLine(const char* b, const char* e)
    {
        if (first)
            marker(qsizetype(e - b) >= 9 && std::memcmp(b, "# 2003901", 9) == 0);
        spans.clear();
        for (const char* p = b;;) {
            while (p < e && isBlank(*p))
                ++p;
            if (p == e)
                break;
            const char* start = p;
            while (p < e && !isBlank(*p))
                ++p;
            spans.push_back({start, p});
        }
        // A blank line is one empty item: too short for data, no header.
        if (spans.empty())
            return;
        if (*spans.front().b == '#') {
            const QString line = QString::fromLatin1(b, e - b);
            header(line, lineItems(line));
            return;
        }
        data(qsizetype(spans.size()),
             [this](qsizetype k) { return asciiToDouble(spans[k].b, spans[k].e); });
    }

    void textLine(const QString& line)
    {
        if (first)
            marker(line.startsWith(QLatin1String("# 2003901")));
        const QStringList items = lineItems(line);
        if (items.first().startsWith(u'#'))
            header(line, items);
        else
            data(items.size(), [&items](qsizetype k) { return items.at(k).toDouble(); });
    }

    bool columnMapped = false;

private:
    struct Span
    {
        const char* b;
        const char* e;
    };

    void marker(bool mapped)
    {
        first = false;
        columnMapped = mapped;
    }

    // The text after the line's first ":" (the whole line without one) as a column number.
    static int column(const QString& line)
    {
        const qsizetype colon = line.indexOf(u':');
        return (colon < 0 ? line : line.mid(colon + 1)).toInt();
    }

    // One past n, or 0 (no size) when n + 1 does not fit.
    static int countFrom(int n) { return n < std::numeric_limits<int>::max() ? n + 1 : 0; }

    void header(const QString& line, const QStringList& items)
    {
        d.headerLines.append(line);
        const qsizetype n = items.size();
        if (n < 2)
            return;
        const QString key = items.at(1).toUpper();
        if (key == QLatin1String("AXIS")) {
            if (n < 8)
                return;
            const int count = countFrom(items.at(7).toInt());
            const int axis = items.at(2).toInt();
            if (axis == 0)
                d.width = count;
            else if (axis == 1)
                d.height = count;
        } else if (key == QLatin1String("X-NUM")) {
            if (n >= 3)
                d.width = items.at(2).toInt();
        } else if (key == QLatin1String("Y-NUM")) {
            if (n >= 3)
                d.height = items.at(2).toInt();
        } else if (key == QLatin1String("ENERGY")) {
            if (n >= 4 && energyFound)
                energyFound(items.at(3));
        } else if (key == QLatin1String("I0")) {
            if (n >= 3)
                i0Column = column(line);
        } else if (key == QLatin1String("I")) {
            if (n >= 3)
                iColumn = column(line);
        }
    }

    template <typename Value> void data(qsizetype n, Value value)
    {
        MapPoint p;
        if (columnMapped) {
            if (i0Column < 0 || iColumn < 0)
                return;
            const qint64 i0At = qint64(i0Column) + 2;
            const qint64 itAt = qint64(iColumn) + 2;
            if (i0At >= n || itAt >= n)
                return;
            p.it = value(itAt);
            p.i0 = value(i0At);
        } else {
            if (n < 3)
                return;
            p.it = value(2);
            p.i0 = n >= 4 ? value(3) : 1.0;
        }
        p.x = value(0);
        p.y = value(1);
        d.points.append(std::move(p));
    }

    A2DData& d;
    const A2DData::EnergyFound& energyFound;
    bool first = true;
    int i0Column = 0;
    int iColumn = 0;
    std::vector<Span> spans;
};

bool isAscii(const char* b, const char* e)
{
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
    for (const char* r = w; r < end; ++r) {
        if (*r != '\r')
            *w++ = *r;
    }
    return w - p;
}

} // namespace

std::uint64_t A2DData::nextRevision()
{
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

void A2DData::clear()
{
    m_revision = nextRevision();
    headerLines.clear();
    points.clear();
    width = 0;
    height = 0;
}

void A2DData::deriveSize()
{
    if (points.isEmpty()) {
        width = height = 0;
        return;
    }
    const MapPoint& first = points.first();
    width = 1;
    height = 1;
    for (qsizetype i = 1; i < points.size(); ++i) {
        const MapPoint& p = points.at(i);
        if (p.y == first.y)
            ++width;
        if (p.x == first.x)
            ++height;
    }
}

void A2DData::extraAt(int index, QList<double>& out) const
{
    if (index >= 0 && index < points.size())
        out = points.at(index).extra;
    else
        out.fill(0.0);
}

double A2DData::muT(int index) const
{
    if (index < 0 || index >= points.size())
        return 0.0;
    const MapPoint& p = points.at(index);
    if (p.i0 != 0.0)
        return p.it != 0.0 ? std::log(p.i0 / p.it) : 1.0;
    return p.it;
}

bool A2DData::readTextMap(const QString& path, const EnergyFound& energyFound)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    clear();
    TextMapReader reader(*this, energyFound);

    // The same lines as a text stream on the file in text mode gives: the encoding is told by a
    // byte order mark, an initial UTF-8 one is dropped, lines end at line feeds, and every
    // carriage return is removed after decoding.
    const auto encoding = QStringConverter::encodingForData(file.peek(1 << 14));
    if (encoding && *encoding != QStringConverter::Utf8) {
        // UTF-16 or UTF-32: rare enough to leave to the text stream.
        file.setTextModeEnabled(true);
        QTextStream in(&file);
        QString line;
        while (in.readLineInto(&line))
            reader.textLine(line);
    } else {
        QStringDecoder decode(QStringConverter::Utf8,
                              QStringConverter::Flag::Stateless |
                                  QStringConverter::Flag::ConvertInitialBom);
        const qint64 chunkSize = 1 << 20;
        QByteArray pending;
        bool first = true;
        bool atEnd = false;
        while (!atEnd) {
            const QByteArray chunk = file.read(chunkSize);
            atEnd = chunk.isEmpty();
            pending.append(chunk);
            if (first) {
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
                char* nl = static_cast<char*>(std::memchr(b, '\n', end - b));
                if (nl == nullptr) {
                    if (!atEnd)
                        break;
                    nl = end; // last line without a line end
                }
                if (isAscii(b, nl)) {
                    const char* lineEnd = b + dropReturns(b, nl - b);
                    if (nl < end || lineEnd > b)
                        reader.asciiLine(b, lineEnd);
                } else {
                    QString line;
                    if (nl < end) {
                        line = decode(QByteArrayView(b, nl - b));
                    } else {
                        // The text stream never completes a sequence cut off by the end of the
                        // file: it is dropped, not replaced.
                        QStringDecoder last(QStringConverter::Utf8,
                                            QStringConverter::Flag::ConvertInitialBom);
                        line = last(QByteArrayView(b, nl - b));
                    }
                    line.remove(u'\r');
                    if (nl < end || !line.isEmpty())
                        reader.textLine(line);
                }
                b = nl < end ? nl + 1 : end;
            }
            pending.remove(0, b - begin);
        }
    }
    file.close();

    if (reader.columnMapped)
        deriveSize();
    qDebug() << "size" << width << height;
    return true;
}

bool A2DData::read2dData(const QString& path)
{
    clear();
    TDData0 map(0, 0);
    // A rejected file leaves the data set empty; the caller must not take it as a map.
    if (!map.read(path))
        return false;
    width = map.width;
    height = map.height;
    const qsizetype pixels = qsizetype(width) * height;
    // A map of no pixels may still claim a billion empty rows.
    if (pixels == 0)
        return true;
    points.reserve(pixels);
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            MapPoint p;
            p.x = c;
            p.y = r;
            const qsizetype at = c + qsizetype(r) * width;
            p.it = at < map.values.size() ? map.values.at(at) : 0.0;
            points.append(std::move(p));
        }
    }
    return true;
}

bool A2DData::readMapFile(const QString& path, const EnergyFound& energyFound)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return false;
    // A rejected 2dData file leaves the data set empty, which is no map.
    if (TDData0::is2dDataFile(path))
        return read2dData(path) && hasMap();
    return readTextMap(path, energyFound) && hasMap();
}
