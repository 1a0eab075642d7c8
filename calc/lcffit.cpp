/*
 * Fits a target as a weighted sum of reference columns plus a constant, by building and solving
 * the normal equations. The raw weights and the base rebuild the fitted curve, while the weights
 * scaled to a sum of 1 give the fractions and the valence.
 */
#include "calc/lcffit.h"

#include "calc/densesystem.h"

#include <array>
#include <cstddef>

std::optional<LcfFit> solveLcf(const std::vector<std::vector<double>>& columns,
                               const std::vector<double>& target,
                               const std::vector<double>& valences)
{
    const std::size_t c = columns.size();
    // The base takes one unknown of its own, hence c + 1; the limit also keeps the index c inside
    // f below.
    if (c + 1 > static_cast<std::size_t>(DenseSystem::maxSize) || valences.size() != c)
        return std::nullopt;
    for (const std::vector<double>& column : columns) {
        if (column.size() != target.size())
            return std::nullopt;
    }

    // Basis (r_0,i ... r_c-1,i, 1).
    const int n = static_cast<int>(c) + 1;
    DenseSystem sys(n);
    // The sums below are added onto the entries, so they must start from zero.
    sys.clear();
    std::array<double, DenseSystem::maxSize> f{};
    for (std::size_t i = 0; i < target.size(); ++i) {
        for (std::size_t j = 0; j < c; ++j)
            f[j] = columns[j][i];
        f[c] = 1.0;
        for (int k = 0; k < n; ++k) {
            for (int l = 0; l < n; ++l)
                sys.a(k, l) += f[k] * f[l];
            sys.b(k) += target[i] * f[k];
        }
    }
    sys.factorise();
    sys.substitute();

    LcfFit fit;
    fit.weights.resize(c);
    for (std::size_t j = 0; j < c; ++j) {
        fit.weights[j] = sys.solution(static_cast<int>(j));
        fit.total += fit.weights[j];
    }
    fit.base = sys.solution(static_cast<int>(c));
    fit.fractions.resize(c);
    // The valence of the mixture is that of the fractions shown: weights that sum to 0.95
    // (a target a little thinner than the references) do not lower it.
    for (std::size_t j = 0; j < c; ++j) {
        // Weights 0.57 and 0.38 total 0.95 and become 0.6 and 0.4; with valences 2 and 3 the
        // mixture has 2.4.
        fit.fractions[j] = fit.weights[j] / fit.total;
        fit.valence += fit.fractions[j] * valences[j];
    }
    fit.fitted.resize(target.size());
    for (std::size_t i = 0; i < target.size(); ++i) {
        double sum = 0.0;
        for (std::size_t j = 0; j < c; ++j)
            sum += fit.weights[j] * columns[j][i];
        fit.fitted[i] = fit.base + sum;
    }
    return fit;
}
