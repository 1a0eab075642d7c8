/*
 * Turns the two curve fits into fixed weights once, then applies them to the spectra of many
 * pixels. The constructor tabulates λ³ and λ⁴, factorise() gives three rows of weights per fit,
 * and these weights taken at the edge become the derivatives of the jump. normalise() uses the
 * rows, while sensitivitySquares() and preEdgeVariance() reuse them for the noise.
 */
#include "calc/pixelnormaliser.h"

#include <cmath>
#include <limits>

namespace {

// hc in eV·Å, as the references' curves take λ.
constexpr double HcEV = 12398.424360387684;

} // namespace

PixelNormaliser::PixelNormaliser(const std::vector<double>& e, double preEnd, double edge,
                                 double postStart)
    : energies(e)
{
    for (double v : energies) {
        const double l = HcEV / v;
        basis3.push_back(l * l * l);
        basis4.push_back(l * l * l * l);
    }
    const double l = HcEV / edge;
    edge3 = l * l * l;
    edge4 = edge3 * l;
    // The jump weights below are filled only when both fits succeed, so sensitivitySquares() needs
    // isValid().
    valid = factorise(energies, true, preEnd, preFit) &&
            factorise(energies, false, postStart, postFit);
    if (valid) {
        // A fitted curve is linear in μ, so its value at the edge has one weight per fit point:
        // column p of the rows times (1, λ³, λ⁴) at the edge.
        auto atEdge = [&](const CurveFit& f, std::size_t p) {
            return f.rows[0][p] + f.rows[1][p] * edge3 + f.rows[2][p] * edge4;
        };
        for (std::size_t p = 0; p < preFit.points.size(); ++p)
            preJump.push_back(-atEdge(preFit, p));
        for (std::size_t p = 0; p < postFit.points.size(); ++p)
            postJump.push_back(atEdge(postFit, p));
    }
}

bool PixelNormaliser::factorise(const std::vector<double>& energies, bool pre, double limit,
                                CurveFit& fit)
{
    for (int i = 0; i < int(energies.size()); ++i) {
        // Both comparisons are strict: with a limit of 7100, a point at exactly 7100 is left out
        // of either kind of fit.
        if (pre ? energies[i] < limit : energies[i] > limit)
            fit.points.push_back(i);
    }
    const int n = int(fit.points.size());
    if (n < 3)
        return false;
    // Least squares by a QR factorisation of the n × 3 design (modified Gram–Schmidt, twice
    // over: the terms 1, λ³, λ⁴ are close to collinear over an edge's range, which the normal
    // equations would square), then coefficients = R⁻¹·Qᵀ·μ.
    std::vector<double> q[3];
    double r[3][3] = {};
    for (int k = 0; k < 3; ++k) {
        q[k].resize(std::size_t(n));
        for (int p = 0; p < n; ++p) {
            const double l = HcEV / energies[std::size_t(fit.points[std::size_t(p)])];
            q[k][std::size_t(p)] = k == 0 ? 1.0 : k == 1 ? l * l * l : l * l * l * l;
        }
        for (int pass = 0; pass < 2; ++pass) {
            for (int j = 0; j < k; ++j) {
                double d = 0.0;
                for (int p = 0; p < n; ++p)
                    d += q[j][std::size_t(p)] * q[k][std::size_t(p)];
                // The second pass finds only the remainder that rounding left, so r sums both
                // projections.
                r[j][k] += d;
                for (int p = 0; p < n; ++p)
                    q[k][std::size_t(p)] -= d * q[j][std::size_t(p)];
            }
        }
        double norm = 0.0;
        for (int p = 0; p < n; ++p)
            norm += q[k][std::size_t(p)] * q[k][std::size_t(p)];
        norm = std::sqrt(norm);
        if (!(norm > 0.0) || !std::isfinite(norm))
            return false;
        r[k][k] = norm;
        for (int p = 0; p < n; ++p)
            q[k][std::size_t(p)] /= norm;
    }
    // Rows of R⁻¹·Qᵀ by back substitution.
    for (int k = 2; k >= 0; --k) {
        // Row k needs the rows after it, hence the loop from 2 down: row 2 is q[2] / r[2][2], and
        // row 1 first subtracts r[1][2] times row 2.
        fit.rows[k].assign(std::size_t(n), 0.0);
        for (int p = 0; p < n; ++p) {
            double v = q[k][std::size_t(p)];
            for (int j = k + 1; j < 3; ++j)
                v -= r[k][j] * fit.rows[j][std::size_t(p)];
            fit.rows[k][std::size_t(p)] = v / r[k][k];
        }
    }
    // r[2][2] is what is left of λ⁴ without its parts along 1 and λ³, and r[0][0] is √n: with 4
    // points, a remainder under 2e-13 fails the fit.
    if (r[2][2] < 1e-13 * r[0][0])
        return false;
    return true;
}

void PixelNormaliser::coefficients(const CurveFit& fit, const double* mu, double c[3])
{
    c[0] = c[1] = c[2] = 0.0;
    const std::size_t n = fit.points.size();
    for (std::size_t p = 0; p < n; ++p) {
        const double v = mu[fit.points[p]];
        c[0] += fit.rows[0][p] * v;
        c[1] += fit.rows[1][p] * v;
        c[2] += fit.rows[2][p] * v;
    }
}

double PixelNormaliser::normalise(const double* mu, double* out) const
{
    const int n = size();
    if (!valid) {
        for (int i = 0; i < n; ++i)
            out[i] = std::numeric_limits<double>::quiet_NaN();
        return std::numeric_limits<double>::quiet_NaN();
    }
    double pre[3];
    double post[3];
    // Both fits read mu before out is written, and the loop below reads mu[i] before setting
    // out[i], which is what lets out be mu.
    coefficients(preFit, mu, pre);
    coefficients(postFit, mu, post);
    const double jump = (post[0] - pre[0]) + (post[1] - pre[1]) * edge3 + (post[2] - pre[2]) * edge4;
    const double inverse = 1.0 / jump;
    for (int i = 0; i < n; ++i)
        out[i] = (mu[i] - (pre[0] + pre[1] * basis3[i] + pre[2] * basis4[i])) * inverse;
    return jump;
}

double PixelNormaliser::sensitivitySquares(const double* d, const double* y) const
{
    // D = Σ_k d_k·(1, λ³_k, λ⁴_k), the pre-edge term of point i is Σ_c W_c,i·D_c.
    double dc[3] = {0.0, 0.0, 0.0};
    double scale = 0.0;
    const int n = size();
    double squares = 0.0;
    for (int k = 0; k < n; ++k) {
        dc[0] += d[k];
        dc[1] += d[k] * basis3[std::size_t(k)];
        dc[2] += d[k] * basis4[std::size_t(k)];
        scale += d[k] * y[k];
        squares += d[k] * d[k];
    }
    // Each fit point's correction c to e_i = d_i: (d_i + c)² − d_i².
    for (std::size_t p = 0; p < preFit.points.size(); ++p) {
        const double c = -(preFit.rows[0][p] * dc[0] + preFit.rows[1][p] * dc[1] +
                           preFit.rows[2][p] * dc[2]) -
                         scale * preJump[p];
        // Replaces the d² already summed by (d + c)²: for d = 2 and c = −0.5 it adds 0.25 − 2 =
        // −1.75, taking 4 to 2.25.
        squares += c * c + 2 * d[preFit.points[p]] * c;
    }
    // The pre-edge curve does not depend on these points, so only the jump term remains. Separate
    // loops are exact only while no point is in both fits.
    for (std::size_t p = 0; p < postFit.points.size(); ++p) {
        const double c = -scale * postJump[p];
        squares += c * c + 2 * d[postFit.points[p]] * c;
    }
    return squares;
}

double PixelNormaliser::preEdgeVariance(const double* mu, double jump) const
{
    const std::size_t n = preFit.points.size();
    if (!valid || n <= 3)
        return std::numeric_limits<double>::quiet_NaN();
    double c[3];
    coefficients(preFit, mu, c);
    double squares = 0.0;
    for (int i : preFit.points) {
        const double d = mu[i] - (c[0] + c[1] * basis3[std::size_t(i)] + c[2] * basis4[std::size_t(i)]);
        squares += d * d;
    }
    // Three fitted coefficients leave n − 3 degrees of freedom, so 5 points divide by 2.
    return squares / double(n - 3) / (jump * jump);
}
