#pragma once

#include "data/mupoint.h"

#include <QList>
#include <QString>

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
class AMutE
{
public:
    virtual ~AMutE() = default;

    // Reads either format, recognised by the first line; true when points were read.
    // A path that is not a readable regular file changes nothing.
    bool readFile(const QString& path);
    bool is9809File(const QString& path) const;
    bool read9809(const QString& path);
    bool readColumns(const QString& path);

    // Fits both curves with the current limits and shift (nothing without points).
    void fitBackground();
    double preEdge(double e) const;
    double postEdge(double e) const;
    double edgeJump() const;
    // Mid-point of the steepest rise of mu between neighbours, on the shifted scale.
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

private:
    void startRead();
    void addPoint(const MuPoint& p);
    double shifted(int i) const { return points.at(i).energy - energyShift; }
};
