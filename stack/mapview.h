#pragma once

#include <QString>
#include <QtGlobal>

#include <cstddef>

// One result map as the writers take it, without a copy: cell (x, y) of a width × height map
// is values[(y·width + x)·stride], with rows growing upward (y = 0 is the bottom row, as in
// ImageStack). A stride above 1 reads one entry of a result list stored pixel after pixel.
// NaN marks a cell without a result.
struct MapView
{
    QString name; // e.g. "Valence": the file name's or dataset's suffix
    int width = 0;
    int height = 0;
    const double* values = nullptr;
    qint64 stride = 1;
    QString description; // written with the map (TIFF image description, HDF5 attribute)

    double at(int x, int y) const
    {
        return values[static_cast<size_t>((qint64(y) * width + x) * stride)];
    }
};
