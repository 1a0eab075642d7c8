#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

// A two-dimensional map of absorbances, row by row: pixel (column c, row r) is index
// c + r · width of mu, and of x and y, its coordinates as read. Users check an index against
// pixelCount() before use, so a short map only means missing pixels. The absorbance is taken
// once, when the map is read: ln(i0 / it) of the intensities of a text map (NaN where nothing
// was transmitted), or the value itself where the file holds absorbances (i0 = 0). Coordinates
// that are the column and row themselves (every 2dData map, most text maps) are not stored:
// x and y are then empty.
//
// Reading an energy point's map: readMapFile(path) takes a 2dData file (told by its first bytes)
// or a text map. Every read first empties readError, readNotes and headerEnergy; it returns true
// only for a usable map (hasMap() holds), and then headerEnergy holds the energy of the file's
// header, if any. A refused file sets readError to one line naming the file and what is wrong;
// readNotes gets what a read changed or left out on the way ("energies of <file> read as keV").
// A file that cannot be opened leaves the data set as it was; any other refusal leaves it empty.
class QFile;

class A2DData
{
    Q_DECLARE_TR_FUNCTIONS(A2DData)

public:
    virtual ~A2DData() = default;

    // Empties the header lines and pixels and sets the size to 0 × 0.
    void clear();
    // width and height from the coordinates, for pixels in row order: 1 + the later pixels in
    // the first pixel's row, 1 + the later pixels in its column.
    void deriveSize();
    // The absorbance of intensities it and i0: ln(i0 / it) when i0 != 0 (NaN when it = 0:
    // nothing transmitted is no measurement), else it itself.
    static double absorbance(double it, double i0);
    // Appends a pixel with coordinates x, y and absorbance mu.
    void append(double x, double y, double mu);
    // Drops the stored coordinates when they are the column and row of every pixel.
    void dropGridCoordinates();
    // Absorbance of pixel index; 0 beyond the pixels.
    double muT(std::int64_t index) const
    {
        return index >= 0 && index < pixelCount() ? mu[std::size_t(index)] : 0.0;
    }
    // Coordinates of pixel index (which must be a pixel).
    double xAt(std::int64_t index) const
    {
        return x.empty() ? double(index % width) : x[std::size_t(index)];
    }
    double yAt(std::int64_t index) const
    {
        return y.empty() ? double(index / width) : y[std::size_t(index)];
    }
    std::int64_t pixelCount() const { return std::int64_t(mu.size()); }

    // Runs task(0) … task(count − 1), in any order or at once (as WorkPool::run does), and
    // returns when all are done.
    using Tasks = std::function<void(int count, const std::function<void(int task)>& task)>;

    // A 2dData file or a text map, whichever the file is. With tasks, a long text map's lines
    // are parsed in parts at once; the map is the same.
    bool readMapFile(const QString& path, const Tasks& tasks = {});
    // Text map file: "#" header lines (first line "# 2003901": the column-mapped variant, whose
    // size comes from the coordinates) and data lines "x y it [i0]" or, column-mapped, "x y c0
    // c1 ..." with i0 and it taken from the columns of the "I0" and "I" header lines. A
    // column-mapped pixel whose I0 is 0 was not measured: its it is NaN. Refused: a binary file,
    // no size, fewer pixel lines than the size, a line longer than InputFile::MaxLineBytes.
    bool readTextMap(const QString& path, const Tasks& tasks = {});
    // The lines of a text map as they are: header lines, points, the size and the energy of
    // the header, with no check that they make a map. False only for a file that can't be
    // opened (the data set is then untouched), a line too long or a lack of memory.
    bool readTextMapLines(const QString& path, const Tasks& tasks = {});
    // Changes whenever the map is emptied or read, so that a calculation can tell a map it has
    // seen from a new one in the same place.
    std::uint64_t revision() const { return m_revision; }
    // A positive size and at least one pixel.
    bool hasMap() const { return width > 0 && height > 0 && !mu.empty(); }
    // 2dData file: pixel (c, r) gets the stored value as its absorbance (NaN where the file's
    // validity flag is off).
    bool read2dData(const QString& path);

    QStringList headerLines;
    std::vector<double> mu;
    std::vector<double> x; // empty, or one per pixel
    std::vector<double> y;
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
    // Opens file (named path) for reading; false, with readError saying why, when it can't.
    bool openToRead(QFile& file, const QString& path);
};
