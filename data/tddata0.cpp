/*
 * Reads and writes maps of doubles with a valid flag per pixel, stored as a padded text header, a
 * block of 8-byte little-endian values and a block of one-byte flags. A read goes from a probe of
 * the first bytes to the header and then to the blocks, whose place and length come from the
 * header's numbers. The blocks land in local buffers first, and the members change only once
 * everything has succeeded, so a refused file leaves the earlier map in place. Maps built in
 * memory go through setSize and then setValue, which keep the two lists equally long.
 */
#include "data/tddata0.h"

#include "data/inputfile.h"
#include "data/takeitem.h"

#include <QByteArray>
#include <QDebug>
#include <QFile>
#include <QSysInfo>
#include <QTextStream>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// readHeader takes the header size from the probe alone, so that number must end within these
// bytes. The first line save writes is 64 characters wide and holds it.
const qint64 ProbeSize = 64;

// The first bytes of a file, with the "can't open" diagnostic when it can't be opened.
bool probe(const QString& path, QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug().noquote() << "can't open" << path;
        return false;
    }
    bytes = file.read(ProbeSize);
    file.close();
    return true;
}

// The bytes themselves: decoded text would hide a byte order mark in front, and the blocks are
// found by byte offsets.
bool starts2dData(const QByteArray& bytes)
{
    return bytes.startsWith("2dData");
}

// QTextStream writes six significant digits by default, so 12345.678 becomes 12345.7. The range in
// a saved header is therefore rounded, while the values in the block stay exact.
QString doubleText(double v)
{
    QString text;
    QTextStream(&text) << v;
    return text;
}

} // namespace

TDData0::TDData0(int width, int height, QObject* parent)
    : QObject(parent)
{
    setSize(width, height);
}

bool TDData0::is2dDataFile(const QString& path)
{
    QByteArray bytes;
    return probe(path, bytes) && starts2dData(bytes);
}

bool TDData0::readHeader(const QString& path, Header& header)
{
    QByteArray first;
    if (!probe(path, first) || !starts2dData(first))
        return false;
    QString item;
    // The third item is the size: "2dData-V0.0 HeaderSize: 512" gives 512. Text that is no int
    // gives 0, and then no header lines are read below.
    QString rest = takeItem(QString::fromUtf8(first), item);
    rest = takeItem(rest, item);
    takeItem(rest, item);
    const qint64 headerSize = item.toInt();

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug().noquote() << "can't open" << path;
        return false;
    }
    // Never more than the file holds, whatever the header claims, and never a huge block.
    const QByteArray block =
        file.read(std::clamp<qint64>(headerSize, 0, std::min(file.size(), MaxHeaderSize)));
    file.close();
    header.ok = true;
    // This keeps the size the file claims, not the number of bytes read above. readBlocks needs
    // the claim as the offset of the values and refuses it there when it is too large.
    header.headerSize = headerSize;

    QTextStream in(block);
    QString line;
    while (in.readLineInto(&line)) {
        QString key;
        // Dropping one character removes the blank between key and value, and the rest is kept
        // whole, so a DATA_ID may contain blanks. Unknown keys are skipped, a repeated key takes
        // its last value, and the zero padding after the last line matches no key.
        const QString value = takeItem(line, key).mid(1);
        if (key == QLatin1String("WIDTH:"))
            header.width = value.toInt();
        else if (key == QLatin1String("HEIGHT:"))
            header.height = value.toInt();
        else if (key == QLatin1String("DATA_ID:"))
            header.dataId = value;
        else if (key == QLatin1String("MIN_VAL:"))
            header.minValue = value.toDouble();
        else if (key == QLatin1String("MAX_VAL:"))
            header.maxValue = value.toDouble();
    }
    return true;
}

// On failure error holds the reason, and values and flags are untouched, but header may already be
// filled in.
bool TDData0::readBlocks(const QString& path, Header& header, std::vector<double>& values,
                         std::vector<unsigned char>& flags, QString& error)
{
    const QString shown = InputFile::shown(path);
    if (!readHeader(path, header)) {
        qDebug().noquote() << path << "is not a TDData0 file.";
        // A second opening tells a file of another format from one that can't be opened, as
        // readHeader returns false for both.
        const bool opens = QFile(path).open(QIODevice::ReadOnly);
        error = opens ? tr("%1: not a 2dData file").arg(shown)
                      : InputFile::tr("%1: can't be read").arg(shown);
        return false;
    }
    // Sizes come from the file: refuse what can't be a map before anything is allocated.
    const qint64 pixels = qint64(header.width) * header.height;
    // Each side is tested for its sign because two negative ones give a positive product: -10 x
    // -10 would pass as 100 pixels. The product is formed in 64 bits, where two ints can't
    // overflow. A side of 0 is accepted and gives an empty map.
    if (header.width < 0 || header.height < 0 || pixels > MaxPixels) {
        qDebug().noquote() << path << "2dData size" << header.width << "x" << header.height
                           << "refused: more than" << MaxPixels << "pixels or negative";
        error = tr("%1: 2dData size %2 x %3 refused: more than %4 pixels or negative")
                    .arg(shown)
                    .arg(header.width)
                    .arg(header.height)
                    .arg(MaxPixels);
        return false;
    }
    if (header.headerSize > MaxHeaderSize) {
        error = tr("%1: 2dData header of %2 bytes refused: more than %3 bytes")
                    .arg(shown)
                    .arg(header.headerSize)
                    .arg(MaxHeaderSize);
        return false;
    }

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = InputFile::tr("%1: can't be read").arg(shown);
        return false;
    }
    const qint64 start = std::max<qint64>(header.headerSize, 0);
    // With a header of 512 bytes, a 100 x 50 map has 5000 pixels and needs 512 + 40000 + 5000 =
    // 45512 bytes. A longer file is accepted and its tail ignored.
    const qint64 valueBytes = 8 * pixels;
    // A file cut short (while being copied, say) would give a map of plausible zeros.
    const qint64 needed = start + valueBytes + pixels;
    if (file.size() < needed) {
        error = tr("%1: 2dData file of %2 bytes; its %3 x %4 map needs %5 bytes")
                    .arg(shown)
                    .arg(file.size())
                    .arg(header.width)
                    .arg(header.height)
                    .arg(needed);
        return false;
    }

    std::vector<double> newValues;
    // Flags are read as bytes, not bool, since a file may hold values other than 0 and 1, which a
    // bool must not have. read turns any non-zero byte into true.
    std::vector<unsigned char> newFlags;
    try {
        newValues.resize(std::size_t(pixels));
        newFlags.resize(std::size_t(pixels));
    } catch (const std::bad_alloc&) {
        error =
            tr("%1: not enough memory for %2 x %3").arg(shown).arg(header.width).arg(header.height);
        return false;
    }
    // Both blocks in one read each, straight into place.
    const bool complete =
        file.seek(start) &&
        file.read(reinterpret_cast<char*>(newValues.data()), valueBytes) == valueBytes &&
        file.read(reinterpret_cast<char*>(newFlags.data()), pixels) == pixels;
    file.close();
    if (!complete) {
        error = tr("%1: read error").arg(shown);
        return false;
    }
    if constexpr (QSysInfo::ByteOrder == QSysInfo::BigEndian) {
        for (double& v : newValues)
            v = qFromLittleEndian(v);
    }
    values = std::move(newValues);
    flags = std::move(newFlags);
    return true;
}

bool TDData0::read(const QString& path)
{
    readError.clear();
    Header header;
    std::vector<double> newValues;
    std::vector<unsigned char> newFlags;
    if (!readBlocks(path, header, newValues, newFlags, readError))
        return false;
    QList<double> valueList;
    QList<bool> flagList;
    try {
        valueList = QList<double>(newValues.begin(), newValues.end());
        flagList.resize(qsizetype(newFlags.size()));
    } catch (const std::bad_alloc&) {
        readError = tr("%1: not enough memory for %2 x %3")
                        .arg(InputFile::shown(path))
                        .arg(header.width)
                        .arg(header.height);
        return false;
    }
    for (std::size_t i = 0; i < newFlags.size(); ++i)
        flagList[qsizetype(i)] = newFlags[i] != 0;

    // Nothing from here on can refuse the file. The range is taken from the header as it stands,
    // not worked out from the values.
    dataId = header.dataId;
    width = header.width;
    height = header.height;
    minValue = header.minValue;
    maxValue = header.maxValue;
    values = std::move(valueList);
    validFlags = std::move(flagList);
    return true;
}

bool TDData0::save(const QString& path) const
{
    // These blanks hold the place of the first line, which names the header size and so can only
    // be written once the length is known.
    QString text(64, u' ');
    text += u'\n';
    text += QStringLiteral("WIDTH: %1\n").arg(width);
    text += QStringLiteral("HEIGHT: %1\n").arg(height);
    text += QStringLiteral("DATA_ID: ") + dataId + u'\n';
    text += QStringLiteral("DATA_STRUCTURE: Header of Size ( HeaderSize: ), Row Double Data Block "
                           "of pixels ( WIDTH: * HEIGHT ), Row Bool Valid Flag Block of pixels ( "
                           "WIDTH: * HEIGHT ) \n");
    text += QStringLiteral("SIZE_OF_DOUBLE: 8\n");
    text += QStringLiteral("SIZE_OF_BOOL: 1\n");
    text += QStringLiteral("MIN_VAL: ") + doubleText(minValue) + u'\n';
    text += QStringLiteral("MAX_VAL: ") + doubleText(maxValue) + u'\n';
    text += QStringLiteral("END_OF_HEADER:\n");

    const qint64 length = text.size();
    // Rounds up to a multiple of 256 that is larger than length: 500 gives 512, and 512 gives 768.
    // At least one padding byte thus follows the text.
    const qint64 headerSize = (length / 256 + 1) * 256;
    const QString first =
        QStringLiteral("%1%2 %3 %4")
            .arg(QStringLiteral("2dData"), QStringLiteral("-V0.0"), QStringLiteral("HeaderSize:"))
            .arg(headerSize);
    // The replacement has the same length as what it overwrites, so length and headerSize stay
    // right. Even a size of 19 digits would make only 43 characters, within the 64 blanks.
    text.replace(0, first.size(), first);

    qDebug().noquote() << "2dData save:" << text << length;

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qDebug().noquote() << "can't open" << path << "to save 2dData";
        return false;
    }
    // Latin-1 takes one byte per character, which is what makes length, counted in characters,
    // usable as a byte count for the padding.
    QByteArray head = text.toLatin1();
    head.append(QByteArray(headerSize - length, '\0'));
    bool ok = file.write(head) == head.size();

    // The block is sized by the list, while the header gives width and height; the two must agree
    // for the file to be read back.
    const qint64 pixels = values.size();
    if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        const qint64 bytes = 8 * pixels;
        ok = ok && file.write(reinterpret_cast<const char*>(values.constData()), bytes) == bytes;
    } else {
        QByteArray block(8 * pixels, Qt::Uninitialized);
        for (qint64 i = 0; i < pixels; ++i)
            qToLittleEndian(values.at(i), block.data() + 8 * i);
        ok = ok && file.write(block) == block.size();
    }
    QByteArray flags(validFlags.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < validFlags.size(); ++i)
        flags[i] = validFlags.at(i) ? 1 : 0;
    ok = ok && file.write(flags) == flags.size();
    // Closing flushes what QFile still buffers, so a write that seemed complete can fail here.
    // That is why error() is asked only afterwards.
    file.close();
    // A full disk must not pass for a saved map.
    if (!ok || file.error() != QFileDevice::NoError) {
        qDebug().noquote() << "can't write" << path << "to save 2dData";
        return false;
    }
    return true;
}

void TDData0::setSize(int w, int h)
{
    width = w;
    height = h;
    // A negative side gives no pixels rather than a negative list size.
    const qsizetype pixels = w > 0 && h > 0 ? qsizetype(w) * h : 0;
    values.resize(pixels);
    validFlags.resize(pixels);
    // Going through setValue also widens the range to take in 0.
    for (qsizetype i = 0; i < pixels; ++i)
        setValue(int(i), 0.0);
    // This has to follow the loop, because setValue marks each pixel it writes as valid.
    validFlags.fill(false);
}

void TDData0::setValue(int index, double v)
{
    // Callers index within the map; anything else would write outside the lists.
    if (index < 0 || index >= values.size() || index >= validFlags.size())
        return;
    // The range only ever widens here: a pixel set to 9 and then to 2 leaves maxValue at 9 or
    // more. NaN fails both comparisons, so it is stored and marked valid without touching the
    // range.
    values[index] = v;
    validFlags[index] = true;
    if (v < minValue)
        minValue = v;
    if (v > maxValue)
        maxValue = v;
}

void TDData0::setRegion(QRect rR)
{
    // The rectangle is stored as given, without clipping it to the map.
    region = rR;
    regionSet = true;
}

void TDData0::regionCleared()
{
    // region keeps its last rectangle, so regionSet must be checked before region is used.
    regionSet = false;
}
