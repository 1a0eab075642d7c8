#pragma once

#include <cstdint>

// A small pseudo-random generator of a fixed algorithm (splitmix64), so that whatever is drawn
// from a seed is the same with every compiler and standard library.
class SplitMix64
{
public:
    explicit SplitMix64(std::uint64_t seed) : state(seed) {}

    std::uint64_t next();
    // Uniform in [0, 1), from the top 53 bits.
    double uniform();

private:
    std::uint64_t state;
};
