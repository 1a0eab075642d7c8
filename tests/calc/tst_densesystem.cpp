#include "calc/densesystem.h"

#include <QtTest>

#include <cmath>
#include <stdexcept>

class TestDenseSystem : public QObject
{
    Q_OBJECT

private slots:
    void sizeOutOfRangeThrows();
    void oneFactorisationServesManyRightHandSides();
};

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
        for (int r = 0; r < 3; ++r)
            sys.b(r) = m[r][0] * x[0] + m[r][1] * x[1] + m[r][2] * x[2];
        sys.substitute();
        for (int j = 0; j < 3; ++j)
            QVERIFY(std::fabs(sys.solution(j) - x[j]) < 1e-12);
    }
    // A is kept by the factorisation.
    QCOMPARE(sys.a(2, 0), 4.0);
}

QTEST_GUILESS_MAIN(TestDenseSystem)
#include "tst_densesystem.moc"
