#pragma once

#include "calc/clusterspectra.h"

#include <cstdint>
#include <vector>

class PixelSpectra;

// The phases of a stack without references, as the window finds them: the principal
// components of the pixels' spectra in the fit range, k-means on the first of them, and each
// cluster's mean spectrum over every point, clusters numbered by their mean's edge.
class PhaseClusters
{
public:
    // The share of the variance the components clustered on hold when no count is given.
    static constexpr double HeldVariance = 0.99;

    // fitted: the spectra the components come from; all: the same pixels at every point, for
    // the means. components 0: as many as hold HeldVariance.
    static PhaseClusters of(const PixelSpectra& all, const PixelSpectra& fitted, int components,
                            int k, std::uint64_t seed, int threads);

    std::vector<double> explained; // share of the variance of each component clustered on
    std::vector<int> labels;       // per pixel: 0 … k − 1, −1 where it is no spectrum
    ClusterSpectra means;          // sizes and mean spectra, in the labels' numbering
};
