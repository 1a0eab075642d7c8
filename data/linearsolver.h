#pragma once

// Dense LU decomposition with partial pivoting for the small systems of the fits.
// Rows never move in memory: the pivoting lives in the permutation vector perm, so the l-th row
// of L and U is stored in row perm[l], and solution component j is x[perm[j]].
// Singular systems are not detected: a zero pivot is replaced by 1 only as the elimination
// divisor, and back substitution then yields infinities or NaN, which callers rely on.
class LinearSolver
{
public:
    // A matrix is an array of n row pointers to n doubles each. Contents are undefined.
    // A negative n throws std::bad_array_new_length.
    double** newMatrix(int n) const;
    double* newVector(int n) const;
    int* newIndexVector(int n) const;

    void zeroMatrix(int n, double** m) const;
    void zeroVector(int n, double* v) const;
    void zeroIndexVector(int n, int* v) const;

    // Null rows and null pointers are allowed.
    void freeMatrix(int n, double** m) const;
    void freeVector(double* v) const;
    void freeIndexVector(int* v) const;

    // Factorises a into l (unit lower) and u (upper); a is only read.
    void luDecompose(int n, double* const* a, double** l, double** u, int* perm) const;
    // Solves l·y = P·b.
    void forwardSubstitute(int n, double* const* l, const double* b, double* y,
                           const int* perm) const;
    // Solves u·x = y.
    void backSubstitute(int n, double* const* u, const double* y, double* x,
                        const int* perm) const;
};
