#include "calc/neqsolver.h"

#include "calc/neqbasis.h"

#include <cstddef>

NeqSolver::NeqSolver(NeqBackground background, const std::vector<std::vector<double>>& columns,
                     const std::vector<double>& energies, const std::vector<double>& shares)
    : m_background(background)
    , m_valid(neqInputsMatch(columns, energies, shares))
    , m_system(m_valid ? neqUnknownCount(background, static_cast<int>(columns.size())) : 0)
{
    if (!m_valid)
        return;
    m_points = static_cast<int>(energies.size());
    m_unknowns = m_system.size();
    m_shares = shares;
    m_basis.resize(static_cast<std::size_t>(m_points) * m_unknowns);
    for (int i = 0; i < m_points; ++i) {
        double* f = m_basis.data() + static_cast<std::size_t>(i) * m_unknowns;
        neqBasis(background, columns, energies, i, f);
        for (int k = 0; k < m_unknowns; ++k) {
            for (int l = 0; l < m_unknowns; ++l)
                m_system.a(k, l) += f[k] * f[l];
        }
    }
    m_system.factorise();
}

std::optional<NeqFit> NeqSolver::solve(const std::vector<double>& t)
{
    if (!m_valid || t.size() != static_cast<std::size_t>(m_points))
        return std::nullopt;

    for (int k = 0; k < m_unknowns; ++k)
        m_system.b(k) = 0.0;
    const double* f = m_basis.data();
    for (int i = 0; i < m_points; ++i, f += m_unknowns) {
        for (int k = 0; k < m_unknowns; ++k)
            m_system.b(k) += f[k] * t[i];
    }
    m_system.substitute();
    return neqFitFromSolution(m_background, m_system, m_shares);
}
