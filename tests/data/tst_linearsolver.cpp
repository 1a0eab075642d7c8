/*
 * Checks an LU solver with row pivoting, first on small systems whose solution, pivot order or
 * factors are known, then on seeded random ones judged by their residual. A helper owns the
 * storage: a test fills a and b, calls solve(), and may read the factors and the permutation as
 * long as the helper lives. Pivoting shows up only as an index vector, which the decomposition
 * fills and both substitutions and the final read-out need. The last test calls the solver
 * directly for null storage and for sizes of zero or below.
 */
#include "data/linearsolver.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cmath>
#include <new>
#include <vector>

namespace {

// A square system with its solver storage, released on scope exit.
struct System
{
    // Members are initialised in declaration order, so s and n must stay declared ahead of the
    // pointers, whose initialisers use both.
    explicit System(int size)
        : n(size)
        , a(s.newMatrix(n))
        , l(s.newMatrix(n))
        , u(s.newMatrix(n))
        , b(s.newVector(n))
        , y(s.newVector(n))
        , x(s.newVector(n))
        , perm(s.newIndexVector(n))
    {
        // Only the inputs are cleared, so a test may set just the entries it needs, or none for an
        // all-zero system.
        s.zeroMatrix(n, a);
        s.zeroVector(n, b);
    }
    ~System()
    {
        // Matrices need n again on release, vectors don't.
        s.freeMatrix(n, a);
        s.freeMatrix(n, l);
        s.freeMatrix(n, u);
        s.freeVector(b);
        s.freeVector(y);
        s.freeVector(x);
        s.freeIndexVector(perm);
    }
    // A copy would release the same storage a second time.
    System(const System&) = delete;
    System& operator=(const System&) = delete;

    // Solves and returns the solution read through the permutation.
    std::vector<double> solve()
    {
        // The order is fixed: the decomposition yields l, u and perm, the forward step turns b
        // into y, and the back step turns y into x.
        s.luDecompose(n, a, l, u, perm);
        s.forwardSubstitute(n, l, b, y, perm);
        s.backSubstitute(n, u, y, x, perm);
        // Unknown j lies at x[perm[j]]. In the "swap 2" row perm is {1, 0}, so the solution {3, 2}
        // is stored in x as {2, 3}.
        std::vector<double> sol(n);
        for (int j = 0; j < n; ++j)
            sol[j] = x[perm[j]];
        return sol;
    }
    std::vector<int> permutation() const { return std::vector<int>(perm, perm + n); }

    LinearSolver s;
    int n;
    double** a;
    double** l;
    double** u;
    double* b;
    double* y;
    double* x;
    int* perm;
};

} // namespace

class TestLinearSolver : public QObject
{
    Q_OBJECT

private slots:
    void solves_data();
    void solves();
    void oneByOne();
    void equalPivotsTakeTheEarlier();
    void allZeroGivesNaN();
    void aIsReadOnly();
    void randomWellConditioned();
    void allocation();
};

void TestLinearSolver::solves_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QList<double>>("matrix"); // row by row
    QTest::addColumn<QList<double>>("rhs");
    QTest::addColumn<QList<double>>("solution");
    // Entry k is the original row chosen as pivot in step k.
    QTest::addColumn<QList<int>>("perm");

    QTest::newRow("identity 3") << 3 << QList<double>{1, 0, 0, 0, 1, 0, 0, 0, 1}
                                << QList<double>{4, 5, 6} << QList<double>{4, 5, 6}
                                << QList<int>{0, 1, 2};
    QTest::newRow("swap 2") << 2 << QList<double>{0, 1, 1, 0} << QList<double>{2, 3}
                            << QList<double>{3, 2} << QList<int>{1, 0};
    // Column 0 is largest in row 2 (10). In column 1 row 1 then keeps 5 against 2 in row 0, which
    // gives the order 2, 1, 0.
    QTest::newRow("pivot to last row")
        << 3 << QList<double>{1, 2, 3, 2, 5, 3, 10, 0, 8} << QList<double>{14, 21, 34}
        << QList<double>{1, 2, 3} << QList<int>{2, 1, 0};
}

void TestLinearSolver::solves()
{
    QFETCH(int, n);
    QFETCH(QList<double>, matrix);
    QFETCH(QList<double>, rhs);
    QFETCH(QList<double>, solution);
    QFETCH(QList<int>, perm);

    System sys(n);
    for (int r = 0; r < n; ++r) {
        sys.b[r] = rhs[r];
        // With n = 3, row 1 and column 2 come from entry 5 of the flat list.
        for (int c = 0; c < n; ++c)
            sys.a[r][c] = matrix[r * n + c];
    }
    const std::vector<double> x = sys.solve();
    QCOMPARE(QList<int>(sys.perm, sys.perm + n), perm);
    for (int j = 0; j < n; ++j)
        QVERIFY2(std::fabs(x[j] - solution[j]) < 1e-12, qPrintable(QString::number(j)));
}

void TestLinearSolver::oneByOne()
{
    System sys(1);
    sys.a[0][0] = 4;
    sys.b[0] = 3;
    const std::vector<double> x = sys.solve();
    // The unit diagonal belongs to l, so u holds the pivot 4 and x is 3 / 4, exact in binary.
    QCOMPARE(sys.u[0][0], 4.0);
    QCOMPARE(sys.l[0][0], 1.0);
    QCOMPARE(x[0], 0.75);
}

void TestLinearSolver::equalPivotsTakeTheEarlier()
{
    // Column 0 has |−2| at position 1 and |2| at position 2: position 1 wins.
    System sys(3);
    const double m[3][3] = {{1, 1, 1}, {-2, 1, 0}, {2, 0, 1}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            sys.a[r][c] = m[r][c];
    sys.b[0] = 6;
    sys.b[1] = 0;
    sys.b[2] = 5;
    const std::vector<double> x = sys.solve();
    // A tie that went to the later row would give 2 here. The factors are indexed by original row,
    // hence u[1] below for the first pivot row.
    QCOMPARE(sys.perm[0], 1);
    // Upper row 0 is the pivot row itself.
    QCOMPARE(sys.u[1][0], -2.0);
    QCOMPARE(sys.u[1][1], 1.0);
    const double expected[3] = {1, 2, 3};
    for (int j = 0; j < 3; ++j)
        QVERIFY(std::fabs(x[j] - expected[j]) < 1e-12);
}

void TestLinearSolver::allZeroGivesNaN()
{
    System sys(3);
    const std::vector<double> x = sys.solve();
    // No candidate beats another, so the rows keep their order. The singular system shows only in
    // the NaN solution, as solve() returns normally.
    QCOMPARE(sys.permutation(), (std::vector<int>{0, 1, 2}));
    for (double v : x)
        QVERIFY(std::isnan(v));
}

void TestLinearSolver::aIsReadOnly()
{
    System sys(2);
    sys.a[0][0] = 2;
    sys.a[0][1] = 1;
    sys.a[1][0] = 4;
    sys.a[1][1] = 3;
    sys.b[0] = 1;
    sys.b[1] = 2;
    // The solution doesn't matter here; the residual check of the random systems relies on a and b
    // surviving the solve.
    sys.solve();
    QCOMPARE(sys.a[0][0], 2.0);
    QCOMPARE(sys.a[0][1], 1.0);
    QCOMPARE(sys.a[1][0], 4.0);
    QCOMPARE(sys.a[1][1], 3.0);
    QCOMPARE(sys.b[0], 1.0);
    QCOMPARE(sys.b[1], 2.0);
}

void TestLinearSolver::randomWellConditioned()
{
    // The fixed seed repeats the same systems on every run, so a reported round and row can be
    // found again.
    QRandomGenerator rng(20261218);
    const int n = 6;
    for (int round = 0; round < 20; ++round) {
        System sys(n);
        for (int r = 0; r < n; ++r) {
            for (int c = 0; c < n; ++c)
                sys.a[r][c] = rng.generateDouble() * 2 - 1;
            // The diagonal ends up between 5 and 7, while the other five entries of a row add up
            // to at most 5 in magnitude.
            sys.a[r][r] += n; // diagonally dominant
            sys.b[r] = rng.generateDouble() * 10 - 5;
        }
        const std::vector<double> x = sys.solve();
        for (int r = 0; r < n; ++r) {
            double ax = 0, scale = 0;
            for (int c = 0; c < n; ++c) {
                ax += sys.a[r][c] * x[c];
                scale += std::fabs(sys.a[r][c] * x[c]);
            }
            // The residual is measured against the size of the summed terms, since terms that
            // cancel can leave a sum much smaller than their rounding errors.
            scale = std::max(scale, std::fabs(sys.b[r]));
            QVERIFY2(std::fabs(ax - sys.b[r]) <= 1e-12 * scale,
                     qPrintable(QStringLiteral("round %1 row %2").arg(round).arg(r)));
        }
    }
}

void TestLinearSolver::allocation()
{
    LinearSolver s;
    // Releasing null storage is allowed.
    s.freeMatrix(3, nullptr);
    s.freeVector(nullptr);
    s.freeIndexVector(nullptr);
    // A matrix whose rows were never allocated: its row pointers are null, but the outer array
    // still has to be released.
    double** partial = new double* [2] {
        nullptr, nullptr
    };
    s.freeMatrix(2, partial);

    // Zeroing with n <= 0 touches nothing.
    double v = 7;
    int iv = 7;
    s.zeroVector(0, &v);
    s.zeroIndexVector(-1, &iv);
    QCOMPARE(v, 7.0);
    QCOMPARE(iv, 7);

    // A negative size is a programming error reported by the standard exception.
    QVERIFY_THROWS_EXCEPTION(std::bad_array_new_length, s.newMatrix(-1));
    QVERIFY_THROWS_EXCEPTION(std::bad_array_new_length, s.newVector(-2));
    QVERIFY_THROWS_EXCEPTION(std::bad_array_new_length, s.newIndexVector(-3));

    // n <= 0 solves nothing and writes nothing.
    int perm = 9;
    s.luDecompose(0, nullptr, nullptr, nullptr, &perm);
    QCOMPARE(perm, 9);
}

QTEST_GUILESS_MAIN(TestLinearSolver)
#include "tst_linearsolver.moc"
