#pragma once
// The least-squares fit of a small linear model, written for the tests: (A^T A)^-1 A^T of an
// n x Unknowns design matrix A, solved by Gauss-Jordan with partial pivoting.

#include <array>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace leastsquares {

// Row i of the result holds what measurement i contributes to each unknown: unknown j is
// sum over i of result[i][j] * y[i].
template <std::size_t Unknowns>
std::vector<std::array<double, Unknowns>>
fitMatrix(const std::vector<std::array<double, Unknowns>>& a)
{
    const std::size_t n = a.size();
    // [A^T A | A^T], reduced to [I | (A^T A)^-1 A^T].
    std::vector<std::vector<double>> m(Unknowns, std::vector<double>(Unknowns + n, 0.0));
    for (std::size_t r = 0; r < Unknowns; ++r) {
        for (std::size_t i = 0; i < n; ++i) {
            for (std::size_t c = 0; c < Unknowns; ++c)
                m[r][c] += a[i][r] * a[i][c];
            m[r][Unknowns + i] = a[i][r];
        }
    }
    for (std::size_t p = 0; p < Unknowns; ++p) {
        std::size_t best = p;
        for (std::size_t r = p + 1; r < Unknowns; ++r) {
            if (std::abs(m[r][p]) > std::abs(m[best][p]))
                best = r;
        }
        std::swap(m[p], m[best]);
        const double pivot = m[p][p];
        for (double& v : m[p])
            v /= pivot;
        for (std::size_t r = 0; r < Unknowns; ++r) {
            const double f = r == p ? 0.0 : m[r][p];
            for (std::size_t c = 0; c < Unknowns + n; ++c)
                m[r][c] -= f * m[p][c];
        }
    }
    std::vector<std::array<double, Unknowns>> solve(n);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t r = 0; r < Unknowns; ++r)
            solve[i][r] = m[r][Unknowns + i];
    }
    return solve;
}

} // namespace leastsquares
