#pragma once

#include "data/mupoint.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

// The forms of the absorbance of a point. Any other kind number gives 0 wherever a kind is taken.
enum MuKind {
    MuRaw = 0,        // mu
    MuSubPre = 1,     // mu - preEdge
    MuSubPost = 2,    // mu - postEdge
    MuByEdgeJump = 3, // (mu - preEdge) / edgeJump
    MuBy2Vics = 4     // (mu - preEdge) / (postEdge - preEdge)
};

// One X-ray absorption spectrum read from a "9809" file or a plain energy/absorbance table,
// with pre-edge and post-edge Victoreen curves A + B·λ³ + C·λ⁴ fitted by least squares.
// Energies taken into any computation are shifted: E' = energy - energyShift.
//
// Every read first empties readError and readNotes. A read that succeeds replaces the points
// (sorted by energy), the ranges, filePath and fileName and refits the curves; readNotes then
// says what the read changed or left out ("energies of <file> read as keV"). A refused file
// changes nothing else: readError says, in one line naming the file, what is wrong with it.
class AMutE
{
    Q_DECLARE_TR_FUNCTIONS(AMutE)

public:
    // Fewer points than this are no spectrum (a binary file may yield a few by chance).
    static constexpr int MinPoints = 5;

    virtual ~AMutE() = default;

    // Reads either format, recognised by the first line; true when a spectrum was read.
    bool readFile(const QString& path);
    // The first line, looked at within the first InputFile::PeekBytes bytes, begins "9809".
    bool is9809File(const QString& path) const;
    bool read9809(const QString& path);
    // Lines of two numbers, energy and absorbance; a table whose energies are all below
    // XrayEnergy::KeVBelow is in keV.
    bool readColumns(const QString& path);
    // The same table with the absorbance in column column (from 0: the energy) instead of 1,
    // e.g. a cluster's mean spectrum of a table of several.
    bool readTableColumn(const QString& path, int column);
    // A reference as a reference row or --ref names it: FILE, or FILE#N for column N of a
    // table (N from 1). False for FILE#0. A file whose own name ends in #N is that file.
    static bool splitColumn(QString& file, int& column);
    // Reads FILE or FILE#N so; filePath keeps the name as given.
    bool readReference(const QString& path);

    // Fits both curves with the current limits and shift (nothing without points).
    void fitBackground();
    double preEdge(double e) const;
    double postEdge(double e) const;
    double edgeJump() const;
    // Mid-point of the pair of neighbours where mu rises most steeply (rise over energy step),
    // on the shifted scale.
    double findEdge() const;
    // Absorbance of point i in form kind; 0 for a bad index or kind.
    double value(int kind, int i) const;
    // Index i of the pair (i, i + 1) used to interpolate at shifted energy e.
    int segmentAt(double e) const;
    // Linear interpolation at shifted energy e; outside the points the end pairs extrapolate.
    double valueAt(int kind, double e) const;
    // Widens min and max by the values of the points with eFrom <= E' <= eTo.
    void valueRange(int kind, double eFrom, double eTo, double& min, double& max) const;

    bool valid = false;
    bool visible = true;
    QString filePath;
    QString fileName;
    double angleMin = 0.0;
    double angleMax = 0.0;
    double energyMin = 0.0;
    double energyMax = 0.0;
    double muMin = 0.0;
    double muMax = 0.0;
    QList<MuPoint> points;
    double preEdgeEnd = 8000.0;
    double edgeEnergy = 0.0;
    double postEdgeStart = 8500.0;
    double energyShift = 0.0;
    double preA = 0.0;
    double preB = 0.0;
    double preC = 0.0;
    double postA = 0.0;
    double postB = 0.0;
    double postC = 0.0;

    QString readError;
    QStringList readNotes;

private:
    enum class Format { Table, Spectrum9809 };
    bool readAs(const QString& path, Format format);
    // Checks the points read from path and, when they make a spectrum, takes them.
    int muColumn = 0; // 0: a table's second column; N: column N of comma separated values too
    bool take(QList<MuPoint> read, const QString& path, Format format);
    double shifted(int i) const { return points.at(i).energy - energyShift; }
};
