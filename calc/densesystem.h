#pragma once

#include <array>

// One small square system A·x = b with its LU factors, solved by LinearSolver.
// Storage is fixed and inline, so the per-pixel fits never touch the heap.
// A and b start at zero.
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

    // LU decomposition of A; A is kept.
    void factorise();
    // Forward and back substitution of the current b through the last factorisation.
    void substitute();
    // Solution component j of the last substitution.
    double solution(int j) const { return m_x[m_perm[j]]; }

private:
    using Matrix = std::array<double, maxSize * maxSize>;
    using Rows = std::array<double*, maxSize>;

    static Rows rowsOf(Matrix& m);

    int m_n;
    Matrix m_a{};
    Matrix m_l{};
    Matrix m_u{};
    std::array<double, maxSize> m_b{};
    std::array<double, maxSize> m_y{};
    std::array<double, maxSize> m_x{};
    std::array<int, maxSize> m_perm{};
};
