/*
 * Draws a map as an RGB picture with a colour bar and two range labels beside it, and writes it
 * with libpng. layout alone fixes the geometry; write refuses empty maps and oversized pictures
 * before it allocates, then paints background, map, bar and labels into one buffer. Later parts
 * paint over the background, so it must come first.
 */
#include "stack/pngmapwriter.h"

#include "stack/digitfont.h"
#include "stack/tiffmapwriter.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <png.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace {
// At most 4 significant digits: a label is read at a glance.
QString rangeText(double v)
{
    return QString::number(v, 'g', 4);
}
} // namespace

PngMapWriter::Layout PngMapWriter::layout(const MapView& map, const ColorTable& colors)
{
    Layout l;
    // At least 1, so that an empty map doesn't lead to a division by zero below.
    const qint64 shortSide = std::max(1, std::min(map.width, map.height));
    // Rounded up, so that the enlarged short side reaches MinShortSide; a map already that large
    // keeps scale 1.
    l.scale = int(std::max<qint64>(1, (MinShortSide + shortSide - 1) / shortSide));
    const qint64 w = qint64(std::max(map.width, 0)) * l.scale;
    const qint64 h = qint64(std::max(map.height, 0)) * l.scale;
    // Capped one above MaxSide: the value fits an int, yet write still sees the picture as too
    // large.
    const int cw = int(std::min<qint64>(w, MaxSide + 1));
    const int ch = int(std::min<qint64>(h, MaxSide + 1));
    // Text grows with the picture: a height of 1024 gives 4, below 768 it stays 2, and from 2048
    // on it is 8.
    l.textScale = std::clamp(ch / 256, 2, 8);
    const int k = l.textScale;
    l.upperText = rangeText(colors.zmax);
    l.lowerText = rangeText(colors.zmin);
    l.map = QRect(0, 0, cw, ch);
    l.bar = QRect(cw + 4 * k, 0, 12 * k, ch);
    // QRect::right() is the last column inside the bar, hence the + 1. With k = 2 the bar covers
    // columns cw + 8 to cw + 31 and the labels start at cw + 36.
    const int labelX = l.bar.right() + 1 + 2 * k;
    const int textH = DigitFont::height(k);
    l.upperLabel = QRect(labelX, 0, DigitFont::width(l.upperText, k), textH);
    l.lowerLabel = QRect(labelX, ch - textH, DigitFont::width(l.lowerText, k), textH);
    l.size = QSize(labelX + std::max(l.upperLabel.width(), l.lowerLabel.width()) + 2 * k, ch);
    return l;
}

QString PngMapWriter::fileName(const QString& prefix, const QString& mapName)
{
    // Taking the TIFF name and changing its extension keeps the two files of a map named alike.
    const QString tif = TiffMapWriter::fileName(prefix, mapName);
    return tif.left(tif.lastIndexOf(QLatin1Char('.'))) + QStringLiteral(".png");
}

bool PngMapWriter::write(const MapView& map, const ColorTable& colors, const QString& path,
                         QString& error)
{
    const QString shown = QFileInfo(path).fileName();
    if (map.width <= 0 || map.height <= 0 || map.values == nullptr) {
        error =
            QCoreApplication::translate("PngMapWriter", "The map %1 is empty: %2 is not written.")
                .arg(map.name, shown);
        return false;
    }
    const Layout l = layout(map, colors);
    if (l.size.width() > MaxSide || l.size.height() > MaxSide) {
        error = QCoreApplication::translate(
                    "PngMapWriter",
                    "The picture of the %1 x %2 map %3 would be too large: %4 is not written.")
                    .arg(map.width)
                    .arg(map.height)
                    .arg(map.name, shown);
        return false;
    }
    const int W = l.size.width();
    const int H = l.size.height();
    std::vector<png_byte> pixels;
    try {
        pixels.resize(size_t(W) * size_t(H) * 3);
    } catch (const std::bad_alloc&) {
        error = QCoreApplication::translate("PngMapWriter",
                                            "Not enough memory for a picture of %1 x %2 pixels.")
                    .arg(W)
                    .arg(H);
        return false;
    }
    // There is no bounds check here: callers must stay within W x H, which the rectangles from
    // layout are sized for.
    const auto put = [&](int x, int y, Rgb c) {
        png_byte* p = pixels.data() + (size_t(y) * size_t(W) + size_t(x)) * 3;
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
    };
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x)
            put(x, y, Background);
    }
    // The map: one line of cells per map row, repeated scale times.
    const size_t lineBytes = size_t(l.map.width()) * 3;
    for (int r = 0; r < map.height; ++r) {
        const int top = r * l.scale;
        // Map rows grow upward and picture rows downward: in a map of height 3, picture row 0
        // shows y = 2.
        const int y = map.height - 1 - r;
        for (int x = 0; x < map.width; ++x) {
            const Rgb c = colors.shownColor(map.at(x, y));
            for (int i = 0; i < l.scale; ++i)
                put(x * l.scale + i, top, c);
        }
        // Only the first line of each cell row is coloured; the other scale - 1 lines are copies
        // of it, over the map's width alone.
        const png_byte* first = pixels.data() + size_t(top) * size_t(W) * 3;
        for (int i = 1; i < l.scale; ++i)
            std::memcpy(pixels.data() + size_t(top + i) * size_t(W) * 3, first, lineBytes);
    }
    // The bar: each pixel row at the table position of its centre.
    const double span = colors.topShown - colors.bottomShown;
    for (int y = 0; y < l.bar.height(); ++y) {
        // In a bar 256 pixels high the top row lies at 255.5/256 of the span and the bottom row at
        // 0.5/256, so the high end is on top, beside the upper label.
        const double s =
            colors.bottomShown + (l.bar.height() - 1 - y + 0.5) / l.bar.height() * span;
        const Rgb c = colors.barColorAt(s);
        for (int x = l.bar.left(); x <= l.bar.right(); ++x)
            put(x, y, c);
    }
    for (const auto& [text, at] : {std::pair{&l.upperText, l.upperLabel.topLeft()},
                                   std::pair{&l.lowerText, l.lowerLabel.topLeft()}}) {
        DigitFont::draw(*text, l.textScale,
                        [&](int x, int y) { put(at.x() + x, at.y() + y, Ink); });
    }

    png_image image;
    // libpng's simplified API needs the structure zeroed, its opaque pointer above all, and the
    // version set before the call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(W);
    image.height = png_uint_32(H);
    image.format = PNG_FORMAT_RGB;
    image.flags = PNG_IMAGE_FLAG_FAST; // maps have long runs of a colour: little to gain from more
    // The 0 after the pixels is the row stride, which tells libpng that the rows are packed
    // without padding, as put lays them out.
    const bool ok = png_image_write_to_file(&image, QFile::encodeName(path).constData(), 0,
                                            pixels.data(), 0, nullptr) != 0;
    if (!ok) {
        qDebug() << "libpng:" << image.message;
        png_image_free(&image);
        // A failed write may leave part of a file behind, which must not pass for a picture.
        QFile::remove(path);
        error = QCoreApplication::translate("PngMapWriter", "%1 can't be written.").arg(shown);
    }
    return ok;
}
