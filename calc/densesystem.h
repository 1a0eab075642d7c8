#pragma once

#include <array>

// One small square system A·x = b with its LU factors, solved by LinearSolver.
// Storage is fixed and inline, so the per-pixel fits never touch the heap.
// As with LinearSolver's allocations, the contents start undefined.
class DenseSystem
{
public:
    static constexpr int maxSize = 8;

    // Throws std::invalid_argument unless 0 <= n <= maxSize.
    explicit DenseSystem(int n);
    // The row pointers handed to the solver point into this object.
    DenseSystem(const DenseSystem&) = delete;
    DenseSystem& operator=(const DenseSystem&) = delete;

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
    using Rows = std::array<double*, maxSize>;

    // Left unset on construction: a map builds one system per pixel.
    int m_n;
    Matrix m_a;
    Matrix m_l;
    Matrix m_u;
    std::array<double, maxSize> m_b;
    std::array<double, maxSize> m_y;
    std::array<double, maxSize> m_x;
    std::array<int, maxSize> m_perm;
    Rows m_aRows;
    Rows m_lRows;
    Rows m_uRows;
};
