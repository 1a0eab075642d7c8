#pragma once

#include <array>
#include <vector>

// The physics behind the example data set: an element whose K edge lies near 8350 eV, in the
// valences 0 to 3, and a 64 × 64 sample that mixes valence 2 and valence 3.
//
// Every absorbance is built from the normalised absorbance xanes(v, E) of valence v (0 below
// the edge, an edge jump of 1 far above it) and Victoreen curves A + B·λ³ + C·λ⁴, the form the
// program fits under and above the edge. A pixel holds
//   mu*t(E) = amount · ((1 - s) · xanes(2, E) + s · xanes(3, E)) + background(E) + noise,
// with s = valence - 2, so that the program's pre-edge-subtracted references explain it exactly.
namespace example {

constexpr double Hc = 12398.424360387684; // eV·Å
constexpr int MapSize = 64;
constexpr int ValenceCount = 4;
// The energies of the energy points, the program's defaults.
constexpr std::array<double, 6> PointEnergies{8313.0, 8381.0, 8390.0, 8404.5, 8460.0, 8475.0};
// Standard deviation of the noise added to every pixel's mu*t.
constexpr double MapNoise = 0.003;
// The target spectrum: share of valence 3 in the absorber and its amount (edge jump).
constexpr double TargetShare3 = 0.65;
constexpr double TargetAmount = 0.8;

double wavelength(double e);

struct Victoreen
{
    double a = 0.0;
    double b = 0.0;
    double c = 0.0;
    double at(double e) const;
};

// Position of the edge step of valence v (it rises by 4 eV per valence step).
double edgePosition(int valence);
double xanes(int valence, double e);

// Energies of the reference and target spectra: every 5 eV from 8150 eV, every 0.5 eV from
// 8300 eV, every 2.5 eV from 8420 eV up to 8800 eV. The energy points lie on this grid.
std::vector<double> spectrumEnergies();

// The sample, per pixel (column x, row y, both from 0).
double valenceAt(int x, int y);
double amountAt(int x, int y);
double backgroundAt(int x, int y, double e);
// mu*t of the pixel at e without noise.
double pixelMuT(int x, int y, double e);

} // namespace example
