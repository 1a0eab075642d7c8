/*
 * Chains the steps from spectra to numbered clusters: components come from the fitted points,
 * k-means groups their scores, and its labels then pick the pixels for the means over all points.
 */
#include "calc/phaseclusters.h"

#include "calc/kmeansclusters.h"
#include "calc/pixelspectra.h"
#include "calc/principalcomponents.h"
#include "calc/spectrumcovariance.h"

PhaseClusters PhaseClusters::of(const PixelSpectra& all, const PixelSpectra& fitted,
                                int components, int k, std::uint64_t seed, int threads)
{
    const PrincipalComponents pca(SpectrumCovariance::of(fitted, threads));
    const int n = components > 0 ? components : pca.holding(HeldVariance);
    PhaseClusters found;
    for (int i = 0; i < n; ++i)
        found.explained.push_back(pca.explained(i));
    const KMeansClusters km = KMeansClusters::run(pca.scores(fitted, n, threads), n, k, seed, threads);
    found.labels = km.labels;
    found.means = ClusterSpectra::of(all, found.labels, int(km.sizes.size()), threads);
    // Takes the labels as well, so that they follow the means into the new numbering.
    found.means.numberByEdge(found.labels);
    return found;
}
