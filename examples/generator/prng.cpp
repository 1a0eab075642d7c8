/*
 * Steps a 64-bit state and scrambles a copy of it; one normal consumes twelve steps.
 */
#include "prng.h"

Prng::Prng(std::uint64_t seed)
    : m_state(seed)
{
}

std::uint64_t Prng::next()
{
    m_state += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = m_state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double Prng::uniform()
{
    // 53 bits fit a double exactly, and scaling by 2^-53 stays below 1.
    return double(next() >> 11) * (1.0 / 9007199254740992.0);
}

double Prng::normal()
{
    double sum = 0.0;
    for (int k = 0; k < 12; ++k)
        sum += uniform();
    return sum - 6.0;
}
