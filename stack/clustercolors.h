#pragma once

#include "stack/colortable.h"

// The colours of a map of cluster numbers 1 … k: one distinct colour per cluster, none of them
// the grey of cells without a value.
class ClusterColors
{
public:
    // Colour of cluster number c (from 1).
    static Rgb of(int c);
    // A table whose entry c − 1 is drawn for the value c, 1 … k.
    static ColorTable table(int k);
};
