/*
 * Fits one signal through normal equations and, in a separate step, adds the results that need the
 * jump sum and the valences. completeNeqResult works on the fractions, scale and reference count
 * set by neqFitFromSolution, so it must follow a fit.
 */
#include "calc/neqfit.h"

#include "calc/densesystem.h"
#include "calc/neqbasis.h"

#include <cstddef>

int neqUnknownCount(NeqBackground background, int referenceCount)
{
    return referenceCount + (background == NeqBackground::Victoreen ? 3 : 2);
}

std::optional<NeqFit> solveNeq(NeqBackground background, const std::vector<double>& t,
                               const std::vector<std::vector<double>>& columns,
                               const std::vector<double>& energies,
                               const std::vector<double>& shares)
{
    if (!neqInputsMatch(columns, energies, shares) || t.size() != energies.size())
        return std::nullopt;

    const int c = static_cast<int>(columns.size());
    const int n = neqUnknownCount(background, c);
    DenseSystem sys(n);
    sys.clear();
    std::array<double, DenseSystem::maxSize> f{};
    for (std::size_t i = 0; i < energies.size(); ++i) {
        neqBasis(background, columns, energies, i, f.data());
        // NeqSolver repeats this accumulation to get the same factors, so a change in the order of
        // the sums has to be made there too.
        for (int k = 0; k < n; ++k) {
            for (int l = 0; l < n; ++l)
                sys.a(k, l) += f[k] * f[l];
            sys.b(k) += f[k] * t[i];
        }
    }
    sys.factorise();
    sys.substitute();
    std::array<double, DenseSystem::maxSize> x{};
    for (int j = 0; j < n; ++j)
        x[j] = sys.solution(j);
    return neqFitFromSolution(background, x.data(), shares);
}

bool completeNeqResult(NeqFit& fit, double sumJ, const std::vector<double>& valences)
{
    const int c = fit.referenceCount;
    if (valences.size() != static_cast<std::size_t>(c))
        return false;

    NeqValues& v = fit.values;
    const double total = fit.scale * sumJ;
    // With scale 0 the unused fractions are NaN, so entries beyond c are set to 0 instead of
    // multiplied. Scale 0.8 and sumJ 2 give total 1.6, and a fraction of 0.25 then gives 0.4.
    for (int j = 0; j < neqMaxReferences; ++j)
        v[NeqDMut + j] = j < c ? v[NeqAlpha + j] * total : 0.0;
    double valence = 0.0;
    for (int j = 0; j < c; ++j)
        valence += v[NeqAlpha + j] * valences[j];
    v[NeqValence] = valence;
    v[NeqTotal] = total;
    return true;
}
