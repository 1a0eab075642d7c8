#pragma once

#include "align/stackalign.h"

#include <memory>
#include <vector>

struct fftw_plan_s;

// Phase correlation of maps of one size against one reference map. The FFTW plans are shared
// by every instance of the same size and made once; measure() may run on several threads at
// once, each call with its own buffers.
class PhaseCorrelation
{
public:
    PhaseCorrelation(int width, int height, bool window, int upsampling);
    ~PhaseCorrelation();
    PhaseCorrelation(const PhaseCorrelation&) = delete;
    PhaseCorrelation& operator=(const PhaseCorrelation&) = delete;

    // Pixels that are not finite count as the map's (windowed) mean.
    void setReference(const double* pixels);

    // The shift that aligns the map with the reference (sign as in stackalign.h); *peak gets
    // the height of the correlation peak, 1 for a map identical to the reference.
    AlignShift measure(const double* pixels, double* peak) const;

private:
    struct FftwFree
    {
        void operator()(double* p) const;
    };
    using Buffer = std::unique_ptr<double[], FftwFree>;

    Buffer allocate() const;
    // The mean-free map, windowed with the window moved by the offset, in FFTW's padded
    // in-place layout, transformed.
    void transform(const double* pixels, double offsetX, double offsetY, double* buffer) const;
    // The map's spectrum becomes the weighted phase of its cross power with the reference.
    void crossPower(double* spectrum) const;
    // Refines a shift by ever finer upsampled grids down to 1 / factor px.
    AlignShift refineFrom(const double* crossPower, AlignShift start, int factor,
                          double* value) const;
    // The correlation surface at a grid of (2 * half + 1)^2 points, spacing step, around
    // (cx, cy), evaluated directly from the cross-power spectrum; returns the best point and
    // its value.
    AlignShift refine(const double* crossPower, double cx, double cy, double step, int half,
                      double* value) const;

    int width;
    int height;
    int complexWidth; // width / 2 + 1 complex columns of the half spectrum
    int upsampling;
    bool windowOn;
    std::vector<double> windowX; // Hann window, pixels
    std::vector<double> windowY;
    std::vector<double> weightX; // Gaussian weight of the phases, frequencies
    std::vector<double> weightY;
    std::vector<double> mirror; // how many columns of the full spectrum a column stands for
    double peakScale = 1.0;
    std::vector<int> usedRows; // rows and leading columns of the half spectrum with weight
    int usedColumns = 0;
    fftw_plan_s* forward = nullptr; // shared, not owned
    fftw_plan_s* inverse = nullptr;
    Buffer reference;
};
