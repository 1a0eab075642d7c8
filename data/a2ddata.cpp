#include "data/a2ddata.h"

#include "data/inputfile.h"
#include "data/lineitems.h"
#include "data/tddata0.h"
#include "data/textlines.h"
#include "data/xrayenergy.h"

#include <QByteArray>
#include <QDebug>
#include <QFile>

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();

// The white space of QString::simplified among ASCII characters.
bool isBlank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Reads the lines of one text map into a data set. Lines of plain ASCII data, nearly all of a
// map, are split and converted in place; every other line goes through QString with the same
// conversions, which give the same items and numbers.
class TextMapReader : public TextLines::Sink
{
public:
    explicit TextMapReader(A2DData& data)
        : d(data)
    {
    }

    void asciiLine(const char* b, const char* e) override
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

    void textLine(const QString& line) override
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
    bool hasEnergy = false;
    QString energyText; // of the last "ENERGY" line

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
            if (n >= 4) {
                hasEnergy = true;
                energyText = items.at(3);
            }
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
        double mu = NaN;
        if (columnMapped) {
            if (i0Column < 0 || iColumn < 0)
                return;
            const qint64 i0At = qint64(i0Column) + 2;
            const qint64 itAt = qint64(iColumn) + 2;
            if (i0At >= n || itAt >= n)
                return;
            // No incident beam counted: the pixel has no absorbance, not the raw count.
            const double i0 = value(i0At);
            if (i0 != 0.0)
                mu = A2DData::absorbance(value(itAt), i0);
        } else {
            if (n < 3)
                return;
            mu = A2DData::absorbance(value(2), n >= 4 ? value(3) : 1.0);
        }
        if (!reserved && d.width > 0 && d.height > 0) {
            // The header told the size: room for it at once, not grown line by line.
            reserved = true;
            const qint64 pixels = qint64(d.width) * d.height;
            if (pixels <= TDData0::MaxPixels) {
                d.mu.reserve(pixels);
                d.x.reserve(pixels);
                d.y.reserve(pixels);
            }
        }
        d.append(value(0), value(1), mu);
    }

    A2DData& d;
    bool first = true;
    bool reserved = false;
    int i0Column = 0;
    int iColumn = 0;
    std::vector<Span> spans;
};

QString notEnoughMemory(const QString& path, int w, int h)
{
    return A2DData::tr("%1: not enough memory for %2 x %3").arg(path).arg(w).arg(h);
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
    // The memory goes too: a map of millions of pixels is not kept for the next one.
    std::vector<double>().swap(mu);
    std::vector<double>().swap(x);
    std::vector<double>().swap(y);
    width = 0;
    height = 0;
}

void A2DData::deriveSize()
{
    if (mu.empty()) {
        width = height = 0;
        return;
    }
    width = 1;
    height = 1;
    for (std::int64_t i = 1; i < pixelCount(); ++i) {
        if (yAt(i) == yAt(0))
            ++width;
        if (xAt(i) == xAt(0))
            ++height;
    }
}

double A2DData::absorbance(double it, double i0)
{
    // Nothing transmitted is no measurement (an absorbance of infinity at best).
    if (i0 != 0.0)
        return it != 0.0 ? std::log(i0 / it) : NaN;
    return it;
}

void A2DData::append(double px, double py, double m)
{
    // Coordinates are stored from the first pixel on; dropGridCoordinates() may free them.
    // The missing ones are the grid's (xAt() would read the array being filled).
    if (x.size() != mu.size() || y.size() != mu.size()) {
        for (std::int64_t i = std::int64_t(x.size()); i < pixelCount(); ++i)
            x.push_back(double(i % width));
        for (std::int64_t i = std::int64_t(y.size()); i < pixelCount(); ++i)
            y.push_back(double(i / width));
    }
    x.push_back(px);
    y.push_back(py);
    mu.push_back(m);
}

void A2DData::dropGridCoordinates()
{
    if (x.empty() || width <= 0)
        return;
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (x[i] != double(i % std::size_t(width)) || y[i] != double(i / std::size_t(width)))
            return;
    }
    std::vector<double>().swap(x);
    std::vector<double>().swap(y);
}

void A2DData::startRead()
{
    headerEnergy = NaN;
    readError.clear();
    readNotes.clear();
}

bool A2DData::refuse(const QString& error)
{
    clear();
    headerEnergy = NaN;
    readNotes.clear();
    readError = error;
    return false;
}

bool A2DData::readMapFile(const QString& path)
{
    startRead();
    // A pipe or a device would block the reader; nothing is changed for a file not there.
    readError = InputFile::problem(path);
    if (!readError.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        readError = InputFile::tr("%1: can't be read").arg(InputFile::shown(path));
        return false;
    }
    // Read as a text map, such a file would be a screenful of garbage; as a 2dData file, every
    // value three bytes off.
    const QByteArray head = file.peek(9);
    if (head.startsWith("\xEF\xBB\xBF") && head.mid(3) == "2dData")
        return refuse(tr("%1: a 2dData file behind a byte order mark").arg(InputFile::shown(path)));
    file.close();
    if (TDData0::is2dDataFile(path))
        return read2dData(path);
    return readTextMap(path);
}

bool A2DData::readTextMap(const QString& path)
{
    startRead();
    const QString shownPath = InputFile::shown(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        readError = InputFile::problem(path);
        if (readError.isEmpty())
            readError = InputFile::tr("%1: can't be read").arg(shownPath);
        return false;
    }
    const QString notAMap = tr("%1: not a text map or 2dData file").arg(shownPath);
    if (InputFile::isBinary(file.peek(InputFile::PeekBytes)))
        return refuse(notAMap);
    file.close();
    if (!readTextMapLines(path))
        return false;
    qDebug() << "size" << width << height;

    if (mu.empty() && (columnMapped || (width <= 0 && height <= 0)))
        return refuse(notAMap);
    if (width <= 0 || height <= 0)
        return refuse(tr("%1: no X-NUM/Y-NUM").arg(shownPath));
    if (pixelCount() < qint64(width) * height) {
        const QString lines = QString::number(pixelCount());
        return refuse(columnMapped
                          ? tr("%1: %2 pixel lines for the %3 x %4 pixels its coordinates span")
                                .arg(shownPath, lines)
                                .arg(width)
                                .arg(height)
                          : tr("%1: %2 pixel lines for the %3 x %4 pixels its header declares")
                                .arg(shownPath, lines)
                                .arg(width)
                                .arg(height));
    }
    dropGridCoordinates();
    return true;
}

bool A2DData::readTextMapLines(const QString& path)
{
    startRead();
    const QString shownPath = InputFile::shown(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        readError = InputFile::problem(path);
        if (readError.isEmpty())
            readError = InputFile::tr("%1: can't be read").arg(shownPath);
        return false;
    }
    clear();
    TextMapReader reader(*this);
    qint64 line = 0;
    TextLines::Status status = TextLines::Complete;
    try {
        status = TextLines::read(file, reader, &line);
    } catch (const std::bad_alloc&) {
        const int w = width;
        const int h = height;
        return refuse(notEnoughMemory(shownPath, w, h));
    }
    file.close();
    if (status != TextLines::Complete)
        return refuse(TextLines::problem(path, status, line));

    columnMapped = reader.columnMapped;
    if (columnMapped)
        deriveSize();
    if (reader.hasEnergy) {
        bool keV = false;
        if (!XrayEnergy::fromText(reader.energyText, headerEnergy, &keV))
            readNotes.append(tr("%1: ENERGY %2 is no X-ray energy and is not used")
                                 .arg(shownPath, reader.energyText));
        else if (keV)
            readNotes.append(tr("energies of %1 read as keV").arg(shownPath));
    }
    return true;
}

bool A2DData::read2dData(const QString& path)
{
    startRead();
    clear();
    TDData0 map(0, 0);
    // A rejected file leaves the data set empty; the caller must not take it as a map.
    if (!map.read(path))
        return refuse(map.readError);
    const qsizetype pixels = qsizetype(map.width) * map.height;
    if (pixels == 0)
        return refuse(tr("%1: a 2dData map of no pixels (%2 x %3)")
                          .arg(InputFile::shown(path))
                          .arg(map.width)
                          .arg(map.height));
    try {
        mu.resize(std::size_t(pixels));
    } catch (const std::bad_alloc&) {
        return refuse(notEnoughMemory(InputFile::shown(path), map.width, map.height));
    }
    width = map.width;
    height = map.height;
    for (qsizetype at = 0; at < pixels; ++at) {
        // The file says this pixel holds no measurement.
        mu[std::size_t(at)] = map.validFlags.at(at) ? map.values.at(at) : NaN;
    }
    return true;
}
