/*
 * Turns measured shifts between pairs of maps into one shift per map. solve first discards
 * doubtful pairs, then repeats a cycle: group the maps linked by kept pairs, choose the group to
 * anchor on, solve it by least squares and drop its worst pair if that fits too badly. Once every
 * remaining pair of that group fits, peaks and residuals are gathered, maps outside the group get
 * interpolated shifts, and everything is moved so that the reference sits at (0, 0). gradient
 * stands apart from this and prepares a map's pixels for correlation.
 */
#include "align/pairwiseregistration.h"

#include "data/linearsolver.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace {

// Marks the residual of a map that has no kept pair in the solved group.
constexpr double missing = std::numeric_limits<double>::quiet_NaN();

// The maps linked by kept pairs: each map's component, named by its smallest member.
std::vector<int> componentsOf(int count, const std::vector<AlignPair>& pairs,
                              const std::vector<bool>& kept)
{
    std::vector<int> parent(static_cast<std::size_t>(count));
    std::iota(parent.begin(), parent.end(), 0);
    // Follows parents up to the root, pointing each visited map at its grandparent on the way,
    // which keeps later searches short.
    const auto root = [&parent](int k) {
        while (parent[std::size_t(k)] != k)
            k = parent[std::size_t(k)] = parent[std::size_t(parent[std::size_t(k)])];
        return k;
    };
    for (std::size_t p = 0; p < pairs.size(); ++p) {
        if (!kept[p])
            continue;
        const int a = root(pairs[p].a);
        const int b = root(pairs[p].b);
        // The larger root always hangs below the smaller, so a root is the smallest member of its
        // group. With 4 maps and kept pairs (1, 2) and (2, 3) the result is {0, 1, 1, 1}.
        parent[std::size_t(std::max(a, b))] = std::min(a, b);
    }
    std::vector<int> component(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k)
        component[std::size_t(k)] = root(k);
    return component;
}

// The least-squares shifts of the members of one component from its kept pairs, the first
// member fixed at (0, 0): the normal equations are the graph's Laplacian without that member.
void solveComponent(const std::vector<int>& members, const std::vector<AlignPair>& pairs,
                    const std::vector<bool>& kept, std::vector<AlignShift>& shifts)
{
    // Shifts are known only relative to one another, so one member has to be fixed or the system
    // would have no unique solution. That leaves one unknown fewer than there are members.
    const int n = int(members.size()) - 1;
    shifts[std::size_t(members.front())] = AlignShift{};
    if (n <= 0)
        return;
    // Row of each map in the system; −1 stands for the fixed first member and for maps of other
    // groups, whose pairs therefore add nothing below.
    std::vector<int> unknown(shifts.size(), -1);
    for (int i = 0; i < n; ++i)
        unknown[std::size_t(members[std::size_t(i + 1)])] = i;

    const LinearSolver solver;
    double** a = solver.newMatrix(n);
    double** l = solver.newMatrix(n);
    double** u = solver.newMatrix(n);
    int* perm = solver.newIndexVector(n);
    double* bx = solver.newVector(n);
    double* by = solver.newVector(n);
    double* y = solver.newVector(n);
    double* x = solver.newVector(n);
    // Matrix and right-hand sides are built up by adding, so they must start at zero.
    solver.zeroMatrix(n, a);
    solver.zeroVector(n, bx);
    solver.zeroVector(n, by);
    for (std::size_t p = 0; p < pairs.size(); ++p) {
        if (!kept[p])
            continue;
        // shift(b) − shift(a) = measured
        const int ia = unknown[std::size_t(pairs[p].a)];
        const int ib = unknown[std::size_t(pairs[p].b)];
        const AlignShift& m = pairs[p].shift;
        // Example with maps 0, 1, 2 and measured dx of 1.0 for (0, 1), 1.0 for (1, 2) and 2.3 for
        // (0, 2): the matrix is [2 −1; −1 2], bx is (0, 3.3), and the solution is 1.1 and 2.2. The
        // contradiction of 0.3 is spread as 0.1 on each pair.
        if (ia >= 0) {
            a[ia][ia] += 1.0;
            bx[ia] -= m.dx;
            by[ia] -= m.dy;
        }
        if (ib >= 0) {
            a[ib][ib] += 1.0;
            bx[ib] += m.dx;
            by[ib] += m.dy;
        }
        // Only a pair between two unknowns couples them; the fixed member's shift is zero and
        // needs no term.
        if (ia >= 0 && ib >= 0) {
            a[ia][ib] -= 1.0;
            a[ib][ia] -= 1.0;
        }
    }
    // dx and dy share the matrix, so one decomposition serves both right-hand sides. It is
    // invertible because the members are connected by kept pairs.
    solver.luDecompose(n, a, l, u, perm);
    for (double* b : {bx, by}) {
        solver.forwardSubstitute(n, l, b, y, perm);
        solver.backSubstitute(n, u, y, x, perm);
        // The solver leaves the solution in permuted order, so unknown i is read at perm[i]; it
        // belongs to member i + 1, as the first is fixed.
        for (int i = 0; i < n; ++i) {
            AlignShift& s = shifts[std::size_t(members[std::size_t(i + 1)])];
            (b == bx ? s.dx : s.dy) = x[perm[i]];
        }
    }
    // These came from the solver and go back through it. The early return above happens before
    // anything is allocated.
    for (double* v : {bx, by, y, x})
        solver.freeVector(v);
    solver.freeIndexVector(perm);
    for (double** m : {a, l, u})
        solver.freeMatrix(n, m);
}

// Distance in pixels between the solved and the measured shift of b against a. It means something
// only when both maps were solved in the same group, since each group has its own origin.
double residualOf(const AlignPair& pair, const std::vector<AlignShift>& shifts)
{
    const AlignShift& a = shifts[std::size_t(pair.a)];
    const AlignShift& b = shifts[std::size_t(pair.b)];
    return std::hypot(b.dx - a.dx - pair.shift.dx, b.dy - a.dy - pair.shift.dy);
}

} // namespace

// reference must be a valid map index, positions must hold count values and each pair must name
// maps below count; none of this is checked.
PairwiseRegistration::Solution PairwiseRegistration::solve(int count,
                                                           const std::vector<AlignPair>& pairs,
                                                           int reference,
                                                           const std::vector<double>& positions,
                                                           double doubtfulPeak,
                                                           double largestResidual)
{
    Solution s;
    s.shifts.assign(std::size_t(count), AlignShift{});
    s.peaks.assign(std::size_t(count), 0.0);
    s.residuals.assign(std::size_t(count), missing);
    s.interpolated.assign(std::size_t(count), true);
    s.kept.assign(pairs.size(), false);
    if (count <= 0)
        return s;
    // A NaN peak fails this comparison too, so such a pair takes no part.
    for (std::size_t p = 0; p < pairs.size(); ++p)
        s.kept[p] = pairs[p].peak >= doubtfulPeak;

    std::vector<int> component;
    int anchor = -1;
    // Ends after at most one round more than there are pairs, because each round that continues
    // drops one.
    for (;;) {
        // Found anew each round: dropping a pair can split a group and even cut the reference off.
        component = componentsOf(count, pairs, s.kept);
        // The part of the stack with the reference, or the largest when the reference has no
        // kept pair (nearest the reference when several are as large).
        std::vector<int> size(std::size_t(count), 0);
        for (int k = 0; k < count; ++k)
            ++size[std::size_t(component[std::size_t(k)])];
        anchor = component[std::size_t(reference)];
        if (size[std::size_t(anchor)] < 2) {
            // Holds a map, not a group, because the tie-break needs that map's distance from the
            // reference along the energy axis.
            int best = -1;
            for (int k = 0; k < count; ++k) {
                const int c = component[std::size_t(k)];
                const double away = std::abs(positions[std::size_t(k)] -
                                             positions[std::size_t(reference)]);
                // A map on its own has no pair to solve from.
                if (size[std::size_t(c)] < 2)
                    continue;
                if (best < 0 || size[std::size_t(c)] > size[std::size_t(component[std::size_t(best)])] ||
                    (size[std::size_t(c)] == size[std::size_t(component[std::size_t(best)])] &&
                     away < std::abs(positions[std::size_t(best)] -
                                     positions[std::size_t(reference)])))
                    best = k;
            }
            anchor = best < 0 ? -1 : component[std::size_t(best)];
        }
        // No two maps are linked any more, so nothing can be solved; every map is then marked
        // interpolated and ends at (0, 0).
        if (anchor < 0)
            break;
        std::vector<int> members;
        for (int k = 0; k < count; ++k) {
            if (component[std::size_t(k)] == anchor)
                members.push_back(k);
        }
        solveComponent(members, pairs, s.kept, s.shifts);
        // The worst pair of the solved part goes when it does not fit, and all is solved again.
        int worst = -1;
        // Starting at the limit means that only a pair strictly above it can be chosen.
        double worstResidual = largestResidual;
        for (std::size_t p = 0; p < pairs.size(); ++p) {
            // Testing one end is enough, as both ends of a kept pair lie in the same group.
            if (!s.kept[p] || component[std::size_t(pairs[p].a)] != anchor)
                continue;
            const double r = residualOf(pairs[p], s.shifts);
            if (r > worstResidual) {
                worstResidual = r;
                worst = int(p);
            }
        }
        if (worst < 0)
            break;
        // Only one pair goes per round: a bad pair also pulls the shifts of its neighbours, so
        // their residuals have to be judged again without it.
        s.kept[std::size_t(worst)] = false;
    }

    // Also covers maps in smaller groups with kept pairs of their own, since their shifts have no
    // link to the anchor's.
    for (int k = 0; k < count; ++k)
        s.interpolated[std::size_t(k)] = anchor < 0 || component[std::size_t(k)] != anchor;
    std::vector<double> squares(std::size_t(count), 0.0);
    std::vector<int> keptPairs(std::size_t(count), 0);
    for (std::size_t p = 0; p < pairs.size(); ++p) {
        for (const int k : {pairs[p].a, pairs[p].b}) {
            // A solved map is rated by its kept pairs only. An interpolated one takes its best
            // peak from all its pairs, which shows how far it was from being usable.
            const bool counts = s.kept[p] || s.interpolated[std::size_t(k)];
            if (counts)
                s.peaks[std::size_t(k)] = std::max(s.peaks[std::size_t(k)], pairs[p].peak);
            if (s.kept[p] && !s.interpolated[std::size_t(k)]) {
                const double r = residualOf(pairs[p], s.shifts);
                squares[std::size_t(k)] += r * r;
                ++keptPairs[std::size_t(k)];
            }
        }
    }
    // Root mean square over the map's kept pairs: residuals of 0.1 and 0.2 px give √(0.05 / 2) ≈
    // 0.158. A map without such pairs keeps NaN.
    for (int k = 0; k < count; ++k) {
        if (keptPairs[std::size_t(k)] > 0)
            s.residuals[std::size_t(k)] =
                std::sqrt(squares[std::size_t(k)] / keptPairs[std::size_t(k)]);
    }
    // Has to precede the move to the origin, because the reference itself may be one of the
    // interpolated maps and has no valid shift until now.
    interpolate(s.shifts, s.interpolated, positions);
    // The reference at (0, 0), whatever part of the stack was solved.
    const AlignShift origin = s.shifts[std::size_t(reference)];
    for (AlignShift& shift : s.shifts) {
        shift.dx -= origin.dx;
        shift.dy -= origin.dy;
    }
    return s;
}

void PairwiseRegistration::interpolate(std::vector<AlignShift>& shifts,
                                       const std::vector<bool>& interpolated,
                                       const std::vector<double>& positions)
{
    const std::size_t n = shifts.size();
    std::vector<std::size_t> known;
    for (std::size_t k = 0; k < n; ++k) {
        if (!interpolated[k])
            known.push_back(k);
    }
    // Maps may come in any order of energy, while the search below relies on ascending positions.
    std::sort(known.begin(), known.end(),
              [&positions](std::size_t a, std::size_t b) { return positions[a] < positions[b]; });
    // Only marked entries are written and only unmarked ones are read, so the order in which maps
    // are filled does not matter.
    for (std::size_t k = 0; k < n; ++k) {
        if (!interpolated[k])
            continue;
        if (known.empty()) {
            shifts[k] = AlignShift{};
            continue;
        }
        const double at = positions[k];
        const auto above = std::find_if(known.begin(), known.end(),
                                        [&](std::size_t j) { return positions[j] >= at; });
        // Nothing known lies on one side, so the nearest end's shift is used unchanged rather than
        // extrapolated. A map exactly at the lowest known position also lands here and gets that
        // map's shift.
        if (above == known.begin() || above == known.end()) {
            shifts[k] = shifts[above == known.end() ? known.back() : known.front()];
            continue;
        }
        const AlignShift& low = shifts[*(above - 1)];
        const AlignShift& high = shifts[*above];
        const double span = positions[*above] - positions[*(above - 1)];
        // Known shifts of 1.0 at 700 and 2.0 at 710 give t = 0.4 at 704 and thus a shift of 1.4.
        const double t = span > 0.0 ? (at - positions[*(above - 1)]) / span : 0.0;
        shifts[k] = AlignShift{low.dx + t * (high.dx - low.dx), low.dy + t * (high.dy - low.dy)};
    }
}

// Reads width × height pixels row by row, so map.pixels must not be null unless the map is empty.
std::vector<double> PairwiseRegistration::gradient(const AlignMap& map)
{
    const int w = map.width;
    const int h = map.height;
    std::vector<double> out(std::size_t(w) * std::size_t(h));
    const auto at = [&](int x, int y) { return map.pixels[std::size_t(y) * std::size_t(w) + x]; };
    // Central difference where both neighbours exist, else the one-sided one; 0 for a line.
    const auto derivative = [](double before, double after, int span) {
        return span > 0 ? (after - before) / span : 0.0;
    };
    for (int y = 0; y < h; ++y) {
        // Clamping to the map makes the span 2 inside, 1 at a border and 0 when there is a single
        // row or column.
        const int up = std::max(0, y - 1);
        const int down = std::min(h - 1, y + 1);
        for (int x = 0; x < w; ++x) {
            const int left = std::max(0, x - 1);
            const int right = std::min(w - 1, x + 1);
            // For a row 1, 3, 7 the derivatives are (3 − 1) / 1 = 2, (7 − 1) / 2 = 3 and (7 − 3) /
            // 1 = 4. Dividing by the real span keeps border values on the same scale as inner
            // ones.
            const double gx = derivative(at(left, y), at(right, y), right - left);
            const double gy = derivative(at(x, up), at(x, down), down - up);
            // NaN neighbours give NaN, which the correlation counts as missing.
            out[std::size_t(y) * std::size_t(w) + std::size_t(x)] = std::hypot(gx, gy);
        }
    }
    return out;
}
