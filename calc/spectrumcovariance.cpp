/*
 * Walks the spectra twice on the work pool, first for the mean, then for the cross products of the
 * centred spectra. Both passes use the same row step and the same usable test, so the products
 * cover exactly the pixels behind the mean. Every chunk sums into a slot of its own, and after
 * each pass the calling thread adds the slots in chunk order, so rounding does not depend on which
 * thread finished first.
 */
#include "calc/spectrumcovariance.h"

#include "calc/pixelspectra.h"
#include "calc/workpool.h"

#include <Eigen/Dense>

#include <algorithm>

using RowMatrix = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

SpectrumCovariance SpectrumCovariance::of(const PixelSpectra& spectra, int threads)
{
    const int p = spectra.points();
    const int chunks = PixelSpectra::ChunkCount;
    SpectrumCovariance result;
    const std::int64_t all = spectra.pixelCount();
    const std::int64_t max = MaxCovariancePixels;
    // Rounded up, so the limit is kept: 300000 pixels against 262144 give step 2, while an image
    // at or below the limit gives 1.
    result.rowStep = int(std::max<std::int64_t>(1, (all + max - 1) / max));
    std::vector<Eigen::VectorXd> sums(std::size_t(chunks), Eigen::VectorXd::Zero(p));
    std::vector<std::int64_t> counts(std::size_t(chunks), 0);
    WorkPool::run(chunks, threads, [&](int c) {
        spectra.walkChunk(c, [&](std::int64_t, std::int64_t count, const double* s) {
            for (std::int64_t i = 0; i < count; ++i) {
                const double* one = s + i * p;
                if (spectra.usable(one)) {
                    sums[std::size_t(c)] += Eigen::Map<const Eigen::VectorXd>(one, p);
                    ++counts[std::size_t(c)];
                }
            }
        }, result.rowStep);
    });
    Eigen::VectorXd total = Eigen::VectorXd::Zero(p);
    for (int c = 0; c < chunks; ++c) {
        total += sums[std::size_t(c)];
        result.pixels += counts[std::size_t(c)];
    }
    result.mean.assign(std::size_t(p), 0.0);
    result.matrix.assign(std::size_t(p) * std::size_t(p), 0.0);
    // Without a usable pixel the mean and matrix stay zeros of full size, and the division below
    // is not reached.
    if (result.pixels == 0)
        return result;
    const Eigen::VectorXd mean = total / double(result.pixels);
    Eigen::Map<Eigen::VectorXd>(result.mean.data(), p) = mean;

    std::vector<Eigen::MatrixXd> products(static_cast<std::size_t>(chunks));
    WorkPool::run(chunks, threads, [&](int c) {
        Eigen::MatrixXd& sum = products[std::size_t(c)];
        sum = Eigen::MatrixXd::Zero(p, p);
        RowMatrix centred;
        spectra.walkChunk(c, [&](std::int64_t, std::int64_t count, const double* s) {
            centred.resize(count, p);
            Eigen::Index rows = 0;
            for (std::int64_t i = 0; i < count; ++i) {
                const double* one = s + i * p;
                // Usable spectra are packed at the top; rows from there on hold no valid data,
                // hence topRows in the product.
                if (spectra.usable(one))
                    centred.row(rows++) =
                        Eigen::Map<const Eigen::RowVectorXd>(one, p) - mean.transpose();
            }
            sum.noalias() += centred.topRows(rows).transpose() * centred.topRows(rows);
        }, result.rowStep);
    });
    Eigen::MatrixXd cov = Eigen::MatrixXd::Zero(p, p);
    for (int c = 0; c < chunks; ++c)
        cov += products[std::size_t(c)];
    Eigen::MatrixXd full = cov;
    // A single pixel has no spread: its zero matrix stays as it is rather than being divided by
    // zero.
    if (result.pixels > 1)
        full /= double(result.pixels - 1);
    Eigen::Map<RowMatrix>(result.matrix.data(), p, p) = full;
    return result;
}
