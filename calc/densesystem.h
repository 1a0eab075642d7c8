#pragma once

#include <array>

// One small square system A·x = b with its LU factors, solved as LinearSolver solves it (the same
// operations in the same order, so the same bits) with the size fixed at compile time, which
// per-pixel fits need for speed. Storage is fixed and inline, so they never touch the heap.
// As with LinearSolver's allocations, the contents start undefined.
class DenseSystem
{
public:
    static constexpr int maxSize = 8;

    // Throws std::invalid_argument unless 0 <= n <= maxSize.
    explicit DenseSystem(int n);

    int size() const { return m_n; }
    double& a(int row, int column) { return m_a[row * maxSize + column]; }
    double a(int row, int column) const { return m_a[row * maxSize + column]; }
    double& b(int row) { return m_b[row]; }
    // Sets A and b to zero, for sums accumulated into them.
    void clear();

    // LU decomposition of A; A is kept.
    void factorise();
    // Forward and back substitution of the current b through the last factorisation.
    void substitute();
    // Solution component j of the last substitution.
    double solution(int j) const { return m_x[m_perm[j]]; }

    // The last factorisation as the solver stores it: position p of the triangles is row
    // perm(p).
    int perm(int position) const { return m_perm[position]; }
    double l(int row, int column) const { return m_l[row * maxSize + column]; }
    double u(int row, int column) const { return m_u[row * maxSize + column]; }

private:
    using Matrix = std::array<double, maxSize * maxSize>;

    // Left unset on construction: a map builds one system per pixel.
    int m_n;
    Matrix m_a;
    Matrix m_l;
    Matrix m_u;
    std::array<double, maxSize> m_b;
    std::array<double, maxSize> m_y;
    std::array<double, maxSize> m_x;
    std::array<int, maxSize> m_perm;
};
