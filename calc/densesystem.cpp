#include "calc/densesystem.h"

#include "data/linearsolver.h"

#include <stdexcept>

DenseSystem::DenseSystem(int n)
    : m_n(n)
{
    if (n < 0 || n > maxSize)
        throw std::invalid_argument("DenseSystem: size out of range");
}

DenseSystem::Rows DenseSystem::rowsOf(Matrix& m)
{
    Rows rows{};
    for (int r = 0; r < maxSize; ++r)
        rows[r] = m.data() + r * maxSize;
    return rows;
}

void DenseSystem::factorise()
{
    const Rows a = rowsOf(m_a);
    Rows l = rowsOf(m_l);
    Rows u = rowsOf(m_u);
    LinearSolver().luDecompose(m_n, a.data(), l.data(), u.data(), m_perm.data());
}

void DenseSystem::substitute()
{
    const Rows l = rowsOf(m_l);
    const Rows u = rowsOf(m_u);
    const LinearSolver solver;
    solver.forwardSubstitute(m_n, l.data(), m_b.data(), m_y.data(), m_perm.data());
    solver.backSubstitute(m_n, u.data(), m_y.data(), m_x.data(), m_perm.data());
}
