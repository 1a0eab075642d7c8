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
const qint64 StripBytes = 256 * 1024;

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

bool writeStrips(TIFF* tif, const MapView& map)
{
    const int w = map.width;
    const int h = map.height;
    const uint32_t rows = uint32_t(std::clamp<qint64>(StripBytes / (qint64(w) * 4), 1, h));
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(w));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(h));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(32));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(1));
    TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, uint16_t(SAMPLEFORMAT_IEEEFP));
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, uint16_t(PHOTOMETRIC_MINISBLACK));
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG));
    TIFFSetField(tif, TIFFTAG_COMPRESSION, uint16_t(COMPRESSION_NONE));
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rows);
    TIFFSetField(tif, TIFFTAG_PAGENAME, map.name.toUtf8().constData());
    TIFFSetField(tif, TIFFTAG_SOFTWARE, "zela");
    std::vector<float> strip(size_t(rows) * size_t(w));
    uint32_t s = 0;
    for (int top = 0; top < h; top += int(rows), ++s) {
        const int n = std::min(int(rows), h - top);
        for (int r = 0; r < n; ++r) {
            // File row top + r is map row h − 1 − (top + r).
            const int y = h - 1 - (top + r);
            float* out = strip.data() + size_t(r) * size_t(w);
            for (int x = 0; x < w; ++x)
                out[x] = static_cast<float>(map.at(x, y));
        }
        if (TIFFWriteEncodedStrip(tif, s, strip.data(), tmsize_t(n) * w * 4) < 0)
            return false;
    }
    return TIFFWriteDirectory(tif) != 0;
}
} // namespace

QString TiffMapWriter::fileName(const QString& prefix, const QString& mapName)
{
    QString name = mapName;
    for (QChar& c : name) {
        if (!(c.isLetterOrNumber() || c == u'-' || c == u'.' || c == u'_') || c.unicode() > 127)
            c = u'_';
    }
    return prefix + QLatin1Char('_') + name + QStringLiteral(".tif");
}

bool TiffMapWriter::write(const MapView& map, const QString& path, QString& error)
{
    const QString shown = QFileInfo(path).fileName();
    if (map.width <= 0 || map.height <= 0 || map.values == nullptr) {
        error =
            QCoreApplication::translate("TiffMapWriter", "The map %1 is empty: %2 is not written.")
                .arg(map.name, shown);
        return false;
    }
    QString libError;
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, onError, &libError);
    TIFFOpenOptionsSetWarningHandlerExtR(options, onWarning, nullptr);
    // BigTIFF only where a classic TIFF's 4 GiB would not do.
    const bool big = qint64(map.width) * map.height * 4 > (qint64(1) << 31);
    TIFF* tif = TIFFOpenExt(QFile::encodeName(path).constData(), big ? "w8" : "w", options);
    TIFFOpenOptionsFree(options);
    bool ok = tif != nullptr && writeStrips(tif, map);
    if (tif != nullptr)
        TIFFClose(tif);
    if (!ok) {
        if (!libError.isEmpty())
            qDebug() << "libtiff:" << libError;
        QFile::remove(path);
        error = QCoreApplication::translate("TiffMapWriter", "%1 can't be written.").arg(shown);
    }
    return ok;
}

bool TiffMapWriter::writeAll(const QList<MapView>& maps, const QString& prefix,
                             QStringList& written, QString& error)
{
    QStringList done;
    for (const MapView& m : maps) {
        const QString path = fileName(prefix, m.name);
        if (!write(m, path, error)) {
            for (const QString& f : done)
                QFile::remove(f);
            return false;
        }
        done.append(path);
    }
    written = done;
    return true;
}
