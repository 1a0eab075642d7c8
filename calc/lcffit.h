#pragma once

#include <optional>
#include <vector>

// Linear combination fitting of a normalised target by normalised references plus a
// constant base, by linear least squares over the taken points.
struct LcfFit
{
    std::vector<double> weights;   // w_j
    std::vector<double> fractions; // w_j / total
    double base = 0.0;
    double total = 0.0;         // Σ w_j
    double valence = 0.0;       // Σ fraction_j·V_j
    std::vector<double> fitted; // base + Σ w_j·r_j,i for each taken point
};

// columns holds one list per reference with one value per taken point, target one value per
// taken point, valences one per reference. Empty when the lengths do not match or there are
// more than DenseSystem::maxSize - 1 references. No check inside the fit: no points or a
// singular system give infinities or NaN.
std::optional<LcfFit> solveLcf(const std::vector<std::vector<double>>& columns,
                               const std::vector<double>& target,
                               const std::vector<double>& valences);
