#pragma once

#include "align/stackalign.h"

#include <vector>

// One registration of map b against map a: map b moved by shift lies on map a, so that with
// the shifts of stackalign.h shift(b) − shift(a) = shift.
struct AlignPair
{
    int a = 0;
    int b = 0;
    AlignShift shift;
    double peak = 0.0;
};

// The shifts of a stack from registrations of pairs of its maps, solved as one least-squares
// system: redundant pairs average their noise, and a pair that does not fit the others (a large
// residual) is dropped and the system solved again. Pairs whose peak is doubtful take no part;
// a map that no kept pair links to the reference's part of the stack gets no shift of its own
// but one interpolated between its neighbours along the energy axis.
class PairwiseRegistration
{
public:
    // A pair whose residual exceeds this, px, is dropped: well above the scatter of sound pairs
    // (a few hundredths of a pixel), well below the bias of a pair across a contrast change.
    static constexpr double LargestResidual = 0.25;

    struct Solution
    {
        std::vector<AlignShift> shifts; // the reference's is (0, 0)
        std::vector<double> peaks;      // the best peak among the map's kept (else all) pairs
        std::vector<double> residuals;  // RMS of the map's kept pairs' residuals, px; NaN: none
        std::vector<bool> interpolated; // no shift of its own
        std::vector<bool> kept;         // per pair
    };

    // count maps, positions[k] the place of map k along the energy axis.
    static Solution solve(int count, const std::vector<AlignPair>& pairs, int reference,
                          const std::vector<double>& positions, double doubtfulPeak,
                          double largestResidual = LargestResidual);

    // The shifts of the maps marked interpolated, linear in position between the nearest other
    // maps on either side, the nearest one's beyond the ends; all (0, 0) when every map is
    // marked.
    static void interpolate(std::vector<AlignShift>& shifts, const std::vector<bool>& interpolated,
                            const std::vector<double>& positions);

    // The gradient magnitude of a map (central differences, one-sided at the borders): edges
    // stand out the same whether a feature is brighter or darker than its surroundings, so maps
    // on either side of an absorption edge correlate. Missing pixels give missing gradients.
    static std::vector<double> gradient(const AlignMap& map);
};
