#pragma once
// Maps drawn from continuous patterns, so that a displaced map is the pattern evaluated at
// displaced points: its shift is known exactly, independently of any resampling.

#include "align/stackalign.h"

#include <cmath>
#include <cstddef>
#include <random>
#include <vector>

namespace synthetic {

// A soft step of width sigma px: the edge of a feature blurred by the optics.
inline double step(double s, double sigma)
{
    return 0.5 * (1.0 + std::erf(s / (std::sqrt(2.0) * sigma)));
}

inline double box(double x, double y, double x0, double y0, double x1, double y1, double sigma)
{
    return (step(x - x0, sigma) - step(x - x1, sigma)) *
           (step(y - y0, sigma) - step(y - y1, sigma));
}

inline double disc(double x, double y, double cx, double cy, double r, double sigma)
{
    return step(r - std::hypot(x - cx, y - cy), sigma);
}

// A pattern without symmetry on a width x height field: blobs of several sizes, an L-shaped
// bar and a disc, all kept a few pixels inside the field.
inline double pattern(double x, double y, int width, int height)
{
    const double u = x / width;
    const double v = y / height;
    struct Blob
    {
        double u, v, sigma, amplitude;
    };
    static const Blob blobs[] = {{0.22, 0.30, 0.05, 1.0},  {0.70, 0.25, 0.03, 0.8},
                                 {0.40, 0.72, 0.08, 0.6},  {0.78, 0.68, 0.02, 1.2},
                                 {0.55, 0.45, 0.015, 0.9}, {0.30, 0.55, 0.025, -0.5}};
    double value = 0.0;
    for (const Blob& b : blobs) {
        const double du = (u - b.u) / b.sigma;
        const double dv = (v - b.v) / b.sigma;
        value += b.amplitude * std::exp(-0.5 * (du * du + dv * dv));
    }
    const double edge = 0.7;
    value += 0.7 * box(x, y, 0.15 * width, 0.78 * height, 0.62 * width, 0.86 * height, edge);
    value += 0.7 * box(x, y, 0.15 * width, 0.50 * height, 0.23 * width, 0.78 * height, edge);
    value += 0.5 * disc(x, y, 0.80 * width, 0.40 * height, 0.07 * width, edge);
    return value;
}

// The pattern with its features displaced by (tx, ty): map(x, y) = pattern(x - tx, y - ty),
// plus Gaussian noise of the given standard deviation.
inline std::vector<double> displacedPattern(int width, int height, double tx, double ty,
                                            double noise, std::mt19937_64& rng)
{
    std::normal_distribution<double> gauss(0.0, noise > 0.0 ? noise : 1.0);
    std::vector<double> map(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            double v = pattern(x - tx, y - ty, width, height);
            if (noise > 0.0)
                v += gauss(rng);
            map[std::size_t(y) * std::size_t(width) + std::size_t(x)] = v;
        }
    }
    return map;
}

inline std::vector<AlignMap> views(const std::vector<std::vector<double>>& maps, int width,
                                   int height)
{
    std::vector<AlignMap> v;
    for (const std::vector<double>& m : maps)
        v.push_back(AlignMap{m.data(), width, height});
    return v;
}

} // namespace synthetic
