/*
 * Fits a spectrum by a weighted sum of references, working on the normal equations rather than on
 * the points. The constructor stores the columns and their Gram matrix and tests that the full
 * problem can be factorised. For each spectrum solve() forms b = Aᵀy and calls reduce() for the
 * minimum over a given set of free parameters, repeating it with other sets while bounds are
 * violated. finish() then turns the weights and the last Cholesky factor into the valence, its
 * error and the residual, so that factor must belong to the final set.
 */
#include "calc/constrainedlcf.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// Enough for every set of active bounds to be tried a few times over; the method ends in far
// fewer steps (at most a few per reference), so this only guards against rounding cycling.
constexpr int MaxSteps = 100;

bool bounded(LcfConstraint c)
{
    return c == LcfConstraint::NonNeg || c == LcfConstraint::NonNegSum1;
}

bool summed(LcfConstraint c)
{
    return c == LcfConstraint::Sum1 || c == LcfConstraint::NonNegSum1;
}

} // namespace

ConstrainedLcf::ConstrainedLcf(const std::vector<std::vector<double>>& columns,
                               const std::vector<double>& v, bool withConstant,
                               LcfConstraint c)
    : m(int(columns.size()))
    , constant(withConstant)
    , constraint(c)
    , valences(v)
{
    n = m > 0 ? int(columns.front().size()) : 0;
    p = m + (constant ? 1 : 0);
    // Each early return leaves valid false. The limit on m also keeps p within the fixed-size
    // arrays of MaxParams.
    if (m < 1 || m > MaxRefs || int(valences.size()) != m)
        return;
    for (const std::vector<double>& column : columns) {
        if (int(column.size()) != n)
            return;
        design.insert(design.end(), column.begin(), column.end());
    }
    if (constant)
        design.insert(design.end(), std::size_t(n), 1.0);
    gram.assign(std::size_t(p * p), 0.0);
    for (int r = 0; r < p; ++r)
        for (int k = 0; k < p; ++k) {
            double s = 0.0;
            for (int i = 0; i < n; ++i)
                s += design[std::size_t(r * n + i)] * design[std::size_t(k * n + i)];
            gram[std::size_t(r * p + k)] = s;
        }
    // The whole set must be solvable: every smaller one then is too.
    std::array<bool, MaxParams> none{};
    // b is zero because only the success of the factorisation matters here, and that depends on
    // gram alone.
    Vector b{};
    Vector x{};
    Subproblem s;
    valid = reduce(none, b, x, s);
}

// Minimises ½xᵀGx − bᵀx with the fixed parameters at 0, ignoring the signs of the free ones;
// solve() deals with negative weights. The sum constraint is built in by substitution, which
// leaves s.q unknowns in u. Returns false when no weight is free to carry the sum or the reduced
// matrix is not positive definite; x is then not written.
bool ConstrainedLcf::reduce(const std::array<bool, MaxParams>& fixed, const Vector& b, Vector& x,
                            Subproblem& s) const
{
    s.q = 0;
    s.eliminated = -1;
    if (summed(constraint)) {
        // The search starts at m − 1, so the constant, parameter m, is never eliminated: it has no
        // part in the sum.
        for (int j = m - 1; j >= 0 && s.eliminated < 0; --j)
            if (!fixed[std::size_t(j)])
                s.eliminated = j;
        if (s.eliminated < 0)
            return false; // no weight left to sum to 1
    }
    for (int j = 0; j < p; ++j)
        if (!fixed[std::size_t(j)] && j != s.eliminated)
            s.index[std::size_t(s.q++)] = j;
    const int r = s.eliminated;
    // z_k = e_i − e_r for a weight i when one is eliminated, else e_i; x0 = e_r.
    auto hasR = [&](int i) { return r >= 0 && i < m; };
    Vector rhs{};
    for (int k = 0; k < s.q; ++k) {
        const int i = s.index[std::size_t(k)];
        // This is zᵀ(b − G·x0). For G = (4 1; 1 3), b = (6, 3) and r = 1 it gives 6 − 1 − (3 − 3)
        // = 5.
        double v = b[std::size_t(i)] - (r >= 0 ? g(i, r) : 0.0);
        if (hasR(i))
            v -= b[std::size_t(r)] - g(r, r);
        rhs[std::size_t(k)] = v;
        for (int l = 0; l <= k; ++l) {
            const int j = s.index[std::size_t(l)];
            // An entry of ZᵀGZ: G_ij − G_ir − G_rj + G_rr when both are weights. The example above
            // gives 4 − 1 − 1 + 3 = 5, hence u = 1 and weights 1 and 0. Only the lower triangle is
            // filled, as the factorisation reads no more.
            double h = g(i, j);
            if (hasR(j))
                h -= g(i, r);
            if (hasR(i))
                h -= g(r, j);
            if (hasR(i) && hasR(j))
                h += g(r, r);
            s.chol[std::size_t(k * MaxParams + l)] = h;
        }
    }
    // Cholesky factor in the lower triangle.
    for (int k = 0; k < s.q; ++k) {
        for (int l = 0; l <= k; ++l) {
            double v = s.chol[std::size_t(k * MaxParams + l)];
            for (int t = 0; t < l; ++t)
                v -= s.chol[std::size_t(k * MaxParams + t)] * s.chol[std::size_t(l * MaxParams + t)];
            if (l == k) {
                // Written as a negation so that a NaN pivot fails as well.
                if (!(v > 0.0))
                    return false;
                s.chol[std::size_t(k * MaxParams + k)] = std::sqrt(v);
            } else {
                s.chol[std::size_t(k * MaxParams + l)] = v / s.chol[std::size_t(l * MaxParams + l)];
            }
        }
    }
    // L·Lᵀ·u = rhs.
    Vector u = rhs;
    for (int k = 0; k < s.q; ++k) {
        for (int t = 0; t < k; ++t)
            u[std::size_t(k)] -= s.chol[std::size_t(k * MaxParams + t)] * u[std::size_t(t)];
        u[std::size_t(k)] /= s.chol[std::size_t(k * MaxParams + k)];
    }
    for (int k = s.q - 1; k >= 0; --k) {
        for (int t = k + 1; t < s.q; ++t)
            u[std::size_t(k)] -= s.chol[std::size_t(t * MaxParams + k)] * u[std::size_t(t)];
        u[std::size_t(k)] /= s.chol[std::size_t(k * MaxParams + k)];
    }
    // Fixed parameters stay exactly 0. The eliminated weight starts at 1 and gives up what each
    // other free weight takes, which holds the sum at 1.
    x.fill(0.0);
    if (r >= 0)
        x[std::size_t(r)] = 1.0;
    for (int k = 0; k < s.q; ++k) {
        const int i = s.index[std::size_t(k)];
        x[std::size_t(i)] += u[std::size_t(k)];
        if (hasR(i))
            x[std::size_t(r)] -= u[std::size_t(k)];
    }
    return true;
}

void ConstrainedLcf::solve(const double* y, Fit& fit) const
{
    fit = Fit();
    Vector b{};
    double signal = 0.0;
    for (int i = 0; i < n; ++i)
        signal += y[i] * y[i];
    for (int j = 0; j < p; ++j) {
        const double* column = design.data() + std::size_t(j * n);
        double s = 0.0;
        for (int i = 0; i < n; ++i)
            s += column[i] * y[i];
        b[std::size_t(j)] = s;
    }
    fit.signal = signal;

    // The first try has no active bounds. If its weights are all nonnegative it is also the
    // bounded optimum, and the active-set loop is skipped.
    std::array<bool, MaxParams> fixed{};
    Vector x{};
    Subproblem s;
    bool solved = valid && reduce(fixed, b, x, s);
    bool feasible = solved;
    if (solved && bounded(constraint))
        for (int j = 0; j < m; ++j)
            feasible = feasible && x[std::size_t(j)] >= 0.0;
    if (solved && !feasible) {
        // A feasible start at a vertex: the single weight that fits best alone (nonneg-sum1),
        // or no weight at all (nonneg).
        x.fill(0.0);
        // Only weights are fixed; a constant stays free throughout.
        for (int j = 0; j < m; ++j)
            fixed[std::size_t(j)] = true;
        if (summed(constraint)) {
            int best = 0;
            // Compares ½G_jj − b_j, the objective at weight j = 1 with the constant still 0; a tie
            // keeps the lower index.
            for (int j = 1; j < m; ++j)
                if (0.5 * g(j, j) - b[std::size_t(j)] < 0.5 * g(best, best) - b[std::size_t(best)])
                    best = j;
            fixed[std::size_t(best)] = false;
            x[std::size_t(best)] = 1.0;
        }
        double scale = 0.0;
        for (int j = 0; j < p; ++j)
            scale = std::max({scale, std::fabs(b[std::size_t(j)]), g(j, j)});
        // Relative to the size of the problem, so that a multiplier that is negative only by
        // rounding does not release a bound and set the loop cycling.
        const double tolerance = 1e-12 * scale;
        Vector trial{};
        for (int step = 0; step < MaxSteps && solved; ++step) {
            solved = reduce(fixed, b, trial, s);
            if (!solved)
                break;
            // Move towards the trial point until a free weight reaches 0.
            double alpha = 1.0;
            int blocking = -1;
            for (int j = 0; j < m; ++j) {
                const std::size_t k = std::size_t(j);
                if (!fixed[k] && trial[k] < 0.0) {
                    // x is feasible and trial negative, so a lies from 0 up to below 1. From 0.6
                    // towards −0.2 it is 0.6 / 0.8 = 0.75; the smallest such a keeps every weight
                    // at or above 0.
                    const double a = x[k] / (x[k] - trial[k]);
                    if (a < alpha) {
                        alpha = a;
                        blocking = j;
                    }
                }
            }
            if (blocking >= 0) {
                for (int j = 0; j < p; ++j)
                    x[std::size_t(j)] += alpha * (trial[std::size_t(j)] - x[std::size_t(j)]);
                // Set outright, since rounding could leave a tiny remainder. The multipliers are
                // not examined after a blocked step because x is not yet the minimum for its set.
                x[std::size_t(blocking)] = 0.0;
                fixed[std::size_t(blocking)] = true;
                continue;
            }
            x = trial;
            // The bound with the most negative multiplier is let go; none: optimal.
            double gradient[MaxParams];
            for (int j = 0; j < p; ++j) {
                double v = -b[std::size_t(j)];
                for (int k = 0; k < p; ++k)
                    v += g(j, k) * x[std::size_t(k)];
                gradient[j] = v;
            }
            // Under the sum constraint weight can only be shifted, so a bound is judged against
            // the gradient the free weights share. At level −2 a fixed weight with gradient −3 has
            // multiplier −1 and is worth releasing.
            const double level = s.eliminated >= 0 ? gradient[s.eliminated] : 0.0;
            double worst = -tolerance;
            int release = -1;
            for (int j = 0; j < m; ++j) {
                if (fixed[std::size_t(j)] && gradient[j] - level < worst) {
                    worst = gradient[j] - level;
                    release = j;
                }
            }
            if (release < 0)
                break;
            fixed[std::size_t(release)] = false;
        }
        // The last reduction is that of the final set unless a step blocked last.
        if (solved)
            solved = reduce(fixed, b, trial, s);
    }
    // signal is already set and stays valid; the fitted values become NaN.
    if (!solved) {
        fit.weights.fill(NaN);
        fit.constant = fit.total = fit.valence = fit.valenceSigma = fit.squares = NaN;
        return;
    }
    finish(y, x, s, fit);
}

void ConstrainedLcf::finish(const double* y, const Vector& x, const Subproblem& s, Fit& fit) const
{
    double total = 0.0;
    double weighted = 0.0;
    for (int j = 0; j < m; ++j) {
        fit.weights[std::size_t(j)] = x[std::size_t(j)];
        total += x[std::size_t(j)];
        weighted += x[std::size_t(j)] * valences[std::size_t(j)];
    }
    fit.constant = constant ? x[std::size_t(m)] : 0.0;
    fit.total = total;
    // With all weights at 0 this is 0/0, so the valence is NaN.
    fit.valence = weighted / total;
    double squares = 0.0;
    for (int i = 0; i < n; ++i) {
        double yhat = 0.0;
        for (int j = 0; j < p; ++j)
            yhat += x[std::size_t(j)] * design[std::size_t(j * n + i)];
        const double d = y[i] - yhat;
        squares += d * d;
    }
    fit.squares = squares;
    fit.freeParameters = s.q;
    // No degrees of freedom remain to estimate the noise; direction keeps the zeros solve() gave
    // it.
    if (n <= s.q) {
        fit.valenceSigma = NaN;
        return;
    }
    // σ² = s²·vᵀ(ZᵀGZ)⁻¹v with v = Zᵀ∇V, ∇V_j = (V_j − V)/Σw over the weights.
    const int r = s.eliminated;
    auto grad = [&](int i) { return i < m ? (valences[std::size_t(i)] - fit.valence) / total : 0.0; };
    Vector v{};
    for (int k = 0; k < s.q; ++k) {
        const int i = s.index[std::size_t(k)];
        // Weights 0.25 and 0.75 with valences 2 and 3 give V = 2.75 and gradients −0.75 and 0.25.
        // With the second eliminated v is −1, the change in V per unit of weight shifted to the
        // first.
        v[std::size_t(k)] = grad(i) - (r >= 0 && i < m ? grad(r) : 0.0);
    }
    // t = L⁻¹v, so vᵀ(LLᵀ)⁻¹v = tᵀt.
    double q = 0.0;
    for (int k = 0; k < s.q; ++k) {
        double t = v[std::size_t(k)];
        for (int l = 0; l < k; ++l)
            t -= s.chol[std::size_t(k * MaxParams + l)] * v[std::size_t(l)];
        t /= s.chol[std::size_t(k * MaxParams + k)];
        v[std::size_t(k)] = t;
        q += t * t;
    }
    fit.valenceSigma = std::sqrt(squares / double(n - s.q) * q);
    // direction = Z·(ZᵀGZ)⁻¹·v = Z·L⁻ᵀ·t.
    for (int k = s.q - 1; k >= 0; --k) {
        for (int l = k + 1; l < s.q; ++l)
            v[std::size_t(k)] -= s.chol[std::size_t(l * MaxParams + k)] * v[std::size_t(l)];
        v[std::size_t(k)] /= s.chol[std::size_t(k * MaxParams + k)];
    }
    fit.direction.fill(0.0);
    // Maps back through Z as reduce() does, but without x0, since this is a change and not a
    // point; parameters fixed at 0 get 0.
    for (int k = 0; k < s.q; ++k) {
        const int i = s.index[std::size_t(k)];
        fit.direction[std::size_t(i)] += v[std::size_t(k)];
        if (r >= 0 && i < m)
            fit.direction[std::size_t(r)] -= v[std::size_t(k)];
    }
}

bool ConstrainedLcf::parse(const QString& text, LcfConstraint& c)
{
    // Compares with name() so that both directions share one set of spellings. The match is exact
    // and c is untouched on failure.
    for (LcfConstraint k : {LcfConstraint::None, LcfConstraint::NonNeg, LcfConstraint::Sum1,
                            LcfConstraint::NonNegSum1}) {
        if (text == name(k)) {
            c = k;
            return true;
        }
    }
    return false;
}

QString ConstrainedLcf::name(LcfConstraint c)
{
    switch (c) {
    case LcfConstraint::NonNeg:
        return QStringLiteral("nonneg");
    case LcfConstraint::Sum1:
        return QStringLiteral("sum1");
    case LcfConstraint::NonNegSum1:
        return QStringLiteral("nonneg-sum1");
    case LcfConstraint::None:
        break;
    }
    return QStringLiteral("none");
}
