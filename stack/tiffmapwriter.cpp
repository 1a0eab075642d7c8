/*
 * Writes a set of maps, one TIFF file each, as a single all-or-none step. writeFiles() checks
 * every map first, then opens all files, goes through them strip by strip with one shared buffer,
 * and closes them; the first failure stops the writing, and the files opened are then removed.
 * write() and writeAll() only build the lists of maps and paths for it. Each open file has its own
 * libtiff handle, error text and strip height.
 */
#include "stack/tiffmapwriter.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <vector>

namespace {
// About this many bytes a strip: few writes, small buffers.
const qint64 StripBytes = 64 * 1024;

int onError(TIFF*, void* user, const char* module, const char* fmt, va_list ap)
{
    char text[512];
    std::vsnprintf(text, sizeof text, fmt, ap);
    *static_cast<QString*>(user) = QString::fromLocal8Bit(module ? module : "") +
                                   QStringLiteral(": ") + QString::fromLocal8Bit(text);
    return 1;
}

int onWarning(TIFF*, void*, const char*, const char*, va_list)
{
    return 1;
}

// One map's file while its strips are written.
struct Output
{
    const MapView* map = nullptr;
    QString path;
    TIFF* tif = nullptr;
    QString libError;
    int rowsPerStrip = 1;
    // Stays true after close() has cleared tif, so that a failure in another map's file still
    // finds this one to remove.
    bool opened = false;

    bool open()
    {
        TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
        TIFFOpenOptionsSetErrorHandlerExtR(options, onError, &libError);
        TIFFOpenOptionsSetWarningHandlerExtR(options, onWarning, nullptr);
        // BigTIFF only where a classic TIFF's 4 GiB would not do.
        const bool big = qint64(map->width) * map->height * 4 > (qint64(1) << 31);
        // The switch comes at half that limit: a 20000 x 20000 map has 1.6e9 bytes and stays
        // classic, while 30000 x 30000 has 3.6e9, over 2^31, and becomes BigTIFF.
        tif = TIFFOpenExt(QFile::encodeName(path).constData(), big ? "w8" : "w", options);
        TIFFOpenOptionsFree(options);
        if (tif == nullptr)
            return false;
        opened = true;
        // A map 1000 wide has 4000 bytes a row and gets 65536 / 4000 = 16 rows a strip; one 20000
        // wide would get 0 and is raised to 1. Width and height must be positive here, which
        // writeFiles() has checked.
        rowsPerStrip =
            int(std::clamp<qint64>(StripBytes / (qint64(map->width) * 4), 1, map->height));
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(map->width));
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(map->height));
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(32));
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(1));
        TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, uint16_t(SAMPLEFORMAT_IEEEFP));
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, uint16_t(PHOTOMETRIC_MINISBLACK));
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG));
        TIFFSetField(tif, TIFFTAG_COMPRESSION, uint16_t(COMPRESSION_NONE));
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(rowsPerStrip));
        TIFFSetField(tif, TIFFTAG_PAGENAME, map->name.toUtf8().constData());
        TIFFSetField(tif, TIFFTAG_SOFTWARE, "zela");
        if (!map->description.isEmpty())
            TIFFSetField(tif, TIFFTAG_IMAGEDESCRIPTION, map->description.toUtf8().constData());
        return true;
    }

    // Rounds up: 100 rows at 16 a strip make 7 strips, the last with 4 rows.
    int strips() const { return (map->height + rowsPerStrip - 1) / rowsPerStrip; }

    // Strip s: file rows from s·rowsPerStrip on, file row t being map row height − 1 − t.
    bool writeStrip(int s, std::vector<float>& buffer)
    {
        const int w = map->width;
        const int top = s * rowsPerStrip;
        const int n = std::min(rowsPerStrip, map->height - top);
        buffer.resize(size_t(n) * size_t(w));
        for (int r = 0; r < n; ++r) {
            // In a map 100 high with 16 rows a strip, strip 6 begins at file row 96, which is map
            // row 3.
            const int y = map->height - 1 - (top + r);
            float* out = buffer.data() + size_t(r) * size_t(w);
            for (int x = 0; x < w; ++x)
                out[x] = static_cast<float>(map->at(x, y));
        }
        return TIFFWriteEncodedStrip(tif, uint32_t(s), buffer.data(), tmsize_t(n) * w * 4) >= 0;
    }

    bool close()
    {
        // TIFFClose returns nothing, so the directory is written by a call of its own, whose
        // result tells whether the file could be finished.
        const bool ok = TIFFWriteDirectory(tif) != 0;
        TIFFClose(tif);
        tif = nullptr;
        return ok;
    }
};
} // namespace

QString TiffMapWriter::fileName(const QString& prefix, const QString& mapName)
{
    QString name = mapName;
    for (QChar& c : name) {
        // Qt counts letters beyond ASCII as letters, so the last test is what replaces them.
        // "Valence (mean)" becomes "Valence__mean_"; the prefix is taken as it is.
        if (!(c.isLetterOrNumber() || c == u'-' || c == u'.' || c == u'_') || c.unicode() > 127)
            c = u'_';
    }
    return prefix + QLatin1Char('_') + name + QStringLiteral(".tif");
}

bool TiffMapWriter::write(const MapView& map, const QString& path, QString& error)
{
    return writeFiles({map}, {path}, error);
}

bool TiffMapWriter::writeAll(const QList<MapView>& maps, const QString& prefix,
                             QStringList& written, QString& error)
{
    QStringList paths;
    for (const MapView& m : maps)
        paths.append(fileName(prefix, m.name));
    if (!writeFiles(maps, paths, error))
        return false;
    written = paths;
    return true;
}

bool TiffMapWriter::writeFiles(const QList<MapView>& maps, const QStringList& paths, QString& error)
{
    // All maps are checked before the first file is opened, since opening already replaces what is
    // at the path.
    for (int i = 0; i < maps.size(); ++i) {
        const MapView& m = maps[i];
        if (m.width <= 0 || m.height <= 0 || m.values == nullptr) {
            error = QCoreApplication::translate("TiffMapWriter",
                                                "The map %1 is empty: %2 is not written.")
                        .arg(m.name, QFileInfo(paths[i]).fileName());
            return false;
        }
    }
    // All files at once, strip by strip: maps that are entries of one result list are then
    // read together, a few rows at a time, instead of the whole list once for each map.
    std::vector<Output> outputs(size_t(maps.size()));
    // outputs must keep its size from here on: once a file is open, libtiff holds the address of
    // its libError, which a reallocation would move.
    for (int i = 0; i < maps.size(); ++i) {
        outputs[size_t(i)].map = &maps[i];
        outputs[size_t(i)].path = paths[i];
    }
    int failed = -1;
    int strips = 0;
    for (int i = 0; i < int(outputs.size()) && failed < 0; ++i) {
        if (outputs[size_t(i)].open())
            strips = std::max(strips, outputs[size_t(i)].strips());
        else
            failed = i;
    }
    std::vector<float> buffer;
    for (int s = 0; s < strips && failed < 0; ++s) {
        for (int i = 0; i < int(outputs.size()) && failed < 0; ++i) {
            Output& o = outputs[size_t(i)];
            // Maps may differ in height, so one with fewer strips is done earlier.
            if (s < o.strips() && !o.writeStrip(s, buffer))
                failed = i;
        }
    }
    for (int i = 0; i < int(outputs.size()); ++i) {
        Output& o = outputs[size_t(i)];
        // close() has to stand before the test of failed: files still open are closed even after a
        // failure, and the first failure remains the one reported.
        if (o.tif != nullptr && !o.close() && failed < 0)
            failed = i;
    }
    if (failed < 0)
        return true;
    if (!outputs[size_t(failed)].libError.isEmpty())
        qDebug() << "libtiff:" << outputs[size_t(failed)].libError;
    for (const Output& o : outputs) {
        if (o.opened)
            QFile::remove(o.path);
    }
    error = QCoreApplication::translate("TiffMapWriter", "%1 can't be written.")
                .arg(QFileInfo(paths[failed]).fileName());
    return false;
}
