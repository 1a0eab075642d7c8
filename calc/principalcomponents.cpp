/*
 * Solves the covariance for its eigenvectors once, in the constructor, and then projects spectra
 * on them. explained() and holding() read the sorted variances to choose how many components to
 * keep, and scores() takes that number. The spectra given to scores() must have the same points,
 * in the same order, as those behind the covariance, since the centre and the vectors are matched
 * to them by position.
 */
#include "calc/principalcomponents.h"

#include "calc/pixelspectra.h"
#include "calc/spectrumcovariance.h"
#include "calc/workpool.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <limits>

PrincipalComponents::PrincipalComponents(const SpectrumCovariance& covariance)
    : points(int(covariance.mean.size())), centre(covariance.mean)
{
    const int p = points;
    if (p == 0)
        return;
    const Eigen::Map<const Eigen::MatrixXd> cov(covariance.matrix.data(), p, p);
    const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solver(cov);
    // Ascending from the solver: taken from the end.
    variances.resize(std::size_t(p));
    vectors.resize(std::size_t(p) * std::size_t(p));
    Eigen::Map<Eigen::MatrixXd> v(vectors.data(), p, p);
    for (int i = 0; i < p; ++i) {
        // With 3 points, components 0, 1 and 2 take the solver's columns 2, 1 and 0.
        const int from = p - 1 - i;
        // Rounding may leave a vanishing variance a little below zero.
        variances[std::size_t(i)] = std::max(0.0, solver.eigenvalues()(from));
        Eigen::VectorXd column = solver.eigenvectors().col(from);
        Eigen::Index largest = 0;
        for (Eigen::Index j = 1; j < p; ++j) {
            if (std::abs(column(j)) > std::abs(column(largest)))
                largest = j;
        }
        if (column(largest) < 0)
            column = -column;
        v.col(i) = column;
    }
}

double PrincipalComponents::explained(int i) const
{
    double total = 0;
    for (double s : variances)
        total += s;
    // Without any variance, as when all spectra are equal, the shares are 0 rather than 0 / 0.
    return total > 0 ? variances[std::size_t(i)] / total : 0.0;
}

int PrincipalComponents::holding(double fraction) const
{
    double sum = 0;
    for (int i = 0; i < count(); ++i) {
        sum += explained(i);
        if (sum >= fraction)
            return i + 1;
    }
    // Reached when rounding keeps the sum just under fraction, or when the shares are all 0; then
    // every component is taken.
    return std::max(1, count());
}

std::vector<double> PrincipalComponents::component(int i) const
{
    return {vectors.begin() + std::ptrdiff_t(i) * points,
            vectors.begin() + std::ptrdiff_t(i + 1) * points};
}

std::vector<double> PrincipalComponents::scores(const PixelSpectra& spectra, int n,
                                                int threads) const
{
    const int p = points;
    std::vector<double> out(std::size_t(spectra.pixelCount()) * std::size_t(n),
                            std::numeric_limits<double>::quiet_NaN());
    if (n <= 0 || p == 0)
        return out;
    // The components are stored column after column, so the first n are simply the start of the
    // array; n must not exceed the number of points.
    const Eigen::Map<const Eigen::MatrixXd> v(vectors.data(), p, n);
    const Eigen::Map<const Eigen::RowVectorXd> mean(centre.data(), p);
    using RowMatrix = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;
    // The chunks cover separate rows of the image, so each task writes its own part of out and no
    // lock is needed.
    WorkPool::run(PixelSpectra::ChunkCount, threads, [&](int c) {
        RowMatrix centred;
        spectra.walkChunk(c, [&](std::int64_t first, std::int64_t count, const double* s) {
            const Eigen::Map<const RowMatrix> block(s, count, p);
            centred = block.rowwise() - mean;
            Eigen::Map<RowMatrix> target(out.data() + first * n, count, n);
            target.noalias() = centred * v;
            for (std::int64_t i = 0; i < count; ++i) {
                // An infinite value could leave infinite scores, so the whole row is set to NaN,
                // the one mark for a pixel left out.
                if (!spectra.usable(s + i * p))
                    target.row(i).setConstant(std::numeric_limits<double>::quiet_NaN());
            }
        });
    });
    return out;
}
