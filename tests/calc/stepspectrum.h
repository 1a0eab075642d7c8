#pragma once

#include "data/amute.h"

#include <algorithm>
#include <cmath>

// A normalised step of height jump at 8350 eV over a linear pre-edge, on a 5 eV grid; the
// shape of the rise differs with k (0: straight, else a square root).
inline void makeSpectrum(AMutE& s, double jump, int k)
{
    s.points.clear();
    for (double e = 8200; e <= 8600; e += 5) {
        MuPoint p;
        p.energy = e;
        const double r = std::clamp((e - 8300) / 150, 0.0, 1.0);
        p.mu = 0.1 + jump * (k == 0 ? r : std::sqrt(r));
        s.points.append(p);
    }
    s.valid = true;
    s.preEdgeEnd = 8300;
    s.edgeEnergy = 8350;
    s.postEdgeStart = 8450;
    s.fitBackground();
}
