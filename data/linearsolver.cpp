/*
 * Allocates and frees the arrays of a small linear system and passes the numerical work to LuCore.
 * A solution takes luDecompose, forwardSubstitute and backSubstitute in that order, with the same
 * n and perm. The caller owns every array and returns it through the matching free method.
 */
#include "data/linearsolver.h"

#include "data/lucore.h"

double** LinearSolver::newMatrix(int n) const
{
    double** m = new double*[n];
    // Null rows first: if a later allocation throws, freeMatrix can delete the whole table, as
    // delete[] ignores null.
    for (int i = 0; i < n; ++i)
        m[i] = nullptr;
    try {
        for (int i = 0; i < n; ++i)
            m[i] = new double[n];
    } catch (...) {
        freeMatrix(n, m);
        throw;
    }
    return m;
}

double* LinearSolver::newVector(int n) const
{
    // The values are uninitialised; zeroVector clears them where zeros are needed.
    return new double[n];
}

int* LinearSolver::newIndexVector(int n) const
{
    return new int[n];
}

void LinearSolver::zeroMatrix(int n, double** m) const
{
    for (int r = 0; r < n; ++r)
        zeroVector(n, m[r]);
}

void LinearSolver::zeroVector(int n, double* v) const
{
    for (int i = 0; i < n; ++i)
        v[i] = 0.0;
}

void LinearSolver::zeroIndexVector(int n, int* v) const
{
    for (int i = 0; i < n; ++i)
        v[i] = 0;
}

void LinearSolver::freeMatrix(int n, double** m) const
{
    // The row loop would dereference a null table. n must be the size given to newMatrix.
    if (m == nullptr)
        return;
    for (int r = 0; r < n; ++r)
        delete[] m[r];
    delete[] m;
}

void LinearSolver::freeVector(double* v) const
{
    delete[] v;
}

void LinearSolver::freeIndexVector(int* v) const
{
    delete[] v;
}

void LinearSolver::luDecompose(int n, double* const* a, double** l, double** u, int* perm) const
{
    LuCore::decompose(n, a, l, u, perm);
}

void LinearSolver::forwardSubstitute(int n, double* const* l, const double* b, double* y,
                                     const int* perm) const
{
    LuCore::forwardSubstitute(n, l, b, y, perm);
}

void LinearSolver::backSubstitute(int n, double* const* u, const double* y, double* x,
                                  const int* perm) const
{
    LuCore::backSubstitute(n, u, y, x, perm);
}
