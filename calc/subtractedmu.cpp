/*
 * Walks the points in stored order, remembering the previous one, and interpolates at the first
 * whose energy less energyShift reaches e; both curves are evaluated at e itself.
 */
#include "calc/subtractedmu.h"

#include "data/amute.h"

bool subtractedMuAt(const AMutE& s, double e, bool subtractPost, double* out)
{
    double prevE = 0.0;
    double prevMu = 0.0;
    for (const MuPoint& p : s.points) {
        const double pe = p.energy - s.energyShift;
        if (e <= pe) {
            const double mu = prevMu + (p.mu - prevMu) / (pe - prevE) * (e - prevE);
            *out = mu - (subtractPost ? s.postEdge(e) : s.preEdge(e));
            return true;
        }
        prevE = pe;
        prevMu = p.mu;
    }
    return false;
}
