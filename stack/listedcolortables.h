#pragma once

#include "stack/colortable.h"

#include <vector>

// Colour tables given as lists of entries rather than by a formula: the perceptually uniform
// viridis and magma, 256 entries each.
class ListedColorTables
{
public:
    static constexpr int Entries = 256;

    static std::vector<Rgb> viridis();
    static std::vector<Rgb> magma();
};
