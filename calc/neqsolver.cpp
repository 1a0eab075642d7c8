#include "calc/neqsolver.h"

#include "calc/densesystem.h"
#include "calc/neqbasis.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <limits>

namespace {

// Unknowns, and points of the fit's residuals, two at a time: the same operations on both
// halves side by side, which are the operations of one at a time.
using Pair = double __attribute__((vector_size(2 * sizeof(double))));

Pair loadPair(const double* p)
{
    Pair v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Room for the unknowns in pairs, the last one padded when their number is odd.
constexpr int paddedSize(int n)
{
    return (n + 1) / 2 * 2;
}

} // namespace

NeqSolver::NeqSolver(NeqBackground background, const std::vector<std::vector<double>>& columns,
                     const std::vector<double>& energies, const std::vector<double>& shares)
    : m_background(background)
    , m_valid(neqInputsMatch(columns, energies, shares))
{
    if (!m_valid)
        return;
    m_points = static_cast<int>(energies.size());
    const int n = neqUnknownCount(background, static_cast<int>(columns.size()));
    m_unknowns = n;
    m_shares = shares;

    // The same accumulation as solveNeq, so A and its factors are the same.
    DenseSystem sys(n);
    sys.clear();
    std::vector<double> basis(static_cast<std::size_t>(m_points) * n);
    for (int i = 0; i < m_points; ++i) {
        double* f = basis.data() + static_cast<std::size_t>(i) * n;
        neqBasis(background, columns, energies, i, f);
        for (int k = 0; k < n; ++k) {
            for (int l = 0; l < n; ++l)
                sys.a(k, l) += f[k] * f[l];
        }
    }
    sys.factorise();

    m_normal.resize(static_cast<std::size_t>(n) * n);
    m_inverse.resize(m_normal.size());
    for (int k = 0; k < n; ++k) {
        for (int l = 0; l < n; ++l)
            m_normal[k * n + l] = sys.a(k, l);
    }
    // Column k of the inverse solves A·x = e_k with the factors already made.
    for (int k = 0; k < n; ++k) {
        for (int l = 0; l < n; ++l)
            sys.b(l) = l == k ? 1.0 : 0.0;
        sys.substitute();
        for (int j = 0; j < n; ++j)
            m_inverse[j * n + k] = sys.solution(j);
    }

    // The points in pairs, the basis vectors of a pair interleaved unknown by unknown; an odd
    // last point is paired with zeros.
    const std::size_t pairs = static_cast<std::size_t>(m_points + 1) / 2;
    m_design.assign(pairs * 2 * n, 0.0);
    for (int i = 0; i < m_points; ++i) {
        for (int k = 0; k < n; ++k)
            m_design[static_cast<std::size_t>(i / 2) * 2 * n + 2 * k + i % 2] =
                basis[static_cast<std::size_t>(i) * n + k];
    }
    const int padded = paddedSize(n);
    m_basis.assign(static_cast<std::size_t>(m_points) * padded, 0.0);
    m_lower.resize(static_cast<std::size_t>(n) * n);
    m_upper.resize(static_cast<std::size_t>(n) * n);
    for (int p = 0; p < n; ++p) {
        const int row = sys.perm(p);
        for (int i = 0; i < m_points; ++i)
            m_basis[static_cast<std::size_t>(i) * padded + p] =
                basis[static_cast<std::size_t>(i) * n + row];
        for (int q = 0; q < n; ++q) {
            m_lower[p * n + q] = sys.l(row, q);
            m_upper[p * n + q] = sys.u(row, q);
        }
    }
}

double NeqSolver::amountInflation() const
{
    const int n = m_unknowns;
    double worst = 1.0;
    for (int j = 0; j < int(m_shares.size()); ++j) {
        double v = m_normal[j * n + j] * m_inverse[j * n + j];
        // Never below 1 but for rounding: anything smaller, or NaN, comes from a singular
        // system, the worst of all.
        if (!(v > 0.5))
            v = std::numeric_limits<double>::infinity();
        if (v > worst)
            worst = v;
    }
    return worst;
}

namespace {

using Work = std::array<double, DenseSystem::maxSize>;

// Right-hand side and substitutions for N unknowns, fixed at compile time so that the loops
// unroll and the unknowns stay in registers; the operations and their order are those of
// LinearSolver (the right-hand side two unknowns at a time, each the same sum of products). With
// residuals, also the sums of squares of t and of t minus the fit, from the basis in the order
// of the unknowns. The solution goes to out.
template <int N>
void solvePixel(const double* basis, const double* lower, const double* upper, const double* t,
                int points, double* out, const double* design, NeqSolver::Residuals* residuals)
{
    constexpr int Padded = paddedSize(N);
    // Right-hand side in pivot order, accumulated point after point from zero.
    Pair sums[Padded / 2];
    for (Pair& p : sums)
        p = Pair{0.0, 0.0};
    double signal = 0.0;
    for (int i = 0; i < points; ++i, basis += Padded) {
        const Pair ti = {t[i], t[i]};
        for (int p = 0; p < Padded / 2; ++p)
            sums[p] += loadPair(basis + 2 * p) * ti;
        signal += t[i] * t[i];
    }
    double y[Padded];
    for (int p = 0; p < Padded / 2; ++p) {
        y[2 * p] = sums[p][0];
        y[2 * p + 1] = sums[p][1];
    }
    // Forward substitution; the solver's division by the unit diagonal changes no bits and is
    // left out.
    for (int k = 1; k < N; ++k) {
        for (int j = k; j < N; ++j)
            y[j] = y[j] - y[k - 1] * lower[j * N + (k - 1)];
    }
    // Back substitution, in place: position j ends as solution component j.
    for (int i = N - 1; i >= 0; --i) {
        y[i] = y[i] / upper[i * N + i];
        for (int j = i - 1; j >= 0; --j)
            y[j] = y[j] - y[i] * upper[j * N + i];
    }
    for (int j = 0; j < N; ++j)
        out[j] = y[j];
    if (residuals == nullptr)
        return;
    Pair x[N];
    for (int j = 0; j < N; ++j)
        x[j] = Pair{y[j], y[j]};
    Pair squares = {0.0, 0.0};
    int i = 0;
    for (; i + 1 < points; i += 2, design += 2 * N) {
        Pair fitted = {0.0, 0.0};
        for (int j = 0; j < N; ++j)
            fitted += loadPair(design + 2 * j) * x[j];
        const Pair r = loadPair(t + i) - fitted;
        squares += r * r;
    }
    double last = 0.0;
    if (i < points) {
        double fitted = 0.0;
        for (int j = 0; j < N; ++j)
            fitted += design[2 * j] * y[j];
        last = (t[i] - fitted) * (t[i] - fitted);
    }
    residuals->squares = squares[0] + squares[1] + last;
    residuals->signal = signal;
}

} // namespace

bool NeqSolver::solution(const std::vector<double>& t, double* y, Residuals* residuals) const
{
    if (!m_valid || t.size() != static_cast<std::size_t>(m_points))
        return false;
    const double* basis = m_basis.data();
    const double* lower = m_lower.data();
    const double* upper = m_upper.data();
    const double* design = m_design.data();
    switch (m_unknowns) {
    case 2:
        solvePixel<2>(basis, lower, upper, t.data(), m_points, y, design, residuals);
        break;
    case 3:
        solvePixel<3>(basis, lower, upper, t.data(), m_points, y, design, residuals);
        break;
    case 4:
        solvePixel<4>(basis, lower, upper, t.data(), m_points, y, design, residuals);
        break;
    case 5:
        solvePixel<5>(basis, lower, upper, t.data(), m_points, y, design, residuals);
        break;
    case 6:
        solvePixel<6>(basis, lower, upper, t.data(), m_points, y, design, residuals);
        break;
    default:
        solvePixel<7>(basis, lower, upper, t.data(), m_points, y, design, residuals);
        break;
    }
    return true;
}

std::optional<NeqFit> NeqSolver::solve(const std::vector<double>& t, Residuals* residuals) const
{
    Work y{};
    if (!solution(t, y.data(), residuals))
        return std::nullopt;
    return neqFitFromSolution(m_background, y.data(), m_shares);
}

std::vector<double> NeqSolver::fitted(const std::vector<double>& t) const
{
    Work y{};
    if (!solution(t, y.data(), nullptr))
        return {};
    std::vector<double> out(static_cast<std::size_t>(m_points));
    for (int i = 0; i < m_points; ++i) {
        double f = 0.0;
        for (int j = 0; j < m_unknowns; ++j)
            f += m_design[static_cast<std::size_t>(i / 2) * 2 * m_unknowns + 2 * j + i % 2] * y[j];
        out[i] = f;
    }
    return out;
}
