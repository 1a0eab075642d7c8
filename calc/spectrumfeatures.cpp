/*
 * Reads the white-line and edge energies off one spectrum at a time, within index ranges the
 * constructor fixes on the grid; y must hold one value per grid energy. The white line starts from
 * the highest point and is refined by a local quadratic, the edge from the steepest smoothed slope
 * and is refined by a parabola through three slopes. A position that cannot be found is returned
 * as NaN.
 */
#include "calc/spectrumfeatures.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// First index at or above from and one past the last at or below to.
void indexRange(const std::vector<double>& e, double from, double to, int& first, int& end)
{
    first = 0;
    while (first < int(e.size()) && e[std::size_t(first)] < from)
        ++first;
    // Starting at first makes a range without grid points empty (first equals end), which the
    // searches below turn into NaN.
    end = first;
    while (end < int(e.size()) && e[std::size_t(end)] <= to)
        ++end;
}

} // namespace

SpectrumFeatures::SpectrumFeatures(const std::vector<double>& energies, double whiteFrom,
                                   double whiteTo, double edgeFrom, double edgeTo)
    : e(energies)
{
    indexRange(e, whiteFrom, whiteTo, whiteFirst, whiteEnd);
    indexRange(e, edgeFrom, edgeTo, edgeFirst, edgeEnd);
}

double SpectrumFeatures::quadraticVertex(const double* y, int centre, double& sigma) const
{
    const int n = int(e.size());
    const double e0 = e[std::size_t(centre)];
    int lo = centre;
    int hi = centre;
    // The first neighbour is taken whatever its distance, further ones only within HalfWindow. A
    // 0.4 eV grid gives two points a side, five in all; a 2 eV grid still gives three, the fewest
    // that fix a quadratic.
    while (lo > 0 && (lo == centre || e0 - e[std::size_t(lo - 1)] <= HalfWindow))
        --lo;
    while (hi < n - 1 && (hi == centre || e[std::size_t(hi + 1)] - e0 <= HalfWindow))
        ++hi;
    sigma = NaN;
    // A centre at either end of the grid has points on one side only, so a peak there cannot be
    // told from a rising flank.
    if (lo == centre || hi == centre)
        return NaN;
    // y = c0 + c1·x + c2·x², x = E − E(centre), by the normal equations (3 × 3, adjugate).
    double s[5] = {};
    double t[3] = {};
    for (int i = lo; i <= hi; ++i) {
        const double x = e[std::size_t(i)] - e0;
        double xp = 1.0;
        for (int k = 0; k < 5; ++k) {
            s[k] += xp;
            if (k < 3)
                t[k] += xp * y[i];
            xp *= x;
        }
    }
    const double m[3][3] = {{s[0], s[1], s[2]}, {s[1], s[2], s[3]}, {s[2], s[3], s[4]}};
    double inv[3][3];
    inv[0][0] = m[1][1] * m[2][2] - m[1][2] * m[2][1];
    inv[0][1] = m[0][2] * m[2][1] - m[0][1] * m[2][2];
    inv[0][2] = m[0][1] * m[1][2] - m[0][2] * m[1][1];
    inv[1][1] = m[0][0] * m[2][2] - m[0][2] * m[2][0];
    inv[1][2] = m[0][2] * m[1][0] - m[0][0] * m[1][2];
    inv[2][2] = m[0][0] * m[1][1] - m[0][1] * m[1][0];
    inv[1][0] = inv[0][1];
    inv[2][0] = inv[0][2];
    inv[2][1] = inv[1][2];
    const double det = m[0][0] * inv[0][0] + m[0][1] * inv[1][0] + m[0][2] * inv[2][0];
    // Written as a negation so that a NaN determinant is refused along with zero; the curvature
    // test below catches NaN values of y in the same way.
    if (!(std::fabs(det) > 0.0))
        return NaN;
    double c[3];
    for (int r = 0; r < 3; ++r)
        c[r] = (inv[r][0] * t[0] + inv[r][1] * t[1] + inv[r][2] * t[2]) / det;
    if (!(c[2] < 0.0))
        return NaN; // no maximum
    const double vertex = -c[1] / (2 * c[2]);
    const int points = hi - lo + 1;
    // Three points are met exactly by the quadratic and leave no residuals to estimate σ from, so
    // it stays NaN; five points leave two degrees of freedom.
    if (points > 3) {
        double squares = 0.0;
        for (int i = lo; i <= hi; ++i) {
            const double x = e[std::size_t(i)] - e0;
            const double d = y[i] - (c[0] + c[1] * x + c[2] * x * x);
            squares += d * d;
        }
        // v = −c1/(2·c2): ∂v/∂c1 = −1/(2·c2), ∂v/∂c2 = c1/(2·c2²).
        const double g1 = -1.0 / (2 * c[2]);
        const double g2 = c[1] / (2 * c[2] * c[2]);
        const double q = (g1 * g1 * inv[1][1] + 2 * g1 * g2 * inv[1][2] + g2 * g2 * inv[2][2]) / det;
        sigma = std::sqrt(squares / (points - 3) * q);
    }
    return e0 + vertex;
}

double SpectrumFeatures::whiteLine(const double* y, double& sigma) const
{
    sigma = NaN;
    int best = -1;
    for (int i = whiteFirst; i < whiteEnd; ++i) {
        // One NaN in the range rejects the spectrum, since the true maximum might lie there. Among
        // equal maxima the lowest energy wins.
        if (std::isnan(y[i]))
            return NaN;
        if (best < 0 || y[i] > y[best])
            best = i;
    }
    if (best < 0)
        return NaN;
    double v = quadraticVertex(y, best, sigma);
    if (std::isnan(v))
        return NaN;
    // Centred on the point nearest the vertex, so that the window does not lean to one side.
    int nearest = best;
    // The search covers the whole grid, so the new centre may lie outside the white-line range.
    for (int i = 0; i < int(e.size()); ++i)
        if (std::fabs(e[std::size_t(i)] - v) < std::fabs(e[std::size_t(nearest)] - v))
            nearest = i;
    // The second fit replaces both the vertex and σ, and if it fails both are NaN; the first
    // result is not kept.
    if (nearest != best)
        v = quadraticVertex(y, nearest, sigma);
    return v;
}

double SpectrumFeatures::smoothed(const double* y, int i) const
{
    const int n = int(e.size());
    // At an end of the grid the point stands in for its missing neighbour, so the weights there
    // become 3/4 and 1/4.
    const double left = y[i > 0 ? i - 1 : i];
    const double right = y[i < n - 1 ? i + 1 : i];
    return 0.25 * left + 0.5 * y[i] + 0.25 * right;
}

double SpectrumFeatures::edgePosition(const double* y) const
{
    const int n = int(e.size());
    auto slope = [&](int i) {
        return (smoothed(y, i + 1) - smoothed(y, i - 1)) /
               (e[std::size_t(i + 1)] - e[std::size_t(i - 1)]);
    };
    int best = -1;
    double top = 0.0;
    // The first and last grid points are left out because a central difference needs a neighbour
    // on each side.
    for (int i = std::max(edgeFirst, 1); i < std::min(edgeEnd, n - 1); ++i) {
        const double d = slope(i);
        if (std::isnan(d))
            return NaN;
        if (best < 0 || d > top) {
            best = i;
            top = d;
        }
    }
    if (best < 0)
        return NaN;
    // The slopes at best − 1 and best + 1 reach two points away from best; nearer the ends the
    // grid energy is returned unrefined.
    if (best < 2 || best > n - 3)
        return e[std::size_t(best)];
    // The vertex of the parabola through three slopes at uneven energies.
    const double x0 = e[std::size_t(best - 1)] - e[std::size_t(best)];
    const double x2 = e[std::size_t(best + 1)] - e[std::size_t(best)];
    const double d0 = slope(best - 1) - top;
    const double d2 = slope(best + 1) - top;
    // d(x) = a·x² + b·x through (x0, d0), (0, 0), (x2, d2).
    const double a = (d0 / x0 - d2 / x2) / (x0 - x2);
    const double b = d0 / x0 - a * x0;
    if (!(a < 0.0))
        return e[std::size_t(best)];
    const double x = -b / (2 * a);
    // A neighbour outside the edge range may be steeper than best and push the vertex far off, so
    // it is held between the two neighbours.
    return e[std::size_t(best)] + std::max(x0, std::min(x2, x));
}
