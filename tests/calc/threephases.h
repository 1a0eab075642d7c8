#pragma once

// A synthetic stack of three phases with 1 % noise: each pixel holds one phase, its spectrum
// an edge step of height 1 over a sloping background, with a white line of the phase's own
// height, plus Gaussian noise of 0.01 (1 % of the step). The phases' edges lie 10 eV apart, so
// phase 0 has the lowest.

#include <cmath>
#include <cstdint>
#include <vector>

namespace threephases {

constexpr int Phases = 3;
constexpr double Noise = 0.01;
constexpr double Step = 1.0;

inline std::vector<double> energies()
{
    std::vector<double> e;
    for (double v = 7000; v <= 7300; v += 5)
        e.push_back(v);
    return e;
}

// The phase's spectrum without noise.
inline double phase(int p, double e)
{
    const double edge = 7110 + 10.0 * p;
    const double white = 0.6 - 0.3 * p;
    const double step = 0.5 + std::atan((e - edge) / 3) / M_PI;
    const double line = white * std::exp(-0.5 * std::pow((e - edge - 6) / 4, 2));
    return 0.1 + 2e-4 * (e - 7000) + Step * step + line;
}

// The phase of pixel (column c, row r): patches of 8 × 8 in a pattern.
inline int truth(int c, int r)
{
    return (c / 8 + 2 * (r / 8)) % Phases;
}

// Gaussian noise of a fixed sequence, whatever the standard library (Box–Muller on an LCG).
class Noise01
{
public:
    explicit Noise01(std::uint64_t seed) : state(seed) {}
    double next()
    {
        const double u1 = (double(step() >> 11) + 0.5) / 9007199254740992.0;
        const double u2 = double(step() >> 11) / 9007199254740992.0;
        return std::sqrt(-2 * std::log(u1)) * std::cos(2 * M_PI * u2);
    }

private:
    std::uint64_t step()
    {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return state;
    }
    std::uint64_t state;
};

// The stack's frames: frames[k][c + r · width]; mixed(c, r) → the share of phase a (else b)
// when mixing, or −1 for the pure phase of truth().
struct Stack
{
    int width = 0;
    int height = 0;
    std::vector<double> e;
    std::vector<std::vector<double>> frames;
};

inline Stack pure(int width, int height, std::uint64_t seed = 1)
{
    Stack s{width, height, energies(), {}};
    Noise01 noise(seed);
    s.frames.assign(s.e.size(), std::vector<double>(std::size_t(width) * height));
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c)
            for (std::size_t k = 0; k < s.e.size(); ++k)
                s.frames[k][std::size_t(c + r * width)] =
                    phase(truth(c, r), s.e[k]) + Noise * noise.next();
    return s;
}

// Every pixel share · phase a + (1 − share) · phase b, with noise.
inline Stack mixture(int width, int height, int a, int b, double share, std::uint64_t seed = 2)
{
    Stack s{width, height, energies(), {}};
    Noise01 noise(seed);
    s.frames.assign(s.e.size(), std::vector<double>(std::size_t(width) * height));
    for (std::size_t i = 0; i < std::size_t(width) * height; ++i)
        for (std::size_t k = 0; k < s.e.size(); ++k)
            s.frames[k][i] = share * phase(a, s.e[k]) + (1 - share) * phase(b, s.e[k]) +
                             Noise * noise.next();
    return s;
}

} // namespace threephases
