#include "calc/densesystem.h"

#include <cmath>
#include <stdexcept>
#include <type_traits>

DenseSystem::DenseSystem(int n)
    : m_n(n)
{
    if (n < 0 || n > maxSize)
        throw std::invalid_argument("DenseSystem: size out of range");
}

void DenseSystem::clear()
{
    m_a.fill(0.0);
    m_b.fill(0.0);
}

namespace {

using Matrix = std::array<double, DenseSystem::maxSize * DenseSystem::maxSize>;
using Vector = std::array<double, DenseSystem::maxSize>;
using Perm = std::array<int, DenseSystem::maxSize>;
constexpr int M = DenseSystem::maxSize;

// LinearSolver's luDecompose, forwardSubstitute and backSubstitute for a size fixed at compile
// time: the same operations in the same order, so the same bits, on the inline storage. (A NaN
// stays a NaN, though which NaN can depend on the compiler's operand order.)
template <int N> void luDecompose(const Matrix& a, Matrix& l, Matrix& u, Perm& perm)
{
    for (int i = 0; i < N; ++i) {
        perm[i] = i;
        for (int c = 0; c < N; ++c)
            l[i * M + c] = a[i * M + c];
    }
    for (int k = 0; k < N; ++k) {
        double best = -1e300;
        int at = k;
        for (int m = k; m < N; ++m) {
            const double v = std::fabs(l[perm[m] * M + k]);
            if (v > best) {
                best = v;
                at = m;
            }
        }
        const int t = perm[k];
        perm[k] = perm[at];
        perm[at] = t;
        if (k == N - 1)
            break;
        const double* pivotRow = l.data() + perm[k] * M;
        const double p = pivotRow[k];
        const double divisor = p == 0.0 ? 1.0 : p;
        for (int d = k + 1; d < N; ++d) {
            double* row = l.data() + perm[d] * M;
            const double factor = row[k] / divisor;
            row[k] = factor;
            for (int f = k + 1; f < N; ++f)
                row[f] = row[f] - pivotRow[f] * factor;
        }
    }
    for (int pos = 0; pos < N; ++pos) {
        const int r = perm[pos];
        for (int m = 0; m < N; ++m) {
            if (m < pos) {
                u[r * M + m] = 0.0;
            } else {
                u[r * M + m] = l[r * M + m];
                l[r * M + m] = m == pos ? 1.0 : 0.0;
            }
        }
    }
}

template <int N>
void substitute(const Matrix& l, const Matrix& u, const Perm& perm, const Vector& b, Vector& y,
                Vector& x)
{
    for (int i = 0; i < N; ++i)
        y[i] = b[i];
    for (int k = 1; k < N; ++k) {
        const int r = perm[k - 1];
        // LinearSolver divides by the unit diagonal here; a division by 1 changes no bits.
        for (int j = k; j < N; ++j)
            y[perm[j]] = y[perm[j]] - y[r] * l[perm[j] * M + k - 1];
    }
    for (int i = 0; i < N; ++i)
        x[i] = y[i];
    for (int i = N - 1; i >= 0; --i) {
        const int r = perm[i];
        x[r] = x[r] / u[r * M + i];
        for (int j = i - 1; j >= 0; --j)
            x[perm[j]] = x[perm[j]] - x[r] * u[perm[j] * M + i];
    }
}

// Calls f with std::integral_constant<int, n> for n = 1 … maxSize.
template <typename F> void withSize(int n, F f)
{
    switch (n) {
    case 1:
        f(std::integral_constant<int, 1>());
        break;
    case 2:
        f(std::integral_constant<int, 2>());
        break;
    case 3:
        f(std::integral_constant<int, 3>());
        break;
    case 4:
        f(std::integral_constant<int, 4>());
        break;
    case 5:
        f(std::integral_constant<int, 5>());
        break;
    case 6:
        f(std::integral_constant<int, 6>());
        break;
    case 7:
        f(std::integral_constant<int, 7>());
        break;
    case 8:
        f(std::integral_constant<int, 8>());
        break;
    default:
        break; // an empty system: nothing to do, as with LinearSolver
    }
}
static_assert(DenseSystem::maxSize == 8, "withSize covers every size");

} // namespace

void DenseSystem::factorise()
{
    withSize(m_n, [this](auto n) { luDecompose<decltype(n)::value>(m_a, m_l, m_u, m_perm); });
}

void DenseSystem::substitute()
{
    withSize(m_n,
             [this](auto n) { ::substitute<decltype(n)::value>(m_l, m_u, m_perm, m_b, m_y, m_x); });
}
