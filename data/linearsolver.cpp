#include "data/linearsolver.h"

#include <cmath>

double** LinearSolver::newMatrix(int n) const
{
    double** m = new double*[n];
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
    if (n <= 0)
        return;
    for (int i = 0; i < n; ++i) {
        perm[i] = i;
        for (int c = 0; c < n; ++c)
            l[i][c] = a[i][c];
    }

    for (int k = 0; k < n; ++k) {
        // Strictly larger wins, so the earliest of equal candidates becomes the pivot.
        double best = -1e300;
        int at = k;
        for (int m = k; m < n; ++m) {
            const double v = std::fabs(l[perm[m]][k]);
            if (v > best) {
                best = v;
                at = m;
            }
        }
        const int t = perm[k];
        perm[k] = perm[at];
        perm[at] = t;
        if (k == n - 1)
            break;

        const double* pivotRow = l[perm[k]];
        const double p = pivotRow[k];
        const double divisor = p == 0.0 ? 1.0 : p;
        for (int d = k + 1; d < n; ++d) {
            double* row = l[perm[d]];
            const double factor = row[k] / divisor;
            row[k] = factor;
            for (int f = k + 1; f < n; ++f)
                row[f] = row[f] - pivotRow[f] * factor;
        }
    }

    for (int pos = 0; pos < n; ++pos) {
        const int r = perm[pos];
        for (int m = 0; m < n; ++m) {
            if (m < pos) {
                u[r][m] = 0.0;
            } else {
                u[r][m] = l[r][m];
                l[r][m] = m == pos ? 1.0 : 0.0;
            }
        }
    }
}

void LinearSolver::forwardSubstitute(int n, double* const* l, const double* b, double* y,
                                     const int* perm) const
{
    if (n <= 0)
        return;
    for (int i = 0; i < n; ++i)
        y[i] = b[i];
    for (int k = 1; k < n; ++k) {
        const int r = perm[k - 1];
        y[r] = y[r] / l[r][k - 1];
        for (int j = k; j < n; ++j)
            y[perm[j]] = y[perm[j]] - y[r] * l[perm[j]][k - 1];
    }
}

void LinearSolver::backSubstitute(int n, double* const* u, const double* y, double* x,
                                  const int* perm) const
{
    if (n <= 0)
        return;
    for (int i = 0; i < n; ++i)
        x[i] = y[i];
    for (int i = n - 1; i >= 0; --i) {
        const int r = perm[i];
        x[r] = x[r] / u[r][i];
        for (int j = i - 1; j >= 0; --j)
            x[perm[j]] = x[perm[j]] - x[r] * u[perm[j]][i];
    }
}
