#pragma once

#include "calc/neqfit.h"

#include <optional>
#include <vector>

// solveNeq prepared for a whole map: the normal matrix depends only on the reference columns
// and the energies, so it is built and factorised once, and each pixel only accumulates its
// right-hand side and substitutes. The results are bit-identical to solveNeq: every pixel
// performs the same floating-point operations in the same order as LinearSolver's
// substitutions, on the factors stored compactly in pivot order.
class NeqSolver
{
public:
    // Same inputs as solveNeq without the signal; they are copied.
    NeqSolver(NeqBackground background, const std::vector<std::vector<double>>& columns,
              const std::vector<double>& energies, const std::vector<double>& shares);

    // False when the inputs do not match (see solveNeq); solve then gives nothing.
    bool isValid() const { return m_valid; }
    int pointCount() const { return m_points; }

    // Fits t (pointCount() values); empty when invalid or when t has another length.
    std::optional<NeqFit> solve(const std::vector<double>& t) const;

private:
    NeqBackground m_background;
    bool m_valid;
    int m_points = 0;
    int m_unknowns = 0;
    // Position p stands for row perm[p] of the factorisation.
    std::vector<double> m_basis; // per point, its basis vector in pivot order
    std::vector<double> m_lower; // unit lower triangle, m_unknowns × m_unknowns
    std::vector<double> m_upper; // upper triangle
    std::vector<double> m_shares;
};
