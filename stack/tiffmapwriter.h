#pragma once

#include "stack/mapview.h"

#include <QList>
#include <QString>
#include <QStringList>

// Writes result maps as single-page 32-bit float TIFF files (uncompressed, one sample per
// pixel, NaN where there is no result), as ImageJ/Fiji and tifffile read them. The first row
// of the file is the map's top row (y = height − 1), so an exported map lies on the image it
// came from.
class TiffMapWriter
{
public:
    // PREFIX_<name>.tif, e.g. sample_Valence.tif; characters of the name other than letters,
    // digits, '-', '.' and '_' become '_'.
    static QString fileName(const QString& prefix, const QString& mapName);

    // Replaces path with the map. False, with a message and no file left, when it can't be
    // written.
    static bool write(const MapView& map, const QString& path, QString& error);
    // Every map to fileName(prefix, its name), in order; written lists the files. On a
    // failure the files written so far are removed again.
    static bool writeAll(const QList<MapView>& maps, const QString& prefix, QStringList& written,
                         QString& error);

private:
    // maps[i] to paths[i]; all or none.
    static bool writeFiles(const QList<MapView>& maps, const QStringList& paths, QString& error);
};
