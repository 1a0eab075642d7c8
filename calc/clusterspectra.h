#pragma once

#include <cstdint>
#include <vector>

class PixelSpectra;
class QTextStream;

// The mean spectrum of each cluster of pixels, and the clusters numbered by the edge of their
// mean spectra: cluster 1 has the lowest.
class ClusterSpectra
{
public:
    // labels: one per pixel of spectra, 0 … k − 1, −1 for none. Pixels that are no spectrum
    // count in no mean.
    static ClusterSpectra of(const PixelSpectra& spectra, const std::vector<int>& labels, int k,
                             int threads);

    // Where a spectrum first rises through half way between its lowest and highest value
    // (linear between points, energies ascending); NaN where it never does.
    static double edgeOf(const std::vector<double>& energies, const std::vector<double>& mu);

    // Renumbers the clusters by ascending edge (a cluster without an edge last, ties in the
    // order they had) here and in labels.
    void numberByEdge(std::vector<int>& labels);

    // "energy,cluster 1,…": the energy and each cluster's mean absorbance, one line a point.
    void writeCsv(QTextStream& out) const;

    std::vector<double> energies;
    std::vector<std::vector<double>> means; // one per cluster, one value per energy
    std::vector<std::int64_t> sizes;
};
