#pragma once

#include <cstdint>
#include <vector>

class PixelSpectra;

// Mean and covariance of the usable pixels' spectra, accumulated block by block of rows: the
// mean in a first pass, the cross products of the spectra less the mean in a second. An image
// of more than MaxCovariancePixels pixels gives both from every k-th row only, the fewest rows
// that keep within it: the components of a quarter of a
// million spectra are as sure as those of more, and the products cost the square of the
// points a pixel. Each of the fixed chunks of PixelSpectra sums on its own and the chunks are added in
// order, so the figures are the same for every thread count.
struct SpectrumCovariance
{
    static constexpr std::int64_t MaxCovariancePixels = std::int64_t(1) << 18;

    std::vector<double> mean;   // one per point
    std::vector<double> matrix; // points × points, row after row, divided by pixels − 1
    std::int64_t pixels = 0;    // the usable pixels of the rows taken
    int rowStep = 1;            // every rowStep-th row taken

    static SpectrumCovariance of(const PixelSpectra& spectra, int threads);
};
