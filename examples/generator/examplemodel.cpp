#include "examplemodel.h"

#include <cmath>

namespace example {

namespace {

// The shape of one valence: edge step (error-function width), white line, a small pre-edge
// peak, a broad resonance some 40 eV above the edge and damped oscillations.
struct Shape
{
    double edge;
    double stepWidth;
    double whiteLine;
    double whiteLineOffset;
    double whiteLineWidth;
    double prePeak;
    double resonance;
    double resonanceOffset;
    double oscillation;
    double distance; // Å, sets the period of the oscillations
    double phase;
};

const std::array<Shape, ValenceCount> Shapes{{
    {8338.0, 2.2, 0.10, 6.0, 4.0, 0.00, 0.09, 36.0, 0.24, 2.49, 0.0},
    {8342.0, 2.4, 0.45, 8.0, 5.0, 0.03, 0.12, 38.0, 0.21, 2.20, 0.5},
    {8346.0, 2.6, 0.85, 9.0, 5.5, 0.04, 0.15, 40.0, 0.20, 2.08, 1.0},
    {8350.0, 2.8, 1.20, 10.0, 6.5, 0.05, 0.18, 46.0, 0.18, 1.95, 1.5},
}};

double gauss(double e, double centre, double width)
{
    const double u = (e - centre) / width;
    return std::exp(-0.5 * u * u);
}

} // namespace

double wavelength(double e)
{
    return Hc / e;
}

double Victoreen::at(double e) const
{
    const double l = wavelength(e);
    return (c * l + b) * l * l * l + a;
}

double edgePosition(int valence)
{
    return Shapes.at(valence).edge;
}

double xanes(int valence, double e)
{
    const Shape& s = Shapes.at(valence);
    const double de = e - s.edge;
    double mu = 0.5 * (1.0 + std::erf(de / (s.stepWidth * std::sqrt(2.0))));
    mu += s.whiteLine * gauss(e, s.edge + s.whiteLineOffset, s.whiteLineWidth);
    mu += s.prePeak * gauss(e, s.edge - 8.0, 1.5);
    mu += s.resonance * gauss(e, s.edge + s.resonanceOffset, 12.0);
    if (de > 0.0) {
        // Photoelectron wave number in 1/Å. The oscillations switch on smoothly above the edge
        // and have died out by 8450 eV, where the program's post-edge line is fitted, so that
        // the edge jump it measures is the model's.
        const double k = std::sqrt(0.2625 * de);
        const double on = de * de / (de * de + 225.0);
        mu += s.oscillation * on * std::exp(-de * de / (50.0 * 50.0)) *
              std::sin(2.0 * k * s.distance + s.phase);
    }
    return mu;
}

std::vector<double> spectrumEnergies()
{
    std::vector<double> energies;
    for (int i = 0; i < 30; ++i)
        energies.push_back(8150.0 + 5.0 * i);
    for (int i = 0; i < 240; ++i)
        energies.push_back(8300.0 + 0.5 * i);
    for (int i = 0; i <= 152; ++i)
        energies.push_back(8420.0 + 2.5 * i);
    return energies;
}

double valenceAt(int x, int y)
{
    // A disc of pure valence 2 (radius 10.5 pixels) in a gradient from valence 2 at column 0
    // to valence 3 at column 63.
    const int dx = x - 44;
    const int dy = y - 22;
    if (dx * dx + dy * dy <= 110)
        return 2.0;
    return 2.0 + x / double(MapSize - 1);
}

double amountAt(int x, int y)
{
    // A smooth hill of absorber, highest near the centre.
    const double dx = x - 30.0;
    const double dy = y - 34.0;
    return 0.35 + 0.85 * std::exp(-(dx * dx + dy * dy) / (2.0 * 18.0 * 18.0));
}

double backgroundAt(int x, int y, double e)
{
    // The matrix, thicker towards the last rows, and the absorber's own absorption below the
    // edge, both falling with energy like λ³.
    const double l = wavelength(e) / wavelength(8350.0);
    return (0.55 + 0.25 * y / double(MapSize - 1) + 0.3 * amountAt(x, y)) * l * l * l;
}

double pixelMuT(int x, int y, double e)
{
    const double share3 = valenceAt(x, y) - 2.0;
    return amountAt(x, y) * ((1.0 - share3) * xanes(2, e) + share3 * xanes(3, e)) +
           backgroundAt(x, y, e);
}

} // namespace example
