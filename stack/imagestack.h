#pragma once

#include <QList>
#include <QtGlobal>

#include <cstddef>
#include <vector>

// A stack of absorbance maps, one frame per energy, held in memory.
//
// Frame k's pixel (x, y) is values[k·width·height + y·width + x]. Row y = 0 is the bottom row,
// as the map panels draw it (their rows grow upward): an image file's first (top) row becomes
// the last row, y = height − 1, so that a map appears the same way up as in ImageJ, and the
// writers turn the rows back, so that an exported map lies exactly on the image it came from.
struct ImageStack
{
    // Pixels a frame may have: the limit of the program's maps (TDData0::MaxPixels).
    static constexpr qint64 MaxPixels = qint64(1) << 24;

    QList<double> energies; // eV, one per frame, in the order of the file
    int width = 0;
    int height = 0;
    std::vector<double> values; // absorbance; NaN where there is none

    int count() const { return static_cast<int>(energies.size()); }
    qint64 frameSize() const { return qint64(width) * height; }
    size_t index(int k, int x, int y) const
    {
        return static_cast<size_t>(k * frameSize() + qint64(y) * width + x);
    }
    double at(int k, int x, int y) const { return values[index(k, x, y)]; }
    const double* frame(int k) const { return values.data() + index(k, 0, 0); }
    double* frame(int k) { return values.data() + index(k, 0, 0); }
};
