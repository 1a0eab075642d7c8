#pragma once

#include "data/mappoint.h"

#include <QList>
#include <QStringList>

#include <cstdint>
#include <functional>

// A two-dimensional map as a list of pixels, row by row: pixel (column c, row r) is
// points[c + r · width]. Users check that index against points before use, so a short list
// only means missing pixels.
//
// Reading for an energy-point row (the row keeps its own "loaded" state and signals):
//   - readTextMap(path, energyFound) reads a text map. False when the file can't be opened; the
//     data set is then untouched. Otherwise the data set is replaced, energyFound is called with
//     the energy text of every "ENERGY" header line at the moment the line is read, the "size"
//     diagnostic is written and true is returned; hasMap() then tells whether the map is usable.
//   - read2dData(path) replaces the data set by the map of a 2dData file; false, with the data
//     set left empty, when the file is rejected.
class A2DData
{
public:
    using EnergyFound = std::function<void(const QString& energyText)>;

    virtual ~A2DData() = default;

    // Empties the header lines and points and sets the size to 0 × 0; valid is not touched.
    void clear();
    // width and height from the coordinates, for points in row order: 1 + the later points in the
    // first point's row, 1 + the later points in its column.
    void deriveSize();
    // out becomes the extra values of point index; beyond the points, out keeps its length and
    // becomes all zeros.
    void extraAt(int index, QList<double>& out) const;
    // Absorbance of point index: ln(i0 / it) (1 when it = 0) when i0 != 0, else it itself;
    // 0 beyond the points.
    double muT(int index) const;

    // Text map file: "#" header lines (first line "# 2003901": the column-mapped variant, whose
    // size comes from the coordinates) and data lines "x y it [i0]" or, column-mapped, "x y c0
    // c1 ..." with i0 and it taken from the columns of the "I0" and "I" header lines.
    bool readTextMap(const QString& path, const EnergyFound& energyFound = EnergyFound());
    // Changes whenever the map is emptied or read, so that a calculation can tell a map it has
    // seen from a new one in the same place.
    std::uint64_t revision() const { return m_revision; }
    // A positive size and at least one point.
    bool hasMap() const { return width > 0 && height > 0 && !points.isEmpty(); }
    // 2dData file: pixel (c, r) becomes x = c, y = r, it = the stored value, i0 = 0.
    bool read2dData(const QString& path);
    // A map file of either kind, told by its first bytes (a 2dData file or a text map, whose
    // ENERGY header lines go to energyFound). True when it gave a usable map. A path that
    // exists but is no regular file is refused with the data set untouched: opening a pipe or
    // a device would block, and a folder is no map.
    bool readMapFile(const QString& path, const EnergyFound& energyFound = EnergyFound());

    bool valid = false; // set by the computations for a complete result map
    QStringList headerLines;
    QList<MapPoint> points;
    int width = 0;
    int height = 0;

private:
    static std::uint64_t nextRevision();
    std::uint64_t m_revision = nextRevision();
};
