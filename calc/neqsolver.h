#pragma once

#include "calc/densesystem.h"
#include "calc/neqfit.h"

#include <optional>
#include <vector>

// solveNeq prepared for a whole map: the normal matrix depends only on the reference columns
// and the energies, so it is built and factorised once, and each pixel only accumulates its
// right-hand side and substitutes. The results are bit-identical to solveNeq.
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
    std::optional<NeqFit> solve(const std::vector<double>& t);

private:
    NeqBackground m_background;
    bool m_valid;
    int m_points = 0;
    int m_unknowns = 0;
    std::vector<double> m_basis; // m_unknowns values per point, point after point
    std::vector<double> m_shares;
    DenseSystem m_system;
};
