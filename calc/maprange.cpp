/*
 * Chooses display limits for a result map, either from the kind of quantity or from a scan of its
 * finite pixels. automatic tries the fixed range first and scans the pixels only when there is
 * none.
 */
#include "calc/maprange.h"

#include "calc/analysis.h"
#include "calc/neqfit.h"
#include "calc/resultmap.h"

#include <cmath>
#include <limits>

bool MapRange::fixed(int m, const Analysis& analysis, double& zmin, double& zmax)
{
    if (m >= NeqAlpha && m < NeqDMut) {
        zmin = -0.1;
        zmax = 1.1;
        return true;
    }
    // The amounts lie at 4 to 8, the total apart at 12. A jump sum of 2 gives −0.2 to 2.2.
    if ((m >= NeqDMut && m <= NeqMut0) || m == NeqTotal) {
        const double s = analysis.totalEdgeJump();
        zmin = -s / 10;
        zmax = 1.1 * s;
        return true;
    }
    if (m == NeqValence) {
        double vmin = 0.0;
        double vmax = 0.0;
        analysis.valenceRange(vmin, vmax);
        zmin = vmin - 0.5;
        zmax = vmax + 0.5;
        return true;
    }
    return false;
}

bool MapRange::ofValues(const ResultMap& result, int m, double& zmin, double& zmax)
{
    double lo = std::numeric_limits<double>::infinity();
    double hi = -lo;
    for (std::int64_t i = 0; i < result.pixelCount(); ++i) {
        const double v = result.value(i, m);
        if (!std::isfinite(v))
            continue;
        if (v < lo)
            lo = v;
        if (v > hi)
            hi = v;
    }
    // Without a finite value lo is still +infinity and hi −infinity, so the test fails and zmin
    // and zmax stay as they were.
    if (!(lo <= hi))
        return false;
    zmin = lo;
    zmax = hi;
    return true;
}

bool MapRange::automatic(const ResultMap& result, int m, const Analysis& analysis, double& zmin,
                         double& zmax)
{
    return fixed(m, analysis, zmin, zmax) || ofValues(result, m, zmin, zmax);
}
