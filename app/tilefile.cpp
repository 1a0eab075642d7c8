/*
 * Stores one band of rows of a computed result map in a binary file and joins such bands again.
 * rows() divides the height among the tiles, path() and found() share one naming scheme, save()
 * and load() mirror each other field by field, and append() adds the tile that continues this one,
 * so tiles have to be appended in row order. Single fields go through QDataStream in its own byte
 * order; the large arrays are raw memory, which is why load() first checks a byte order mark.
 */
#include "app/tilefile.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <cstring>

namespace {

const char Magic[] = "zela-batch tile 2\n";
// Values are stored as the machine holds them; a tile from a machine of the other byte order
// is refused rather than misread.
const quint32 ByteOrderMark = 0x01020304;

template <typename Vector> void writeArray(QDataStream& s, const Vector& v)
{
    s << qint64(v.size());
    s.writeRawData(reinterpret_cast<const char*>(v.data()),
                   int(v.size() * sizeof(typename Vector::value_type)));
}

template <typename Vector> bool readArray(QDataStream& s, Vector& v)
{
    qint64 n = -1;
    s >> n;
    const qint64 bytes = n * qint64(sizeof(typename Vector::value_type));
    // The count is held against the bytes left in the file before resize() runs: with 4-byte
    // values, a count of 10 needs 40 more bytes, otherwise the array is refused.
    if (s.status() != QDataStream::Ok || n < 0 || bytes > s.device()->bytesAvailable())
        return false;
    v.resize(std::size_t(n));
    return s.readRawData(reinterpret_cast<char*>(v.data()), int(bytes)) == bytes;
}

void writeHistogram(QDataStream& s, const HistogramCounts& h)
{
    s << h.from << h.to << h.width << qint32(h.bins) << h.autoRange << qint32(h.maxCount)
      << h.counts << qint32(h.below) << qint32(h.above);
}

void readHistogram(QDataStream& s, HistogramCounts& h)
{
    qint32 bins = 0;
    qint32 maxCount = 0;
    qint32 below = 0;
    qint32 above = 0;
    s >> h.from >> h.to >> h.width >> bins >> h.autoRange >> maxCount >> h.counts >> below >> above;
    h.bins = bins;
    h.maxCount = maxCount;
    h.below = below;
    h.above = above;
}

// Appends the rows of b to a, for arrays both hold or both leave empty.
template <typename Vector> bool appendArray(Vector& a, const Vector& b)
{
    if (a.empty() != b.empty())
        return false;
    a.insert(a.end(), b.begin(), b.end());
    return true;
}

} // namespace

// index counts from 1 and end is exclusive. A height of 10 in 3 tiles gives 0 to 3, 3 to 6 and 6
// to 10: each tile starts where the one before ends, without gap or overlap. The product is taken
// in 64 bits so that it does not overflow int.
void TileFile::rows(int index, int count, int height, int& first, int& end)
{
    first = int(qint64(index - 1) * height / count);
    end = int(qint64(index) * height / count);
}

QString TileFile::path(const QString& result, int index, int count)
{
    return QStringLiteral("%1.tile-%2-of-%3").arg(result).arg(index).arg(count);
}

QStringList TileFile::found(const QString& result, int& count)
{
    const QFileInfo info(result);
    const QRegularExpression name(QStringLiteral("^%1\\.tile-([0-9]+)-of-([0-9]+)$")
                                      .arg(QRegularExpression::escape(info.fileName())));
    // Tells the caller how the names agree: 0 for no tiles, the common number, or -1 for a
    // mixture. Once -1 it stays so, as a captured number is not negative.
    count = 0;
    QStringList files;
    // Sorted by name, not by number: tile-10-of-12 comes before tile-2-of-12.
    const QStringList entries = info.absoluteDir().entryList(
        {info.fileName() + QStringLiteral(".tile-*")}, QDir::Files, QDir::Name);
    for (const QString& entry : entries) {
        const QRegularExpressionMatch m = name.match(entry);
        if (!m.hasMatch())
            continue;
        const int n = m.captured(2).toInt();
        if (count != 0 && n != count)
            count = -1;
        else if (count == 0)
            count = n;
        files.append(info.absoluteDir().filePath(entry));
    }
    return files;
}

bool TileFile::save(const QString& file, QString& error) const
{
    // The tile appears under its name only at commit(), so a failed save leaves no partial file
    // there.
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly)) {
        error = QStringLiteral("cannot write %1: %2").arg(file, f.errorString());
        return false;
    }
    QDataStream s(&f);
    // Pins the encoding of the streamed fields; load() has to set the same version.
    s.setVersion(QDataStream::Qt_6_4);
    s.writeRawData(Magic, int(sizeof(Magic) - 1));
    s.writeRawData(reinterpret_cast<const char*>(&ByteOrderMark), int(sizeof(ByteOrderMark)));
    // From here on the order is the format: there are no field names or tags, so a change here has
    // to be made in load() as well.
    s << job << qint32(index) << qint32(count) << qint32(firstRow) << qint32(fullHeight) << energies
      << messages << signal;
    const ResultMap& r = result;
    s << r.valid << r.headerLines << qint32(r.width) << qint32(r.height) << qint64(r.pixels);
    writeArray(s, r.x);
    writeArray(s, r.y);
    writeArray(s, r.fraction);
    writeArray(s, r.amount);
    for (const ResultMap::Values& v : r.values)
        writeArray(s, v);
    for (const ResultMap::Values& v : r.quality)
        writeArray(s, v);
    s << r.mix.enough << r.mix.vX << r.mix.vY << qint64(r.unresolved) << qint64(r.masked);
    writeArray(s, r.maskedCells);
    writeHistogram(s, valence);
    writeHistogram(s, thickness);
    if (s.status() != QDataStream::Ok || !f.commit()) {
        error = QStringLiteral("cannot write %1: %2").arg(file, f.errorString());
        return false;
    }
    return true;
}

bool TileFile::load(const QString& file, QString& error)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read %1: %2").arg(file, f.errorString());
        return false;
    }
    QDataStream s(&f);
    s.setVersion(QDataStream::Qt_6_4);
    char magic[sizeof(Magic) - 1] = {};
    quint32 mark = 0;
    // The mark is read as raw bytes, as it was written; the >> operator would convert the byte
    // order and defeat the comparison.
    if (s.readRawData(magic, int(sizeof(magic))) != int(sizeof(magic)) ||
        std::memcmp(magic, Magic, sizeof(magic)) != 0 ||
        s.readRawData(reinterpret_cast<char*>(&mark), int(sizeof(mark))) != int(sizeof(mark)) ||
        mark != ByteOrderMark) {
        error = QStringLiteral("%1 is no tile of this program on this machine").arg(file);
        return false;
    }
    qint32 i = 0, n = 0, first = 0, full = 0, w = 0, h = 0;
    qint64 pixels = 0, unresolved = 0, masked = 0;
    ResultMap& r = result;
    s >> job >> i >> n >> first >> full >> energies >> messages >> signal;
    s >> r.valid >> r.headerLines >> w >> h >> pixels;
    bool ok = readArray(s, r.x) && readArray(s, r.y) && readArray(s, r.fraction) &&
              readArray(s, r.amount);
    for (ResultMap::Values& v : r.values)
        ok = ok && readArray(s, v);
    for (ResultMap::Values& v : r.quality)
        ok = ok && readArray(s, v);
    s >> r.mix.enough >> r.mix.vX >> r.mix.vY >> unresolved >> masked;
    ok = ok && readArray(s, r.maskedCells);
    readHistogram(s, valence);
    readHistogram(s, thickness);
    index = i;
    count = n;
    firstRow = first;
    fullHeight = full;
    r.width = w;
    r.height = h;
    r.pixels = pixels;
    r.unresolved = unresolved;
    r.masked = masked;
    // A whole tile ends exactly where the file does, and its pixels equal width times height, such
    // as 200 * 50 = 10000. The fields are filled before this check, so the object is of use only
    // after true.
    if (!ok || s.status() != QDataStream::Ok || !f.atEnd() || w < 0 || h < 0 ||
        pixels != qint64(w) * h) {
        error = QStringLiteral("%1 is cut short or damaged").arg(file);
        return false;
    }
    return true;
}

bool TileFile::append(const TileFile& next, QString& error)
{
    ResultMap& a = result;
    const ResultMap& b = next.result;
    // The next tile must start at the row where this one ends: firstRow 0 and height 3 ask for
    // firstRow 3.
    bool ok = next.job == job && next.count == count && next.fullHeight == fullHeight &&
              next.firstRow == firstRow + a.height && b.width == a.width && b.valid == a.valid &&
              b.headerLines == a.headerLines && next.energies == energies;
    ok = ok && appendArray(a.x, b.x) && appendArray(a.y, b.y) &&
         appendArray(a.fraction, b.fraction) && appendArray(a.amount, b.amount);
    for (int m = 0; m < ResultMap::ValueCount && ok; ++m)
        ok = appendArray(a.values[std::size_t(m)], b.values[std::size_t(m)]);
    for (int q = 0; q < ResultMap::QualityCount && ok; ++q)
        ok = appendArray(a.quality[std::size_t(q)], b.quality[std::size_t(q)]);
    ok = ok && appendArray(a.maskedCells, b.maskedCells) && next.valence.bins == valence.bins &&
         next.thickness.bins == thickness.bins;
    if (!ok) {
        error = QStringLiteral("tile %1 of %2 does not continue tile %3: computed from other "
                               "inputs or options")
                    .arg(next.index)
                    .arg(count)
                    .arg(next.index - 1);
        return false;
    }
    // The height grows only after the arrays have matched, and so moves the row at which the
    // following tile must start.
    a.height += b.height;
    a.pixels += b.pixels;
    a.unresolved += b.unresolved;
    a.masked += b.masked;
    valence.merge(next.valence);
    thickness.merge(next.thickness);
    return true;
}
