/*
 * Finds the finite range of one map, spreads the bins over it and counts every pixel, leaving
 * missing values to HistogramCounts::add.
 */
#include "calc/maphistogram.h"

#include "calc/maprange.h"
#include "calc/resultmap.h"

#include <cmath>

HistogramCounts MapHistogram::of(const ResultMap& result, int m, int bins)
{
    HistogramCounts h;
    double lo = 0.0;
    double hi = 0.0;
    if (!MapRange::ofValues(result, m, lo, hi))
        return h;
    if (!(hi > lo)) {
        // One value alone: bins of zero width would count it nowhere.
        const double d = lo != 0 ? std::abs(lo) / 10 : 0.5;
        lo -= d;
        hi += d;
    }
    h.prepare(lo, hi, bins, true);
    for (std::int64_t i = 0; i < result.pixelCount(); ++i)
        h.add(result.value(i, m));
    return h;
}
