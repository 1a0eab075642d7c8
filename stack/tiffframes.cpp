/*
 * Turns TIFF pages into frames of doubles. open() walks the pages of all files once, refuses the
 * list at the first page that doesn't fit, and records for each page its file, its place there and
 * its sample type; a frame number is an index into that record. A read looks the page up, lets
 * select() bring libtiff to it, and hands over to the strip or the tile reader. The reads share
 * one libtiff handle and the position it stands at, so an object serves one read at a time, and
 * reading in page order needs the fewest moves.
 */
#include "stack/tiffframes.h"

#include "stack/imagestack.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <tiffio.h>

#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace {
// libtiff's complaints go to the reader that opened the file instead of standard error.
int onError(TIFF*, void* user, const char* module, const char* fmt, va_list ap)
{
    // A complaint longer than 511 characters is cut. A later one replaces an earlier one, and
    // open() takes a non-empty string as the sign of damage.
    char text[512];
    std::vsnprintf(text, sizeof text, fmt, ap);
    auto* target = static_cast<QString*>(user);
    *target = QString::fromLocal8Bit(module ? module : "") + QStringLiteral(": ") +
              QString::fromLocal8Bit(text);
    return 1;
}

int onWarning(TIFF*, void*, const char*, const char*, va_list)
{
    return 1; // unknown private tags and the like: nothing a user can act on
}

// 16-bit unsigned integers give U16 and 32-bit floats F32; 12-bit integers, 16-bit floats and
// complex samples give false and leave s as it was.
bool sampleOf(int format, int bits, FrameSource::Sample& s)
{
    using S = FrameSource::Sample;
    if (format == SAMPLEFORMAT_UINT || format == SAMPLEFORMAT_INT) {
        const bool u = format == SAMPLEFORMAT_UINT;
        switch (bits) {
        case 8:
            s = u ? S::U8 : S::I8;
            return true;
        case 16:
            s = u ? S::U16 : S::I16;
            return true;
        case 32:
            s = u ? S::U32 : S::I32;
            return true;
        case 64:
            s = u ? S::U64 : S::I64;
            return true;
        default:
            return false;
        }
    }
    if (format == SAMPLEFORMAT_IEEEFP && (bits == 32 || bits == 64)) {
        s = bits == 32 ? S::F32 : S::F64;
        return true;
    }
    return false;
}
} // namespace

bool TiffFrames::isTiff(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // The signatures hold a zero byte, at which a plain C string would end, so their length is
    // given. A file under four bytes matches none.
    const QByteArray head = f.read(4);
    return head == QByteArray("II*\0", 4) || head == QByteArray("MM\0*", 4) ||
           head == QByteArray("II+\0", 4) || head == QByteArray("MM\0+", 4);
}

std::unique_ptr<TiffFrames> TiffFrames::open(const QStringList& files, QString& error)
{
    std::unique_ptr<TiffFrames> t(new TiffFrames);
    t->files = files;
    for (int i = 0; i < files.size(); ++i) {
        const QString name = QFileInfo(files[i]).fileName();
        if (!t->openFile(i)) {
            error =
                QFileInfo::exists(files[i])
                    ? QCoreApplication::translate("TiffFrames", "%1 is truncated or damaged.")
                          .arg(name)
                    : QCoreApplication::translate("TiffFrames", "%1 can't be opened.").arg(name);
            return nullptr;
        }
        int directory = 0;
        do {
            const int page = directory + 1;
            // TIFFGetField leaves its variable alone when the tag is missing, so a page without a
            // width or height keeps 0 and is refused as damaged below. A page that doesn't state
            // its depth counts as 1 bit a sample, which sampleOf() refuses.
            uint32_t pw = 0;
            uint32_t ph = 0;
            uint16_t bits = 1;
            uint16_t format = SAMPLEFORMAT_UINT;
            uint16_t spp = 1;
            TIFFGetField(t->tif, TIFFTAG_IMAGEWIDTH, &pw);
            TIFFGetField(t->tif, TIFFTAG_IMAGELENGTH, &ph);
            TIFFGetFieldDefaulted(t->tif, TIFFTAG_BITSPERSAMPLE, &bits);
            TIFFGetFieldDefaulted(t->tif, TIFFTAG_SAMPLEFORMAT, &format);
            TIFFGetFieldDefaulted(t->tif, TIFFTAG_SAMPLESPERPIXEL, &spp);
            uint16_t photometric = PHOTOMETRIC_MINISBLACK;
            TIFFGetFieldDefaulted(t->tif, TIFFTAG_PHOTOMETRIC, &photometric);
            // Too large is said as such, also where libtiff gave up on the page's size.
            if (qint64(pw) * ph > ImageStack::MaxPixels) {
                error = QCoreApplication::translate(
                            "TiffFrames",
                            "Page %1 of %2 is %3 x %4 pixels, more than the %5 pixels a map may "
                            "have.")
                            .arg(page)
                            .arg(name)
                            .arg(pw)
                            .arg(ph)
                            .arg(ImageStack::MaxPixels);
                return nullptr;
            }
            // libtiff can complain about a directory and still deliver its fields, so a complaint
            // refuses the page even when the size looks right.
            if (pw == 0 || ph == 0 || !t->libError.isEmpty()) {
                error = QCoreApplication::translate("TiffFrames",
                                                    "%1 is truncated or damaged (page %2).")
                            .arg(name)
                            .arg(page);
                return nullptr;
            }
            if (spp != 1) {
                error = QCoreApplication::translate(
                            "TiffFrames",
                            "Page %1 of %2 has %3 samples per pixel; a stack needs one value "
                            "per pixel.")
                            .arg(page)
                            .arg(name)
                            .arg(spp);
                return nullptr;
            }
            Sample sample = Sample::U8;
            if (!sampleOf(format, bits, sample)) {
                error = QCoreApplication::translate(
                            "TiffFrames",
                            "Page %1 of %2 holds %3-bit samples of a kind that can't be read; "
                            "stacks are read from 8, 16, 32 or 64-bit integers and 32 or 64-bit "
                            "floats.")
                            .arg(page)
                            .arg(name)
                            .arg(bits);
                return nullptr;
            }
            // Palette indices and inverted grey are no measured values.
            if (photometric == PHOTOMETRIC_PALETTE || photometric == PHOTOMETRIC_MINISWHITE) {
                error = (photometric == PHOTOMETRIC_PALETTE
                             ? QCoreApplication::translate(
                                   "TiffFrames",
                                   "Page %1 of %2 holds palette colours; a stack needs one "
                                   "measured value per pixel.")
                             : QCoreApplication::translate(
                                   "TiffFrames",
                                   "Page %1 of %2 is stored white-is-zero; a stack needs the "
                                   "values as measured."))
                            .arg(page)
                            .arg(name);
                return nullptr;
            }
            // The first page of the first file sets the size for all files. Sample types aren't
            // compared: each page keeps its own, so 16-bit and float pages can be mixed.
            if (t->pages.empty()) {
                t->w = int(pw);
                t->h = int(ph);
            } else if (int(pw) != t->w || int(ph) != t->h) {
                error = QCoreApplication::translate(
                            "TiffFrames",
                            "Page %1 of %2 is %3 x %4 pixels, but the first page is %5 x %6; "
                            "the pages of a stack must all be of one size.")
                            .arg(page)
                            .arg(name)
                            .arg(pw)
                            .arg(ph)
                            .arg(t->w)
                            .arg(t->h);
                return nullptr;
            }
            t->pages.push_back({i, directory, sample});
            ++directory;
        } while (TIFFReadDirectory(t->tif));
        // A directory chain that breaks off is a damaged file, not a shorter stack.
        if (!t->libError.isEmpty()) {
            qDebug() << "libtiff:" << t->libError;
            error =
                QCoreApplication::translate("TiffFrames", "%1 is truncated or damaged (page %2).")
                    .arg(name)
                    .arg(directory + 1);
            return nullptr;
        }
        // At the end of the chain the last page stays current. With 3 pages the local directory
        // ends at 3, so the member becomes 2 and the page count 3. select() relies on the member
        // matching libtiff's position.
        t->directory = directory - 1;
        t->filePages.append(directory);
    }
    return t;
}

TiffFrames::~TiffFrames()
{
    if (tif != nullptr)
        TIFFClose(tif);
}

// When file i is already open its current page is kept. Otherwise the state is reset before the
// attempt, so after a failure no file is open and current is -1.
bool TiffFrames::openFile(int i)
{
    if (current == i && tif != nullptr)
        return true;
    if (tif != nullptr)
        TIFFClose(tif);
    tif = nullptr;
    current = -1;
    directory = -1;
    libError.clear();
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    // libtiff keeps the address of libError while the file is open, so the object must not move in
    // memory; open() holds it by pointer and copying is deleted.
    TIFFOpenOptionsSetErrorHandlerExtR(options, onError, &libError);
    TIFFOpenOptionsSetWarningHandlerExtR(options, onWarning, nullptr);
    // The m turns memory mapping off: libtiff reads through file calls, so a file cut short
    // meanwhile gives a read error, not a memory fault.
    tif = TIFFOpenExt(QFile::encodeName(files[i]).constData(), "rm", options);
    TIFFOpenOptionsFree(options);
    if (tif == nullptr) {
        if (!libError.isEmpty())
            qDebug() << "libtiff:" << libError;
        return false;
    }
    current = i;
    directory = 0;
    return true;
}

// On success the tag queries and reads that follow concern this page. Going from page 4 to 5 of a
// file is one step; going back to 2 is a search.
bool TiffFrames::select(const Page& page)
{
    if (!openFile(page.file))
        return false;
    if (directory == page.directory)
        return true;
    // The next page is one step along the chain; any other is found from the first.
    const bool ok = page.directory == directory + 1 ? TIFFReadDirectory(tif) != 0
                                                    : TIFFSetDirectory(tif, tdir_t(page.directory));
    directory = ok ? page.directory : -1;
    return ok;
}

QString TiffFrames::damaged(const Page& page) const
{
    if (!libError.isEmpty())
        qDebug() << "libtiff:" << libError;
    return QCoreApplication::translate("TiffFrames", "%1 is truncated or damaged (page %2).")
        .arg(QFileInfo(files[page.file]).fileName())
        .arg(page.directory + 1);
}

bool TiffFrames::read(int k, double* dst, QString& error)
{
    return readRows(k, 0, h, dst, error);
}

bool TiffFrames::readRows(int k, int top, int rows, double* dst, QString& error)
{
    const Page& page = pages.at(size_t(k));
    libError.clear();
    // select() has to come first: whether the image is tiled is asked of the current page, and tif
    // is null after a failed opening.
    const bool ok = select(page) && (TIFFIsTiled(tif) ? readTiles(page, top, rows, dst)
                                                      : readStrips(page, top, rows, dst));
    if (!ok)
        error = damaged(page);
    return ok;
}

// Fills dst upside down, the lowest row of the band first. With top 40 and rows 30, file row 69
// goes to row 0 of dst and file row 40 to row 29.
bool TiffFrames::readStrips(const Page& page, int top, int rows, double* dst)
{
    uint32_t rowsPerStrip = uint32_t(h);
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    // Without the tag libtiff gives the largest 32-bit number, meaning one strip; the clamp brings
    // it down to the image height, so the buffer holds one image at most. The lower bound keeps 0
    // from becoming a divisor.
    rowsPerStrip = std::clamp<uint32_t>(rowsPerStrip, 1, uint32_t(h));
    const qint64 rowBytes = qint64(w) * bytes(page.sample);
    std::vector<unsigned char> buffer(static_cast<size_t>(rowBytes * rowsPerStrip));
    const uint32_t strips = TIFFNumberOfStrips(tif);
    const int end = top + rows;
    // Too few strips for the rows wanted means a damaged page; without this test the loop would
    // end early and leave part of dst unwritten.
    if (qint64(strips) * rowsPerStrip < end)
        return false;
    uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    const bool plain = compression == COMPRESSION_NONE;
    // With 30 rows a strip and a band of rows 40 to 69, this starts at strip 40 / 30 = 1, takes
    // rows 40 to 59 there and 60 to 69 from strip 2, then stops at strip 3, which begins at row
    // 90.
    for (uint32_t s = uint32_t(top) / rowsPerStrip; s < strips; ++s) {
        const qint64 first = qint64(s) * rowsPerStrip;
        if (first >= end)
            break;
        const int held = int(std::min<qint64>(rowsPerStrip, h - first));
        const int from = int(std::max<qint64>(first, top));
        const int to = int(std::min<qint64>(first + held, end));
        const unsigned char* rowsRead = buffer.data() + (from - first) * rowBytes;
        if (plain) {
            // Only the rows wanted, not the whole strip: bands of a few rows each read the
            // file once in all.
            if (!readPlainRows(page, s, from - first, to - from, rowBytes, buffer.data()))
                return false;
            rowsRead = buffer.data();
        } else {
            const tmsize_t got =
                TIFFReadEncodedStrip(tif, s, buffer.data(), tmsize_t(buffer.size()));
            if (got < held * rowBytes)
                return false;
        }
        for (int r = from; r < to; ++r)
            convert(page.sample, rowsRead + (r - from) * rowBytes, w,
                    dst + qint64(end - 1 - r) * w);
    }
    return true;
}

bool TiffFrames::readPlainRows(const Page& page, uint32_t strip, int skip, int count,
                               qint64 rowBytes, unsigned char* out)
{
    const qint64 length = count * rowBytes;
    // Uncompressed rows lie one after the other: at 200 bytes a row, skipping 10 rows starts 2000
    // bytes into the strip, and reading 20 more needs a strip of at least 6000 bytes.
    const qint64 offset = qint64(TIFFGetStrileOffset(tif, strip)) + skip * rowBytes;
    if (qint64(TIFFGetStrileByteCount(tif, strip)) < (skip + count) * rowBytes || offset <= 0)
        return false;
    for (qint64 done = 0; done < length;) {
        // pread may return fewer bytes than asked, hence the loop; 0 is the end of the file and -1
        // an error, and both fail the read.
        const ssize_t got =
            pread(TIFFFileno(tif), out + done, size_t(length - done), offset + done);
        if (got <= 0)
            return false;
        done += got;
    }
    // These bytes come straight from the file, without the swap libtiff does itself when it
    // decodes a strip. Single-byte samples need none.
    if (TIFFIsByteSwapped(tif)) {
        const tmsize_t n = tmsize_t(length / bytes(page.sample));
        switch (bytes(page.sample)) {
        case 2:
            TIFFSwabArrayOfShort(reinterpret_cast<uint16_t*>(out), n);
            break;
        case 4:
            TIFFSwabArrayOfLong(reinterpret_cast<uint32_t*>(out), n);
            break;
        case 8:
            TIFFSwabArrayOfLong8(reinterpret_cast<uint64_t*>(out), n);
            break;
        default:
            break;
        }
    }
    return true;
}

bool TiffFrames::readTiles(const Page& page, int top, int rows, double* dst)
{
    uint32_t tw = 0;
    uint32_t th = 0;
    TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tw);
    TIFFGetField(tif, TIFFTAG_TILELENGTH, &th);
    if (tw == 0 || th == 0 || qint64(tw) * th > ImageStack::MaxPixels)
        return false;
    const int b = bytes(page.sample);
    const qint64 tileBytes = qint64(tw) * th * b;
    std::vector<unsigned char> buffer(static_cast<size_t>(tileBytes));
    const uint32_t end = uint32_t(top + rows);
    // Rounds top down to the start of its row of tiles: with tiles 256 high, row 300 begins in the
    // tiles at 256. A tile is decoded whole even when the band needs only a few of its rows.
    for (uint32_t y = uint32_t(top) / th * th; y < end; y += th) {
        for (uint32_t x = 0; x < uint32_t(w); x += tw) {
            const tmsize_t got = TIFFReadEncodedTile(tif, TIFFComputeTile(tif, x, y, 0, 0),
                                                     buffer.data(), tmsize_t(tileBytes));
            if (got < tileBytes)
                return false;
            const uint32_t from = std::max<uint32_t>(y, uint32_t(top));
            const uint32_t to = std::min<uint32_t>(y + th, end);
            // Edge tiles are padded to full size, and this cuts the padding off: at a width of
            // 1000 with tiles 256 wide, the last tile starts at 768 and gives 232 columns. Rows in
            // buffer remain a full tile width apart.
            const int cols = int(std::min<uint32_t>(tw, uint32_t(w) - x));
            for (uint32_t r = from; r < to; ++r)
                convert(page.sample, buffer.data() + qint64(r - y) * tw * b, cols,
                        dst + qint64(end - 1 - r) * w + x);
        }
    }
    return true;
}
