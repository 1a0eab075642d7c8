#pragma once

#include <cmath>

// LinearSolver's decomposition and substitutions, written once for any matrix whose rows index
// as m[r][c] and any size type: an int, or a std::integral_constant for the fixed-size systems
// of the per-pixel fits, whose loops then unroll. Rows never move: position p of the triangles
// lives in row perm[p]. Nothing happens for a size of 0 or less.
namespace LuCore {

template <typename Size, typename In, typename Out>
void decompose(Size n, const In& a, Out& l, Out& u, int* perm)
{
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

// Solves l·y = P·b.
template <typename Size, typename Mat>
void forwardSubstitute(Size n, const Mat& l, const double* b, double* y, const int* perm)
{
    for (int i = 0; i < n; ++i)
        y[i] = b[i];
    for (int k = 1; k < n; ++k) {
        const int r = perm[k - 1];
        y[r] = y[r] / l[r][k - 1];
        for (int j = k; j < n; ++j)
            y[perm[j]] = y[perm[j]] - y[r] * l[perm[j]][k - 1];
    }
}

// Solves u·x = y.
template <typename Size, typename Mat>
void backSubstitute(Size n, const Mat& u, const double* y, double* x, const int* perm)
{
    for (int i = 0; i < n; ++i)
        x[i] = y[i];
    for (int i = n - 1; i >= 0; --i) {
        const int r = perm[i];
        x[r] = x[r] / u[r][i];
        for (int j = i - 1; j >= 0; --j)
            x[perm[j]] = x[perm[j]] - x[r] * u[perm[j]][i];
    }
}

} // namespace LuCore
