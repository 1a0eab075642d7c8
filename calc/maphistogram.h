#pragma once

#include "calc/histogramcounts.h"

class ResultMap;

// The histogram of one result map over its own values: the graph of the map chosen under
// "Hist." shows it.
class MapHistogram
{
public:
    static constexpr int Bins = 50;

    // Map m (an index of the result list or a quality map) of result counted into bins bins
    // whose centres run from its smallest to its largest finite value, so that every finite
    // value falls into a bin. Pixels without a value (NaN, also the masked ones) count
    // nowhere. Empty (bins 0) when the map has no finite value.
    static HistogramCounts of(const ResultMap& result, int m, int bins = Bins);
};
