#pragma once

#include "stack/colortable.h"
#include "stack/mapview.h"

#include <QRect>
#include <QSize>
#include <QString>

// Writes a map as the map panel shows it, as an 8-bit RGB PNG (libpng): each map cell as a
// square of scale × scale pixels, the scale the smallest integer that makes the short side at
// least MinShortSide pixels, coloured by the colour table and its value range (NaN cells in
// ColorTable::Masked). Beside it, on white, the colour bar as the panel paints it, from zmin
// at its bottom to zmax at its top, and those two values as the panel's fields show them
// ('g', 6 significant digits) in black at its top and bottom. The picture's top row is the
// map's top row.
class PngMapWriter
{
public:
    static constexpr int MinShortSide = 512;
    // The longest side a picture may have (libpng's default limit for readers).
    static constexpr int MaxSide = 1000000;
    static constexpr Rgb Background{255, 255, 255};
    static constexpr Rgb Ink{0, 0, 0};

    // Where everything goes in the picture.
    struct Layout
    {
        int scale = 1;     // picture pixels per map cell, each way
        int textScale = 2; // pixels per font pixel
        QSize size;
        QRect map;
        QRect bar;
        QRect upperLabel; // zmax
        QRect lowerLabel; // zmin
        QString upperText;
        QString lowerText;
    };

    static Layout layout(const MapView& map, const ColorTable& colors);

    // PREFIX_<name>.png, the name made as TiffMapWriter::fileName makes it.
    static QString fileName(const QString& prefix, const QString& mapName);

    // Replaces path with the picture. False, with a message and no file left, when it can't
    // be written or would be larger than MaxSide.
    static bool write(const MapView& map, const ColorTable& colors, const QString& path,
                      QString& error);
};
