#pragma once

#include <vector>

// Positions read off one pixel's normalised spectrum without references, on the energy grid
// of a stack (ascending).
//
// White line: the point of highest normalised absorbance with energy in [whiteFrom, whiteTo];
// a least-squares quadratic through the points within HalfWindow eV of it (at least one on
// each side) gives the vertex, and the window is centred once more on the point nearest that
// vertex. Its σ follows from the quadratic's covariance with s² from the window's residuals.
//
// Edge position: the spectrum is lightly smoothed by the weights 1/4, 1/2, 1/4 over
// neighbouring points, its slope taken by central differences; the energy of the largest slope
// between the pre-edge end and the post-edge start, refined by the vertex of a parabola through
// the slopes at that point and its two neighbours.
class SpectrumFeatures
{
public:
    static constexpr double HalfWindow = 1.0; // eV

    SpectrumFeatures(const std::vector<double>& energies, double whiteFrom, double whiteTo,
                     double edgeFrom, double edgeTo);

    // NaN (and σ NaN) without a peak inside the grid.
    double whiteLine(const double* normalised, double& sigma) const;
    double edgePosition(const double* normalised) const;

private:
    double quadraticVertex(const double* y, int centre, double& sigma) const;
    double smoothed(const double* y, int i) const;

    std::vector<double> e;
    int whiteFirst = 0;
    int whiteEnd = 0; // one past the last
    int edgeFirst = 0;
    int edgeEnd = 0;
};
