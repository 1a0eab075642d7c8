/*
 * Gives cluster numbers their colours, from a fixed list first and from computed hues beyond it,
 * and builds a table whose value range puts each whole number in the middle of its entry.
 */
#include "stack/clustercolors.h"

#include <cmath>

namespace {

// Ten colours told apart at a glance, also by most colour-blind eyes.
constexpr Rgb First[] = {{31, 119, 180},  {255, 127, 14}, {44, 160, 44},  {214, 39, 40},
                         {148, 103, 189}, {140, 86, 75},  {227, 119, 194}, {188, 189, 34},
                         {23, 190, 207},  {0, 0, 0}};
constexpr int FirstCount = int(sizeof(First) / sizeof(First[0]));

} // namespace

Rgb ClusterColors::of(int c)
{
    const int i = c - 1;
    if (i >= 0 && i < FirstCount)
        return First[i];
    // Further hues a golden angle apart, bright and saturated (never grey).
    const double h = std::fmod(0.618033988749895 * i, 1.0) * 6;
    // For c = 11, i is 10 and h about 1.08: sector 1, f about 0.08, giving {217, 230, 69}.
    const int sector = int(h) % 6;
    const double f = h - std::floor(h);
    const double v = 230;
    const double p = v * 0.3;
    const double q = v * (1 - 0.7 * f);
    const double t = v * (1 - 0.7 * (1 - f));
    const double rgb[6][3] = {{v, t, p}, {q, v, p}, {p, v, t}, {p, q, v}, {t, p, v}, {v, p, q}};
    return {quint8(std::lround(rgb[sector][0])), quint8(std::lround(rgb[sector][1])),
            quint8(std::lround(rgb[sector][2]))};
}

ColorTable ClusterColors::table(int k)
{
    ColorTable colors;
    colors.entries.clear();
    for (int c = 1; c <= k; ++c)
        colors.entries.push_back(of(c));
    // The constructor fitted these bounds to the entries just cleared, so they are set anew for k.
    colors.bottomIndex = 0;
    colors.bottomShown = 0;
    colors.topIndex = k;
    colors.topShown = k;
    // colorAt() then maps c to c − 0.5, which truncates to c − 1: with k = 4, the value 3 gives
    // 2.5 and entry 2.
    colors.zmin = 0.5;
    colors.zmax = k + 0.5;
    return colors;
}
