/*
 * Checks the inputs, builds the basis vector of one point and turns a solution back into
 * fractions. Basis and solution share one order, the c references, the constant, then the energy
 * terms, so a change in neqBasis must be matched in neqFitFromSolution. neqBasis checks no sizes
 * itself and relies on neqInputsMatch having passed.
 */
#include "calc/neqbasis.h"

namespace {

// λ in Å of a photon energy in eV.
constexpr double lambdaPerEnergy = 12398.424360387684;

} // namespace

bool neqInputsMatch(const std::vector<std::vector<double>>& columns,
                    const std::vector<double>& energies, const std::vector<double>& shares)
{
    // The amount of a fifth reference would run into the NeqDMut entries of the result list.
    if (columns.size() > static_cast<std::size_t>(neqMaxReferences) ||
        shares.size() != columns.size())
        return false;
    for (const std::vector<double>& column : columns) {
        if (column.size() != energies.size())
            return false;
    }
    return true;
}

void neqBasis(NeqBackground background, const std::vector<std::vector<double>>& columns,
              const std::vector<double>& energies, std::size_t i, double* f)
{
    const std::size_t c = columns.size();
    for (std::size_t j = 0; j < c; ++j)
        f[j] = columns[j][i];
    f[c] = 1.0;
    if (background == NeqBackground::Victoreen) {
        const double lambda = lambdaPerEnergy / energies[i];
        const double lambda3 = lambda * lambda * lambda;
        f[c + 1] = lambda3;
        f[c + 2] = lambda3 * lambda;
    } else {
        f[c + 1] = energies[i];
    }
}

NeqFit neqFitFromSolution(NeqBackground background, const double* solution,
                          const std::vector<double>& shares)
{
    const int c = static_cast<int>(shares.size());
    NeqFit fit;
    fit.referenceCount = c;
    NeqValues& v = fit.values;
    // Solution 2 and 6 with shares 0.5 and 0.5 give amounts 1 and 3, scale 4 and fractions 0.25
    // and 0.75. Unused entries are still 0 here and add nothing to the scale.
    for (int j = 0; j < c; ++j)
        v[NeqAlpha + j] = solution[j] * shares[j];
    v[NeqMut0] = solution[c];
    v[NeqC1] = solution[c + 1];
    v[NeqC2] = background == NeqBackground::Victoreen ? solution[c + 2] : 0.0;

    // All four entries are divided, so with no amounts at all they become NaN.
    fit.scale = v[NeqAlpha] + v[NeqAlpha + 1] + v[NeqAlpha + 2] + v[NeqAlpha + 3];
    for (int j = 0; j < neqMaxReferences; ++j)
        v[NeqAlpha + j] = v[NeqAlpha + j] / fit.scale;
    return fit;
}
