#pragma once

#include <array>
#include <optional>
#include <vector>

// Fit of one signal by the non-equivalent method: the used references, each with its own
// amount, plus a linear (Mut0 + C1·E) or Victoreen (Mut0 + C1·λ³ + C2·λ⁴) background, by
// linear least squares over the used energy points. Nothing is checked inside the fit:
// singular systems give infinities or NaN.

enum class NeqBackground { Linear, Victoreen };

constexpr int neqMaxReferences = 4;
constexpr int neqResultCount = 13;

// Positions in the result list of a pixel or target.
enum NeqResultIndex {
    NeqAlpha = 0, // fractions of references 0 to 3
    NeqDMut = 4,  // their edge-jump contributions
    NeqMut0 = 8,
    NeqC1 = 9,
    NeqC2 = 10,
    NeqValence = 11,
    NeqTotal = 12
};

using NeqValues = std::array<double, neqResultCount>;

struct NeqFit
{
    NeqValues values{};     // entries 0 to 3 and 8 to 10 filled by the fit, the rest 0
    double scale = 0.0;     // P, the sum of x_j·s_j the fractions were divided by
    int referenceCount = 0; // c
};

// Unknowns of the fit: the c amounts and the background coefficients.
int neqUnknownCount(NeqBackground background, int referenceCount);

// Fits t (one value per used point). columns holds one list per reference (at most
// neqMaxReferences) with one value per used point, energies one per used point, shares the
// jump share s_j of each reference. Empty when the lengths do not match.
std::optional<NeqFit> solveNeq(NeqBackground background, const std::vector<double>& t,
                               const std::vector<std::vector<double>>& columns,
                               const std::vector<double>& energies,
                               const std::vector<double>& shares);

// Completes a fit into the result list of a pixel or target: total = P·ΣJ (entry 12), the
// dMuts fraction × total (entries 4 to 7, 0 beyond c) and the valence Σ fraction_j·V_j
// (entry 11). valences holds the valence of each of the fit's references; returns false,
// leaving fit untouched, when its length is not the fit's reference count.
bool completeNeqResult(NeqFit& fit, double sumJ, const std::vector<double>& valences);
