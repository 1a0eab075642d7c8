/*
 * Steps a 64-bit state by a fixed constant and mixes a copy, all arithmetic wrapping modulo 2^64.
 */
#include "calc/splitmix64.h"

std::uint64_t SplitMix64::next()
{
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

double SplitMix64::uniform()
{
    return double(next() >> 11) * (1.0 / 9007199254740992.0);
}
