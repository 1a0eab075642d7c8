#pragma once
// A stack whose contrast inverts across the absorption edge: grains of Fe2+ in a matrix of
// Fe3+, the grains denser (bright below the edge) but poorer in iron (dark above it). Every
// map is a continuous function of the sample point, so a drifted map is known exactly:
//     mu(E, x, y) = 0.5 g n2(E) + 1.0 (1 − g) n3(E) + b(x, y) (1 − 2e-5 (E − 7100))
// with g the grains' share and b = 1 + 0.3 g + 0.02 · pattern the iron-free absorbance. A fit
// of n2, n3 and a linear background per pixel gives back the valence exactly where the maps
// do not drift.

#include "syntheticmaps.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

namespace inverting {

constexpr int MapSize = 128;
const std::vector<double> Energies = {7100, 7112, 7116, 7119, 7122, 7125, 7130, 7160};
constexpr int ReferenceMap = 7; // the highest energy
// Drifts of the sample's features, px, up to 6 either way; the reference drifts too.
const std::vector<std::array<double, 2>> Drifts = {{2.7, -4.1}, {-5.3, 1.6}, {4.4, 5.8},
                                                   {-1.2, -5.9}, {5.9, -2.2}, {-3.6, 3.3},
                                                   {1.8, -0.7}, {-4.8, 4.9}};
// The grains' contrast is 0.3 below the edge and −0.2 above it; the noise 1 % of the smaller.
constexpr double Noise = 0.002;
constexpr double EdgeBlur = 1.0; // px
constexpr double pi = 3.14159265358979323846;

// Normalised spectra: an arctangent edge and a white line 4 eV above it.
inline double normalised(double e, double edge)
{
    const double line = (e - edge - 4.0) / 2.5;
    return 0.5 + std::atan((e - edge) / 1.5) / pi + 0.5 * std::exp(-0.5 * line * line);
}
inline double n2(double e)
{
    return normalised(e, 7118.0);
}
inline double n3(double e)
{
    return normalised(e, 7122.0);
}

inline double grains(double x, double y)
{
    struct Grain
    {
        double cx, cy, r;
    };
    static const Grain list[] = {{30, 36, 11}, {84, 28, 8},  {64, 86, 14}, {102, 98, 7},
                                 {36, 100, 6}, {100, 60, 5}, {20, 70, 4}};
    double g = 0.0;
    for (const Grain& c : list)
        g += synthetic::disc(x, y, c.cx, c.cy, c.r, EdgeBlur);
    return std::min(g, 1.0);
}

inline double valence(double x, double y)
{
    const double g = grains(x, y);
    return (2.0 * 0.5 * g + 3.0 * (1.0 - g)) / (0.5 * g + (1.0 - g));
}

inline double absorbance(double e, double x, double y)
{
    const double g = grains(x, y);
    const double b = 1.0 + 0.3 * g + 0.02 * synthetic::pattern(x, y, MapSize, MapSize);
    return 0.5 * g * n2(e) + (1.0 - g) * n3(e) + b * (1.0 - 2e-5 * (e - 7100.0));
}

// Map k with its features displaced by drifts[k], noise of the given standard deviation.
inline std::vector<std::vector<double>> stack(const std::vector<std::array<double, 2>>& drifts,
                                              double noise, unsigned seed)
{
    std::mt19937_64 rng(seed);
    std::normal_distribution<double> gauss(0.0, noise > 0.0 ? noise : 1.0);
    std::vector<std::vector<double>> maps;
    for (std::size_t k = 0; k < Energies.size(); ++k) {
        std::vector<double> m(std::size_t(MapSize) * MapSize);
        for (int y = 0; y < MapSize; ++y) {
            for (int x = 0; x < MapSize; ++x) {
                double v = absorbance(Energies[k], x - drifts[k][0], y - drifts[k][1]);
                if (noise > 0.0)
                    v += gauss(rng);
                m[std::size_t(y) * MapSize + std::size_t(x)] = v;
            }
        }
        maps.push_back(std::move(m));
    }
    return maps;
}

// How far a map's structure stands above the noise: the RMS of the noise-free map about its
// mean over the noise's standard deviation.
inline double structure(double e, double noise)
{
    double sum = 0.0;
    double squares = 0.0;
    const int n = MapSize * MapSize;
    for (int y = 0; y < MapSize; ++y) {
        for (int x = 0; x < MapSize; ++x) {
            const double v = absorbance(e, x, y);
            sum += v;
            squares += v * v;
        }
    }
    const double mean = sum / n;
    return std::sqrt(std::max(0.0, squares / n - mean * mean)) / noise;
}

} // namespace inverting
