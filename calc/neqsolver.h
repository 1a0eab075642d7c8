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

    // The sums of a fit's quality maps over the points.
    struct Residuals
    {
        double squares = 0.0; // of the residuals t - fitted
        double signal = 0.0;  // of t
    };

    // Fits t (pointCount() values); empty when invalid or when t has another length. With
    // residuals, also the sums of squares of the fit's residuals and of t, from the same
    // solution (which they do not change).
    std::optional<NeqFit> solve(const std::vector<double>& t, Residuals* residuals = nullptr) const;
    // The fitted combination of the references and the background at each point; empty when
    // solve gives nothing.
    std::vector<double> fitted(const std::vector<double>& t) const;

    // How well the fit tells the references' amounts apart from the background and from each
    // other: with the normal matrix A scaled to a unit diagonal (S = D^-1/2·A·D^-1/2), the
    // variance inflation of unknown j is (S^-1)_jj = A_jj·(A^-1)_jj, which is 1 for a basis
    // vector orthogonal to all others and grows as it comes to lie in their span. Returns the
    // largest over the amounts (1 without references, infinite or NaN when singular).
    double amountInflation() const;
    // The inverse of the normal matrix, unknowns × unknowns row by row (amounts first, then
    // the background terms).
    const std::vector<double>& inverse() const { return m_inverse; }

private:
    // The solution components into y (room for DenseSystem::maxSize); false when solve gives
    // nothing.
    bool solution(const std::vector<double>& t, double* y, Residuals* residuals) const;

    NeqBackground m_background;
    bool m_valid;
    int m_points = 0;
    int m_unknowns = 0;
    // Position p stands for row perm[p] of the factorisation.
    // Per point, its basis vector in pivot order, padded to an even length.
    std::vector<double> m_basis;
    // Per pair of points, their basis vectors in the order of the unknowns, interleaved.
    std::vector<double> m_design;
    std::vector<double> m_lower; // unit lower triangle, m_unknowns × m_unknowns
    std::vector<double> m_upper; // upper triangle
    std::vector<double> m_shares;
    std::vector<double> m_normal;  // A, m_unknowns × m_unknowns, row by row
    std::vector<double> m_inverse; // A^-1
};
