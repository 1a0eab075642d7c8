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
    valid = factorise(energies, true, preEnd, preFit) &&
            factorise(energies, false, postStart, postFit);
}

bool PixelNormaliser::factorise(const std::vector<double>& energies, bool pre, double limit,
                                CurveFit& fit)
{
    for (int i = 0; i < int(energies.size()); ++i) {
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
        fit.rows[k].assign(std::size_t(n), 0.0);
        for (int p = 0; p < n; ++p) {
            double v = q[k][std::size_t(p)];
            for (int j = k + 1; j < 3; ++j)
                v -= r[k][j] * fit.rows[j][std::size_t(p)];
            fit.rows[k][std::size_t(p)] = v / r[k][k];
        }
    }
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
    coefficients(preFit, mu, pre);
    coefficients(postFit, mu, post);
    const double jump = (post[0] - pre[0]) + (post[1] - pre[1]) * edge3 + (post[2] - pre[2]) * edge4;
    const double inverse = 1.0 / jump;
    for (int i = 0; i < n; ++i)
        out[i] = (mu[i] - (pre[0] + pre[1] * basis3[i] + pre[2] * basis4[i])) * inverse;
    return jump;
}
