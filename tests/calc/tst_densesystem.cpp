/*
 * Checks the dense solver DenseSystem on its own and against LinearSolver, which serves as the
 * reference. The two solving tests fill the matrix through a(), call factorise() once, and then
 * for each right-hand side fill b(), call substitute() and read solution(). The comparison gives
 * both solvers the same numbers and demands equal permutations, factors and solutions down to the
 * bit.
 */
#include "calc/densesystem.h"
#include "data/linearsolver.h"

#include <QtTest>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <stdexcept>
#include <vector>

class TestDenseSystem : public QObject
{
    Q_OBJECT

private slots:
    void sizeOutOfRangeThrows();
    void oneFactorisationServesManyRightHandSides();
    void sameBitsAsLinearSolver_data();
    void sameBitsAsLinearSolver();
};

namespace {

// The same bits, or both NaN: which of two NaN operands an operation passes on depends on how
// the compiler orders the operands, and no result shows a NaN's sign or payload.
bool sameBits(double a, double b)
{
    // The byte comparison tells 0.0 from -0.0, which == would treat as equal.
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

} // namespace

void TestDenseSystem::sizeOutOfRangeThrows()
{
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, DenseSystem(-1));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, DenseSystem(DenseSystem::maxSize + 1));
    QCOMPARE(DenseSystem(DenseSystem::maxSize).size(), DenseSystem::maxSize);
}

void TestDenseSystem::oneFactorisationServesManyRightHandSides()
{
    // A needs pivoting: the solution is read through the permutation.
    const double m[3][3] = {{0, 2, 1}, {1, 1, 1}, {4, 0, 3}};
    DenseSystem sys(3);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            sys.a(r, c) = m[r][c];
    }
    sys.factorise();
    const double solutions[2][3] = {{1, 2, 3}, {-1, 0.5, 4}};
    for (const auto& x : solutions) {
        // The right-hand side is A times a known x, so x is the exact answer: {1, 2, 3} gives b =
        // (7, 6, 13).
        for (int r = 0; r < 3; ++r)
            sys.b(r) = m[r][0] * x[0] + m[r][1] * x[1] + m[r][2] * x[2];
        sys.substitute();
        for (int j = 0; j < 3; ++j)
            QVERIFY(std::fabs(sys.solution(j) - x[j]) < 1e-12);
    }
    // A is kept by the factorisation.
    QCOMPARE(sys.a(2, 0), 4.0);
}

void TestDenseSystem::sameBitsAsLinearSolver_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("kind");

    for (int n = 1; n <= DenseSystem::maxSize; ++n) {
        for (const char* kind : {"random", "ties", "singular", "zero column", "special values"})
            QTest::addRow("%d, %s", n, kind) << n << QString(kind);
    }
}

void TestDenseSystem::sameBitsAsLinearSolver()
{
    QFETCH(int, n);
    QFETCH(QString, kind);

    // The seed depends only on size and kind, so a row gets the same values whichever other rows
    // run.
    std::mt19937 random(n * 7919 + int(qHash(kind)));
    std::uniform_real_distribution<double> value(-2.0, 2.0);
    const double special[] = {std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN(),
                              0.0,
                              -0.0,
                              1e-300};
    auto entry = [&](int r, int c) {
        // The cast truncates towards zero: 1.7 doubles to 3.4 and becomes 3.
        if (kind == "ties")
            return double(int(value(random) * 2)); // few distinct values: equal pivots
        if (kind == "singular" && r == n - 1)
            return 0.0; // a zero row
        if (kind == "zero column" && c == 0)
            return 0.0;
        // Every third diagonal takes a special value; for n = 4, entry (0, 3) has index 3 and is
        // 0.0.
        if (kind == "special values" && (r + c) % 3 == 0)
            return special[(r * n + c) % 6];
        return value(random);
    };

    DenseSystem sys(n);
    const LinearSolver solver;
    double** a = solver.newMatrix(n);
    double** l = solver.newMatrix(n);
    double** u = solver.newMatrix(n);
    int* perm = solver.newIndexVector(n);
    std::vector<double> b(n), y(n), x(n);
    for (int r = 0; r < n; ++r) {
        // One call of entry() must feed both solvers, since a second call would draw a different
        // number.
        for (int c = 0; c < n; ++c)
            a[r][c] = sys.a(r, c) = entry(r, c);
    }
    sys.factorise();
    solver.luDecompose(n, a, l, u, perm);
    bool same = true;
    for (int p = 0; p < n; ++p) {
        same = same && sys.perm(p) == perm[p];
        for (int c = 0; c < n; ++c)
            same = same && sameBits(sys.l(p, c), l[p][c]) && sameBits(sys.u(p, c), u[p][c]);
    }
    for (int rhs = 0; rhs < 3; ++rhs) {
        // The third right-hand side starts with special[2], a NaN, to compare how it spreads
        // through both substitutions.
        for (int r = 0; r < n; ++r)
            b[r] = sys.b(r) = rhs == 2 && r == 0 ? special[rhs] : value(random);
        sys.substitute();
        solver.forwardSubstitute(n, l, b.data(), y.data(), perm);
        solver.backSubstitute(n, u, y.data(), x.data(), perm);
        // LinearSolver leaves unknown j in slot perm[j] of x, while solution(j) takes the plain
        // index.
        for (int j = 0; j < n; ++j)
            same = same && sameBits(sys.solution(j), x[perm[j]]);
    }
    // A failing QVERIFY returns from the function at once, so mismatches are gathered in same and
    // the arrays freed first.
    solver.freeMatrix(n, a);
    solver.freeMatrix(n, l);
    solver.freeMatrix(n, u);
    solver.freeIndexVector(perm);
    QVERIFY(same);
}

QTEST_GUILESS_MAIN(TestDenseSystem)
#include "tst_densesystem.moc"
