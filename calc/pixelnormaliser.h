#pragma once

#include <vector>

// The normalisation a reference spectrum gets (AMutE's MuByEdgeJump), for the spectra of many
// pixels on one energy grid: a pre-edge curve A + B·λ³ + C·λ⁴ (λ = hc / E) fitted by least
// squares to the points below the pre-edge end, a post-edge curve of the same form to the
// points above the post-edge start, and then
//     normalised(E) = (μ(E) − pre(E)) / J,   J = post(E0) − pre(E0),
// J being the edge jump at the edge E0. The fits depend on the energies only, so their
// least-squares solution is factorised once and a pixel costs a few sums over its points.
class PixelNormaliser
{
public:
    // The points of each fit must be at least three and tell the curve's terms apart.
    PixelNormaliser(const std::vector<double>& energies, double preEnd, double edge,
                    double postStart);

    bool isValid() const { return valid; }
    int size() const { return int(energies.size()); }
    const std::vector<double>& energyList() const { return energies; }

    // Normalises the size() absorbances mu into out (which may be mu) and returns the edge
    // jump; a pixel with a NaN among its fitted points gives NaN throughout.
    double normalise(const double* mu, double* out) const;

    // Σ e_i² of e = J·∂q/∂μ for a quantity q of the normalised spectrum y with sensitivity d
    // (size() values, d_k = ∂q/∂y_k): the curves are fitted to the same μ, so
    //     e_i = d_i − Σ_k d_k·∂pre(E_k)/∂μ_i − (Σ_k d_k·y_k)·∂J/∂μ_i.
    // The last term vanishes for a q that a scale of y leaves alone (a valence without a sum).
    double sensitivitySquares(const double* d, const double* y) const;
    // The noise of a normalised point as the pre-edge fit's residuals tell it:
    // Σ (μ − pre)² / (points − 3) / J², for the μ and J of normalise(); NaN with no point to
    // spare.
    double preEdgeVariance(const double* mu, double jump) const;

private:
    // Coefficients (A, B, C) = rows of the least-squares solution times the absorbances of the
    // fit's points.
    struct CurveFit
    {
        std::vector<int> points;
        std::vector<double> rows[3]; // one weight per fit point
    };

    static bool factorise(const std::vector<double>& energies, bool pre, double limit,
                          CurveFit& fit);
    static void coefficients(const CurveFit& fit, const double* mu, double c[3]);

    std::vector<double> energies;
    std::vector<double> basis3; // λ³ at each energy
    std::vector<double> basis4; // λ⁴
    double edge3 = 0.0;         // λ³ and λ⁴ at the edge
    double edge4 = 0.0;
    CurveFit preFit;
    CurveFit postFit;
    // ∂J/∂μ at the points of each fit.
    std::vector<double> preJump;
    std::vector<double> postJump;
    bool valid = false;
};
