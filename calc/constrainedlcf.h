#pragma once

#include <QString>

#include <array>
#include <vector>

// How the weights of a linear combination fit are bound.
enum class LcfConstraint {
    None,       // free
    NonNeg,     // every weight ≥ 0
    Sum1,       // the weights sum to 1
    NonNegSum1, // both
};

// Linear combination fitting of one spectrum y (N points) by references r_j:
//     y ≈ Σ w_j·r_j (+ c when a constant is fitted),
// least squares under the constraint, solved exactly: the sum by elimination (the last free
// weight is 1 minus the others), the bounds by a primal active-set method, which ends at the
// point where the Karush–Kuhn–Tucker conditions hold. Everything that depends on the references
// alone is computed once; solve() allocates nothing, so it runs per pixel.
class ConstrainedLcf
{
public:
    static constexpr int MaxRefs = 8;
    static constexpr int MaxParams = MaxRefs + 1;

    struct Fit
    {
        std::array<double, MaxRefs> weights{};
        double constant = 0.0;
        double total = 0.0;        // Σ w_j
        double valence = 0.0;      // Σ w_j·V_j / Σ w_j
        double valenceSigma = 0.0; // from the covariance of the free parameters; NaN without
                                   // points to spare
        double squares = 0.0;      // Σ (y − ŷ)²
        double signal = 0.0;       // Σ y²
        int freeParameters = 0;    // the parameters neither fixed by a bound nor eliminated
        // ∂V/∂y = A·direction over the points (A: the references and the constant), for the
        // fixed set of active bounds; valenceSigma = s·|A·direction|.
        std::array<double, MaxParams> direction{};
    };

    // columns: one per reference (at most MaxRefs), each of N values; valences one per
    // reference.
    ConstrainedLcf(const std::vector<std::vector<double>>& columns,
                   const std::vector<double>& valences, bool constant, LcfConstraint constraint);

    // False when the references cannot be told apart (singular normal matrix) or there are
    // none or too many.
    bool isValid() const { return valid; }
    int points() const { return n; }
    int references() const { return m; }
    int parameters() const { return p; }
    // Column j of A (reference j, then the constant), points() values.
    const double* column(int j) const { return design.data() + std::size_t(j) * std::size_t(n); }

    // Fits the points() values of y.
    void solve(const double* y, Fit& fit) const;

    // "none", "nonneg", "sum1", "nonneg-sum1"; false for anything else.
    static bool parse(const QString& text, LcfConstraint& constraint);
    static QString name(LcfConstraint constraint);

private:
    using Vector = std::array<double, MaxParams>;
    using Matrix = std::array<double, MaxParams * MaxParams>;

    // The reduced problem on the parameters not fixed at 0: x = x0 + Z·u, u minimising
    // ½xᵀGx − bᵀx. Solves it into x and keeps its factor for the covariance.
    struct Subproblem
    {
        int q = 0;               // free parameters
        std::array<int, MaxParams> index{}; // parameter of u_k
        int eliminated = -1;     // the weight that is 1 minus the other free ones, or -1
        Matrix chol{};           // Cholesky factor of ZᵀGZ
    };

    bool reduce(const std::array<bool, MaxParams>& fixed, const Vector& b, Vector& x,
                Subproblem& s) const;
    void finish(const double* y, const Vector& x, const Subproblem& s, Fit& fit) const;
    double g(int r, int c) const { return gram[std::size_t(r * p + c)]; }

    int n = 0;
    int m = 0;
    int p = 0; // m, plus the constant
    bool constant = false;
    LcfConstraint constraint = LcfConstraint::None;
    std::vector<double> design; // column j at j·n
    std::vector<double> gram;   // p × p
    std::vector<double> valences;
    bool valid = false;
};
