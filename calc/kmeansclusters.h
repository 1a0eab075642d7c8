#pragma once

#include <cstdint>
#include <vector>

// k-means clustering of points in d dimensions (Lloyd's iterations from a k-means++ start
// drawn with SplitMix64 from a seed). The points are split into a fixed number of chunks whose
// sums are added in order, and the draws walk the points in order, so the labels are the same
// for every thread count and run. A point whose first coordinate is NaN takes no part. The
// iterations stop when at most one point in StopShare changed its label (none, for fewer
// points than that).
class KMeansClusters
{
public:
    static constexpr int Chunks = 64;
    static constexpr int MaxIterations = 100;
    static constexpr std::int64_t StopShare = 1000;
    // Beyond this many points the centres come from every k-th point (the fewest that keep
    // within it), and each point then goes to its nearest centre.
    static constexpr std::int64_t MaxSample = std::int64_t(1) << 18;

    // data: n points × d, point after point.
    static KMeansClusters run(const std::vector<double>& data, int d, int k, std::uint64_t seed,
                              int threads);

    std::vector<int> labels;     // 0 … k − 1 for each point, −1 where it took no part
    std::vector<double> centres; // k × d
    std::vector<std::int64_t> sizes;
    int iterations = 0;
};
