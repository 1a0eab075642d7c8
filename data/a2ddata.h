#pragma once

#include "data/mappoint.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <limits>

// A two-dimensional map as a list of pixels, row by row: pixel (column c, row r) is
// points[c + r · width]. Users check that index against points before use, so a short list
// only means missing pixels.
//
// Reading an energy point's map: readMapFile(path) takes a 2dData file (told by its first bytes)
// or a text map. Every read first empties readError, readNotes and headerEnergy; it returns true
// only for a usable map (hasMap() holds), and then headerEnergy holds the energy of the file's
// header, if any. A refused file sets readError to one line naming the file and what is wrong;
// readNotes gets what a read changed or left out on the way ("energies of <file> read as keV").
// A file that cannot be opened leaves the data set as it was; any other refusal leaves it empty.
class A2DData
{
    Q_DECLARE_TR_FUNCTIONS(A2DData)

public:
    virtual ~A2DData() = default;

    // Empties the header lines and points and sets the size to 0 × 0; valid is not touched.
    void clear();
    // width and height from the coordinates, for points in row order: 1 + the later points in the
    // first point's row, 1 + the later points in its column.
    void deriveSize();
    // out becomes the extra values of point index; beyond the points, out keeps its length and
    // becomes all zeros.
    void extraAt(int index, QList<double>& out) const;
    // Absorbance of point index: ln(i0 / it) when i0 != 0, else it itself; 0 beyond the points.
    // A pixel without a measurement (it = 0 there, or NaN as the readers store one) gives NaN.
    double muT(int index) const;

    // A 2dData file or a text map, whichever the file is.
    bool readMapFile(const QString& path);
    // Text map file: "#" header lines (first line "# 2003901": the column-mapped variant, whose
    // size comes from the coordinates) and data lines "x y it [i0]" or, column-mapped, "x y c0
    // c1 ..." with i0 and it taken from the columns of the "I0" and "I" header lines. A
    // column-mapped pixel whose I0 is 0 was not measured: its it is NaN. Refused: a binary file,
    // no size, fewer pixel lines than the size, a line longer than InputFile::MaxLineBytes.
    bool readTextMap(const QString& path);
    // The lines of a text map as they are: header lines, points, the size and the energy of
    // the header, with no check that they make a map. False only for a file that can't be
    // opened (the data set is then untouched), a line too long or a lack of memory.
    bool readTextMapLines(const QString& path);
    // Changes whenever the map is emptied or read, so that a calculation can tell a map it has
    // seen from a new one in the same place.
    std::uint64_t revision() const { return m_revision; }
    // A positive size and at least one point.
    bool hasMap() const { return width > 0 && height > 0 && !points.isEmpty(); }
    // 2dData file: pixel (c, r) becomes x = c, y = r, it = the stored value (NaN where the
    // file's validity flag is off), i0 = 0.
    bool read2dData(const QString& path);

    bool valid = false; // set by the computations for a complete result map
    QStringList headerLines;
    QList<MapPoint> points;
    int width = 0;
    int height = 0;
    bool columnMapped = false; // the last text map read was of the column-mapped variant

    // The last read's findings (see above). headerEnergy is in eV (a header in keV converted),
    // NaN when the file gives none or one that is no X-ray energy (a note says so).
    double headerEnergy = std::numeric_limits<double>::quiet_NaN();
    QString readError;
    QStringList readNotes;

private:
    static std::uint64_t nextRevision();
    std::uint64_t m_revision = nextRevision();
    void startRead();
    bool refuse(const QString& error);
};
