#include "data/a2ddata.h"

#include "data/inputfile.h"
#include "data/lineitems.h"
#include "data/tddata0.h"
#include "data/textlines.h"
#include "data/vectorstate.h"
#include "data/xrayenergy.h"

#include <QByteArray>
#include <QFile>
#include <QStringConverter>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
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

    A2DData& data() const { return d; }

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
            // A part takes data lines only: a header line there is for the whole file's reader.
            if (part) {
                failed = true;
                return;
            }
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

    // A reader of the lines after this one's, into data, as this one would read them.
    std::unique_ptr<TextMapReader> continuation(A2DData& data) const
    {
        auto r = std::make_unique<TextMapReader>(data);
        r->columnMapped = columnMapped;
        r->first = false;
        r->reserved = true;
        r->i0Column = i0Column;
        r->iColumn = iColumn;
        r->part = true;
        return r;
    }

    bool columnMapped = false;
    bool hasEnergy = false;
    QString energyText;  // of the last "ENERGY" line
    bool failed = false; // a part met a line it does not take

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
    bool part = false;
    int i0Column = 0;
    int iColumn = 0;
    std::vector<Span> spans;
};

// Below this a text map is read line by line: parts would save little.
const qint64 MinBytesInParts = qint64(4) << 20;
// Bytes read at a time, and the parts each such window's lines are parsed in: enough to even
// out the threads' pace, few enough that each part is long.
const qint64 WindowBytes = qint64(16) << 20;
const int Parts = 32;

bool isAscii(const char* b, const char* e)
{
    unsigned char any = 0;
    for (const char* p = b; p < e; ++p)
        any |= static_cast<unsigned char>(*p);
    return any < 0x80;
}

// Hands the lines of b … e to reader as TextLines does for plain ASCII lines; false at a line
// of another kind or too long, which TextLines is to read.
bool asciiLines(char* b, char* e, TextMapReader& reader, bool untilData, const A2DData& d)
{
    while (b < e) {
        char* nl = static_cast<char*>(std::memchr(b, '\n', size_t(e - b)));
        if (nl == nullptr)
            nl = e;
        if (nl - b > InputFile::MaxLineBytes || !isAscii(b, nl))
            return false;
        // Carriage returns removed in place, as a file opened in text mode drops them; a line
        // without one is left untouched (its pages are not copied).
        char* w = static_cast<char*>(std::memchr(b, '\r', size_t(nl - b)));
        if (w == nullptr) {
            w = nl;
        } else {
            for (const char* r = w; r < nl; ++r) {
                if (*r != '\r')
                    *w++ = *r;
            }
        }
        reader.asciiLine(b, w);
        if (reader.failed)
            return false;
        b = nl < e ? nl + 1 : e;
        if (untilData && d.pixelCount() > 0)
            break;
    }
    return true;
}

// The lines of a long text map of UTF-8 or ASCII data lines parsed in parts at once: the file
// read a window at a time, each window's lines split into parts from a line start, each part
// into a data set of its own, appended in order. The same pixels as TextLines::read would give
// reader's data set. False, with the data set to be emptied and read again line by line, when
// the file is short, of another encoding, or has a line the parts do not take (a header after
// the first data line, other than ASCII, too long).
bool readInParts(QFile& file, TextMapReader& reader, const A2DData::Tasks& tasks)
{
    if (file.size() < MinBytesInParts)
        return false;
    const auto encoding = QStringConverter::encodingForData(file.peek(InputFile::PeekBytes));
    if (encoding && *encoding != QStringConverter::Utf8)
        return false;
    A2DData& d = reader.data();
    QByteArray window;
    bool first = true;
    for (bool atEnd = false; !atEnd;) {
        // What is left of the last window, its last line begun, then the next bytes.
        const qsizetype kept = window.size();
        window.resize(kept + WindowBytes);
        const qint64 got = file.read(window.data() + kept, WindowBytes);
        if (got < 0)
            return false;
        window.resize(kept + got);
        atEnd = got == 0;
        qsizetype from = 0;
        if (first) {
            first = false;
            if (window.startsWith("\xEF\xBB\xBF"))
                from = 3;
        }
        char* b = window.data() + from;
        char* const e = window.data() + window.size();
        // The window's whole lines; the last one (without a line end) only at the file's end.
        char* whole = e;
        if (!atEnd) {
            const char* nl = static_cast<const char*>(memrchr(b, '\n', size_t(e - b)));
            if (nl == nullptr)
                return false; // a line as long as a window
            whole = const_cast<char*>(nl) + 1;
        }
        // The header and the first data line, here.
        while (b < whole && d.pixelCount() == 0) {
            char* nl = static_cast<char*>(std::memchr(b, '\n', size_t(whole - b)));
            char* next = nl == nullptr ? whole : nl + 1;
            if (!asciiLines(b, next, reader, true, d))
                return false;
            b = next;
        }
        std::vector<char*> starts{b};
        for (int k = 1; k < Parts; ++k) {
            char* s = std::max(starts.back(), b + (whole - b) * k / Parts);
            char* nl = static_cast<char*>(std::memchr(s, '\n', size_t(whole - s)));
            starts.push_back(nl == nullptr ? whole : std::max(s, nl + 1));
        }
        starts.push_back(whole);
        std::vector<A2DData> parts(starts.size() - 1);
        std::vector<char> taken(parts.size(), 0);
        tasks(int(parts.size()), [&](int k) {
            A2DData& part = parts[size_t(k)];
            taken[size_t(k)] = asciiLines(starts[size_t(k)], starts[size_t(k) + 1],
                                          *reader.continuation(part), false, part);
        });
        if (std::find(taken.begin(), taken.end(), 0) != taken.end())
            return false;
        for (const A2DData& part : parts) {
            d.mu.insert(d.mu.end(), part.mu.begin(), part.mu.end());
            d.x.insert(d.x.end(), part.x.begin(), part.x.end());
            d.y.insert(d.y.end(), part.y.begin(), part.y.end());
        }
        window.remove(0, whole - window.data());
    }
    return true;
}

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
    if (x.empty() && !mu.empty() && width > 0) {
        // Dropped as the grid: the grid's coordinates come back.
        for (std::int64_t i = 0; i < pixelCount(); ++i) {
            x.push_back(double(i % width));
            y.push_back(double(i / width));
        }
    }
    x.push_back(px);
    y.push_back(py);
    mu.push_back(m);
}

void A2DData::dropGridCoordinates()
{
    if (x.empty() || width <= 0)
        return;
    double c = 0;
    double r = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (x[i] != c || y[i] != r)
            return;
        if (++c == width) {
            c = 0;
            ++r;
        }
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

bool A2DData::readMapFile(const QString& path, const Tasks& tasks)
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
    return readTextMap(path, tasks);
}

bool A2DData::openToRead(QFile& file, const QString& path)
{
    if (file.open(QIODevice::ReadOnly))
        return true;
    readError = InputFile::problem(path);
    if (readError.isEmpty())
        readError = InputFile::tr("%1: can't be read").arg(InputFile::shown(path));
    return false;
}

bool A2DData::readTextMap(const QString& path, const Tasks& tasks)
{
    startRead();
    const QString shownPath = InputFile::shown(path);
    QFile file(path);
    if (!openToRead(file, path))
        return false;
    const QString notAMap = tr("%1: not a text map or 2dData file").arg(shownPath);
    if (InputFile::isBinary(file.peek(InputFile::PeekBytes)))
        return refuse(notAMap);
    file.close();
    if (!readTextMapLines(path, tasks))
        return false;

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

bool A2DData::readTextMapLines(const QString& path, const Tasks& tasks)
{
    startRead();
    const QString shownPath = InputFile::shown(path);
    QFile file(path);
    if (!openToRead(file, path))
        return false;
    clear();
    clearUpperVectorState();
    auto reader = std::make_unique<TextMapReader>(*this);
    qint64 line = 0;
    TextLines::Status status = TextLines::Complete;
    try {
        if (!tasks || !readInParts(file, *reader, tasks)) {
            // Line by line from the start: what the parts could not take, or a short file.
            clear();
            reader = std::make_unique<TextMapReader>(*this);
            file.seek(0);
            status = TextLines::read(file, *reader, &line);
        }
    } catch (const std::bad_alloc&) {
        const int w = width;
        const int h = height;
        return refuse(notEnoughMemory(shownPath, w, h));
    }
    file.close();
    if (status != TextLines::Complete)
        return refuse(TextLines::problem(path, status, line));

    columnMapped = reader->columnMapped;
    if (columnMapped)
        deriveSize();
    if (reader->hasEnergy) {
        bool keV = false;
        if (!XrayEnergy::fromText(reader->energyText, headerEnergy, &keV))
            readNotes.append(tr("%1: ENERGY %2 is no X-ray energy and is not used")
                                 .arg(shownPath, reader->energyText));
        else if (keV)
            readNotes.append(tr("energies of %1 read as keV").arg(shownPath));
    }
    return true;
}

bool A2DData::read2dData(const QString& path)
{
    startRead();
    clear();
    TDData0::Header header;
    std::vector<unsigned char> flags;
    std::vector<double> values;
    QString error;
    // A rejected file leaves the data set empty; the caller must not take it as a map.
    if (!TDData0::readBlocks(path, header, values, flags, error))
        return refuse(error);
    if (values.empty())
        return refuse(tr("%1: a 2dData map of no pixels (%2 x %3)")
                          .arg(InputFile::shown(path))
                          .arg(header.width)
                          .arg(header.height));
    // The file says these pixels hold no measurement.
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (flags[i] == 0)
            values[i] = NaN;
    }
    mu = std::move(values);
    width = header.width;
    height = header.height;
    return true;
}
