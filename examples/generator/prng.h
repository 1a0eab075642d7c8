#pragma once

#include <cstdint>

// A small deterministic random generator (splitmix64), so that the example data come out the
// same on every machine and with every standard library.
class Prng
{
public:
    explicit Prng(std::uint64_t seed);

    std::uint64_t next();
    // Uniform in [0, 1), 53 random bits.
    double uniform();
    // Approximately normal with mean 0 and standard deviation 1: the sum of twelve uniforms
    // minus 6, which needs no library function whose last bit could differ between platforms.
    double normal();

private:
    std::uint64_t m_state;
};
