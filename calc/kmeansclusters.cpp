/*
 * Clusters points by k-means, on a sample first when there are too many of them. run chooses
 * between one full clustering and a sampled one followed by a single pass over all points; both go
 * through cluster. There, draw picks the starting centres by weight, and Lloyd's iterations then
 * alternate between labelling points and averaging them. Parallel work is split by chunk: each
 * task writes only its own slots and the entries of its own points, and the calling code combines
 * the slots in chunk order, which keeps floating-point sums independent of the thread count.
 */
#include "calc/kmeansclusters.h"

#include "calc/splitmix64.h"
#include "calc/workpool.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The root is left out: nearest-centre comparisons don't need it, and the k-means++ weights are
// squared distances anyway.
double distance2(const double* a, const double* b, int d)
{
    double s = 0;
    for (int j = 0; j < d; ++j) {
        const double t = a[j] - b[j];
        s += t * t;
    }
    return s;
}

struct Range
{
    std::int64_t begin;
    std::int64_t end;
};

// Neighbouring chunks share their boundary, so together they cover 0 … n without gap or overlap: n
// = 100 gives [0, 1), [1, 3), [3, 4) and so on. With fewer points than chunks some are empty.
Range chunk(std::int64_t n, int c)
{
    return {n * c / KMeansClusters::Chunks, n * (c + 1) / KMeansClusters::Chunks};
}

// The point whose weight's share of the whole, counted in order, first passes u ∈ [0, 1).
std::int64_t draw(const std::vector<double>& weights, double u, int threads)
{
    const std::int64_t n = std::int64_t(weights.size());
    std::vector<double> sums(KMeansClusters::Chunks, 0.0);
    WorkPool::run(KMeansClusters::Chunks, threads, [&](int c) {
        const Range r = chunk(n, c);
        double s = 0;
        for (std::int64_t i = r.begin; i < r.end; ++i)
            s += weights[std::size_t(i)];
        sums[std::size_t(c)] = s;
    });
    double total = 0;
    for (double s : sums)
        total += s;
    // Weights 1 and 3 with u = 0.5 give a target of 2: the first point uses up 1, and the
    // remaining 1 is below 3, so the second point is drawn.
    double target = u * total;
    std::int64_t last = -1;
    for (int c = 0; c < KMeansClusters::Chunks; ++c) {
        const Range r = chunk(n, c);
        // Whole chunks are skipped by their sums, so only one has to be walked point by point. The
        // last chunk is walked in any case, as rounding may leave the target at or above its sum.
        if (target >= sums[std::size_t(c)] && c + 1 < KMeansClusters::Chunks) {
            target -= sums[std::size_t(c)];
            for (std::int64_t i = r.end - 1; i >= r.begin && last < 0; --i) {
                if (weights[std::size_t(i)] > 0)
                    last = i;
            }
            continue;
        }
        for (std::int64_t i = r.begin; i < r.end; ++i) {
            const double w = weights[std::size_t(i)];
            // A point of weight zero must not be drawn: it takes no part or coincides with a
            // centre already chosen.
            if (w <= 0)
                continue;
            last = i;
            if (target < w)
                return i;
            target -= w;
        }
    }
    // Rounding in the sums: the last point with a weight.
    return last;
}

// k-means of all points, from a k-means++ start or from the centres start (k of them), with
// at most maxIterations of Lloyd's iterations.
KMeansClusters cluster(const std::vector<double>& data, int d, int k, std::uint64_t seed,
                       int threads, const std::vector<double>* start, int maxIterations)
{
    constexpr int Chunks = KMeansClusters::Chunks;
    const std::int64_t StopShare = KMeansClusters::StopShare;
    KMeansClusters result;
    const std::int64_t n = d > 0 ? std::int64_t(data.size()) / d : 0;
    result.labels.assign(std::size_t(n), -1);
    result.sizes.assign(std::size_t(k), 0);
    result.centres.assign(std::size_t(k) * std::size_t(d), 0.0);
    auto point = [&](std::int64_t i) { return data.data() + i * d; };
    auto takesPart = [&](std::int64_t i) { return !std::isnan(point(i)[0]); };

    // k-means++: the first centre uniformly among the points, each further one with a
    // probability proportional to the squared distance to the nearest centre so far.
    SplitMix64 random(seed);
    // Given centres need no draws, so the weights stay empty and the loops over them do nothing.
    std::vector<double> weights(start != nullptr ? 0 : static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < weights.size(); ++i)
        weights[i] = takesPart(std::int64_t(i)) ? 1.0 : 0.0;
    int centres = 0;
    if (start != nullptr) {
        result.centres = *start;
        centres = k;
    }
    while (centres < k) {
        const std::int64_t chosen = draw(weights, random.uniform(), threads);
        // No weight is left above zero, so draw returned −1.
        if (chosen < 0)
            break; // fewer distinct points than clusters
        std::copy(point(chosen), point(chosen) + d, result.centres.begin() + centres * d);
        const double* centre = result.centres.data() + centres * d;
        // The weights of the first draw are only 1 or 0, not distances, so they are overwritten.
        // Taking the minimum with them would cap every distance at 1.
        const bool firstCentre = centres == 0;
        ++centres;
        WorkPool::run(Chunks, threads, [&](int c) {
            const Range r = chunk(n, c);
            for (std::int64_t i = r.begin; i < r.end; ++i) {
                if (!takesPart(i))
                    continue;
                const double d2 = distance2(point(i), centre, d);
                double& w = weights[std::size_t(i)];
                w = firstCentre ? d2 : std::min(w, d2);
            }
        });
    }
    // Without a centre there is nothing to label: the labels stay −1 and iterations stays 0.
    if (centres == 0)
        return result;
    // From here on k counts the centres really found. Centre j starts at j·d whatever k is, so the
    // arrays can keep their first size until they are trimmed at the end.
    k = centres;

    // Lloyd: each point to its nearest centre (the lower number on a tie), each centre to the
    // mean of its points, until (almost) no label changes.
    std::vector<std::vector<double>> sums(Chunks);
    std::vector<std::vector<std::int64_t>> counts(Chunks);
    std::vector<std::int64_t> changed(Chunks);
    for (int it = 0; it < maxIterations; ++it) {
        WorkPool::run(Chunks, threads, [&](int c) {
            std::vector<double>& sum = sums[std::size_t(c)];
            std::vector<std::int64_t>& count = counts[std::size_t(c)];
            sum.assign(std::size_t(k) * std::size_t(d), 0.0);
            count.assign(std::size_t(k), 0);
            std::int64_t moved = 0;
            const Range r = chunk(n, c);
            for (std::int64_t i = r.begin; i < r.end; ++i) {
                if (!takesPart(i))
                    continue;
                int best = 0;
                double bestD2 = std::numeric_limits<double>::infinity();
                for (int j = 0; j < k; ++j) {
                    const double d2 = distance2(point(i), result.centres.data() + j * d, d);
                    if (d2 < bestD2) {
                        bestD2 = d2;
                        best = j;
                    }
                }
                int& label = result.labels[std::size_t(i)];
                // Labels start at −1, so in the first pass every point that takes part counts as
                // moved and the stop test can't end the loop too early.
                moved += label != best;
                label = best;
                ++count[std::size_t(best)];
                for (int q = 0; q < d; ++q)
                    sum[std::size_t(best * d + q)] += point(i)[q];
            }
            changed[std::size_t(c)] = moved;
        });
        result.iterations = it + 1;
        std::int64_t moved = 0;
        std::vector<double> total(std::size_t(k) * std::size_t(d), 0.0);
        // The sizes are counted afresh in each pass, and the means below divide by them.
        std::fill(result.sizes.begin(), result.sizes.end(), 0);
        for (int c = 0; c < Chunks; ++c) {
            moved += changed[std::size_t(c)];
            for (std::size_t q = 0; q < total.size(); ++q)
                total[q] += sums[std::size_t(c)][q];
            for (int j = 0; j < k; ++j)
                result.sizes[std::size_t(j)] += counts[std::size_t(c)][std::size_t(j)];
        }
        // A centre without points keeps its place.
        for (int j = 0; j < k; ++j) {
            // The size test also avoids dividing by zero.
            const std::int64_t size = result.sizes[std::size_t(j)];
            for (int q = 0; q < d && size > 0; ++q)
                result.centres[std::size_t(j * d + q)] = total[std::size_t(j * d + q)] / double(size);
        }
        std::int64_t used = 0;
        for (std::int64_t s : result.sizes)
            used += s;
        // With 2500 points taking part, 2 moved points stop the loop (2000 ≤ 2500) and 3 do not.
        // The test follows the update, so the returned centres are the means of the returned
        // labels, while those labels were chosen with the centres before it.
        if (moved * StopShare <= used)
            break;
    }
    result.sizes.resize(std::size_t(k));
    result.centres.resize(std::size_t(k) * std::size_t(d));
    return result;
}

} // namespace

KMeansClusters KMeansClusters::run(const std::vector<double>& data, int d, int k,
                                   std::uint64_t seed, int threads)
{
    const std::int64_t n = d > 0 ? std::int64_t(data.size()) / d : 0;
    if (n <= MaxSample)
        return cluster(data, d, k, seed, threads, nullptr, MaxIterations);
    // The centres from every step-th point, then every point to its nearest one.
    const std::int64_t step = (n + MaxSample - 1) / MaxSample;
    std::vector<double> sample;
    sample.reserve(std::size_t((n + step - 1) / step) * std::size_t(d));
    for (std::int64_t i = 0; i < n; i += step)
        sample.insert(sample.end(), data.begin() + i * d, data.begin() + (i + 1) * d);
    const KMeansClusters found = cluster(sample, d, k, seed, threads, nullptr, MaxIterations);
    if (found.sizes.empty())
        return cluster(data, d, k, seed, threads, nullptr, MaxIterations);
    // The sample may have yielded fewer than k centres, so their number is taken from the result.
    // The single iteration labels every point and moves the centres to the means of the full data;
    // the seed has no effect here, as nothing is drawn.
    KMeansClusters all =
        cluster(data, d, int(found.sizes.size()), seed, threads, &found.centres, 1);
    // The total is the sample's iterations plus the one pass over all points.
    all.iterations += found.iterations;
    return all;
}

