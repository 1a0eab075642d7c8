#pragma once

#include <optional>
#include <vector>

// The two forms of the four points method for one signal. Lists hold the ordinary points in
// row order; T is the signal, X and Y the first and second reference, E the energy, V the
// V point. Nothing is checked inside the formulas: degenerate inputs give infinities or NaN.

// Ordinary points each form needs.
constexpr int threePsMinPoints = 2;
constexpr int fourPsLSMinPoints = 3;
// Coefficients the least-squares form fits: the reference sum against a constant, the energy
// and the signal.
constexpr int fourPsLSUnknowns = 3;

struct ThreePsResult
{
    double a = 0.0;         // fraction of X
    double thickness = 0.0; // t/ts, the signal's rise P0 -> P1 over the references' mean rise
};

struct FourPsLSResult
{
    double a = 0.0;         // fraction of X
    double thickness = 0.0; // t/ts
    double mu0 = 0.0;       // constant background
    double k = 0.0;         // background slope per eV
};

// Three-point form on the first two ordinary points P0, P1 and the V point.
// Empty unless t, x and y have the same length of at least threePsMinPoints.
std::optional<ThreePsResult> threePs(double tV, double xV, double yV, const std::vector<double>& t,
                                     const std::vector<double>& x, const std::vector<double>& y);

// Least-squares form over all ordinary points; m is the edge-jump ratio J_X / J_Y.
// Empty unless t, x, y and e have the same length of at least fourPsLSMinPoints.
std::optional<FourPsLSResult> solveFourPsLS(double tV, double xV, double yV, double eV,
                                            const std::vector<double>& t,
                                            const std::vector<double>& x,
                                            const std::vector<double>& y,
                                            const std::vector<double>& e, double m);

// The signal the least-squares form's fit gives at an ordinary point with reference sum
// s = x + y at energy e: the line mu0 + k·e plus half of t/ts times s. Inline: a map asks at
// every point of every pixel.
inline double fourPsLSFitted(const FourPsLSResult& r, double s, double e)
{
    return r.mu0 + r.k * e + 0.5 * r.thickness * s;
}
// The same at the V point, where fraction a mixes the references: mu0 + k·eV plus half of t/ts
// times (m + 1)·((1 − a)·yV + a·xV/m). The fit's a makes it tV.
double fourPsLSFittedV(const FourPsLSResult& r, double xV, double yV, double eV, double m);
