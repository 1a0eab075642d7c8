#pragma once

#include <cstdint>
#include <vector>

class PixelSpectra;
struct SpectrumCovariance;

// The principal components of the pixels' spectra: the eigenvectors of their covariance
// (Eigen's self-adjoint solver), largest variance first. Each component's largest entry (the
// first of equal ones) is made positive, so its sign does not depend on the solver.
class PrincipalComponents
{
public:
    PrincipalComponents() = default;
    explicit PrincipalComponents(const SpectrumCovariance& covariance);

    int count() const { return int(variances.size()); }
    // The variance along component i and its share of the whole variance.
    double variance(int i) const { return variances[std::size_t(i)]; }
    double explained(int i) const;
    // The fewest components whose shares add up to at least fraction (at least 1).
    int holding(double fraction) const;
    // Component i: one value per point.
    std::vector<double> component(int i) const;
    const std::vector<double>& mean() const { return centre; }

    // The scores of the first n components of every pixel (pixelCount × n, pixel after pixel),
    // NaN for a pixel that is no spectrum. Computed on up to threads threads.
    std::vector<double> scores(const PixelSpectra& spectra, int n, int threads) const;

private:
    int points = 0;
    std::vector<double> centre;
    std::vector<double> variances;
    std::vector<double> vectors; // points × count: column i is component i
};
