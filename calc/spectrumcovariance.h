#pragma once

#include <cstdint>
#include <vector>

class PixelSpectra;

// Mean and covariance of the usable pixels' spectra, accumulated block by block of rows: the
// mean in a first pass, the cross products of the spectra less the mean in a second. Each of
// the fixed chunks of PixelSpectra sums on its own and the chunks are added in order, so the
// figures are the same for every thread count.
struct SpectrumCovariance
{
    std::vector<double> mean;   // one per point
    std::vector<double> matrix; // points × points, row after row, divided by pixels − 1
    std::int64_t pixels = 0;    // the usable pixels

    static SpectrumCovariance of(const PixelSpectra& spectra, int threads);
};
