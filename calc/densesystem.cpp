#include "calc/densesystem.h"

#include "data/linearsolver.h"

#include <stdexcept>

DenseSystem::DenseSystem(int n)
    : m_n(n)
{
    if (n < 0 || n > maxSize)
        throw std::invalid_argument("DenseSystem: size out of range");
    for (int r = 0; r < n; ++r) {
        m_aRows[r] = m_a.data() + r * maxSize;
        m_lRows[r] = m_l.data() + r * maxSize;
        m_uRows[r] = m_u.data() + r * maxSize;
    }
}

void DenseSystem::clear()
{
    m_a.fill(0.0);
    m_b.fill(0.0);
}

void DenseSystem::factorise()
{
    LinearSolver().luDecompose(m_n, m_aRows.data(), m_lRows.data(), m_uRows.data(), m_perm.data());
}

void DenseSystem::substitute()
{
    const LinearSolver solver;
    solver.forwardSubstitute(m_n, m_lRows.data(), m_b.data(), m_y.data(), m_perm.data());
    solver.backSubstitute(m_n, m_uRows.data(), m_y.data(), m_x.data(), m_perm.data());
}
