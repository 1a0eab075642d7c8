/*
 * Averages the spectra of pixels that share a label into one mean per cluster, then orders the
 * clusters by where each mean crosses its half height. of() fills energies, means and sizes from
 * parallel sums; numberByEdge() takes each mean's edge from edgeOf() and permutes means, sizes and
 * the caller's labels together, so that an index keeps one meaning in all three. writeCsv() prints
 * the means in their current order, so renumbering has to come before it to show in the columns.
 */
#include "calc/clusterspectra.h"

#include "calc/pixelspectra.h"
#include "calc/workpool.h"

#include <QString>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

ClusterSpectra ClusterSpectra::of(const PixelSpectra& spectra, const std::vector<int>& labels,
                                  int k, int threads)
{
    const int p = spectra.points();
    const int chunks = PixelSpectra::ChunkCount;
    std::vector<std::vector<double>> sums(static_cast<std::size_t>(chunks));
    std::vector<std::vector<std::int64_t>> counts(static_cast<std::size_t>(chunks));
    // Each chunk adds into its own sum and count, so the threads need no lock; the merge below
    // goes in chunk order, whichever thread finished first.
    WorkPool::run(chunks, threads, [&](int c) {
        std::vector<double>& sum = sums[std::size_t(c)];
        std::vector<std::int64_t>& count = counts[std::size_t(c)];
        sum.assign(std::size_t(k) * std::size_t(p), 0.0);
        count.assign(std::size_t(k), 0);
        spectra.walkChunk(c, [&](std::int64_t first, std::int64_t n, const double* s) {
            for (std::int64_t i = 0; i < n; ++i) {
                const int label = labels[std::size_t(first + i)];
                const double* one = s + i * p;
                // A label outside 0 … k − 1 would index past the sums. What is skipped here does
                // not raise the count either, so the later division stays a true mean.
                if (label < 0 || label >= k || !spectra.usable(one))
                    continue;
                ++count[std::size_t(label)];
                for (int j = 0; j < p; ++j)
                    sum[std::size_t(label * p + j)] += one[j];
            }
        });
    });
    ClusterSpectra result;
    result.energies = spectra.energies();
    result.means.assign(std::size_t(k), std::vector<double>(std::size_t(p), 0.0));
    result.sizes.assign(std::size_t(k), 0);
    for (int c = 0; c < chunks; ++c) {
        for (int m = 0; m < k; ++m) {
            result.sizes[std::size_t(m)] += counts[std::size_t(c)][std::size_t(m)];
            for (int j = 0; j < p; ++j)
                result.means[std::size_t(m)][std::size_t(j)] +=
                    sums[std::size_t(c)][std::size_t(m * p + j)];
        }
    }
    // An empty cluster becomes NaN rather than a zero spectrum; edgeOf() then returns NaN for it
    // and numberByEdge() puts it last.
    for (int m = 0; m < k; ++m) {
        const std::int64_t size = result.sizes[std::size_t(m)];
        for (double& v : result.means[std::size_t(m)])
            v = size > 0 ? v / double(size) : std::numeric_limits<double>::quiet_NaN();
    }
    return result;
}

double ClusterSpectra::edgeOf(const std::vector<double>& energies, const std::vector<double>& mu)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    if (mu.empty() || mu.size() != energies.size())
        return nan;
    const auto [low, high] = std::minmax_element(mu.begin(), mu.end());
    const double half = (*low + *high) / 2;
    if (!std::isfinite(half) || !(*high > *low))
        return nan;
    for (std::size_t j = 1; j < mu.size(); ++j) {
        // The strict test on the left point keeps the divisor above 0. With energies 10, 11, 12
        // and values 0, 0.2, 1, half is 0.5, t is 0.3 / 0.8 = 0.375 and the edge 11.375.
        if (mu[j - 1] < half && mu[j] >= half) {
            const double t = (half - mu[j - 1]) / (mu[j] - mu[j - 1]);
            return energies[j - 1] + t * (energies[j] - energies[j - 1]);
        }
    }
    return nan;
}

void ClusterSpectra::numberByEdge(std::vector<int>& labels)
{
    const int k = int(means.size());
    std::vector<double> edges(static_cast<std::size_t>(k));
    for (int m = 0; m < k; ++m)
        edges[std::size_t(m)] = edgeOf(energies, means[std::size_t(m)]);
    std::vector<int> order(static_cast<std::size_t>(k));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const double ea = edges[std::size_t(a)];
        const double eb = edges[std::size_t(b)];
        // NaN compares false with everything, which would break the strict weak ordering
        // std::stable_sort requires, so NaN edges are ranked explicitly.
        if (std::isnan(ea) || std::isnan(eb))
            return !std::isnan(ea) && std::isnan(eb);
        return ea < eb;
    });
    std::vector<int> renamed(static_cast<std::size_t>(k));
    // order maps new to old, but labels need old to new. Edges NaN, 5, 7 give order 1, 2, 0 and so
    // renamed 2, 0, 1.
    for (int m = 0; m < k; ++m)
        renamed[std::size_t(order[std::size_t(m)])] = m;
    for (int& label : labels) {
        if (label >= 0 && label < k)
            label = renamed[std::size_t(label)];
    }
    // Set aside first, since permuting in place would overwrite entries still to be read.
    std::vector<std::vector<double>> oldMeans = std::move(means);
    std::vector<std::int64_t> oldSizes = std::move(sizes);
    means.resize(std::size_t(k));
    sizes.resize(std::size_t(k));
    for (int m = 0; m < k; ++m) {
        means[std::size_t(m)] = std::move(oldMeans[std::size_t(order[std::size_t(m)])]);
        sizes[std::size_t(m)] = oldSizes[std::size_t(order[std::size_t(m)])];
    }
}

void ClusterSpectra::writeCsv(QTextStream& out) const
{
    out << "energy";
    for (std::size_t m = 0; m < means.size(); ++m)
        out << ",cluster " << m + 1;
    out << '\n';
    for (std::size_t j = 0; j < energies.size(); ++j) {
        out << QString::number(energies[j], 'g', 12);
        for (const std::vector<double>& mean : means)
            out << ',' << QString::number(mean[j], 'g', 12);
        out << '\n';
    }
}
