/*
 * Finds the fraction a of the first reference and the relative thickness in two independent ways.
 * threePs compares rise ratios of P0, P1 and the V point, while solveFourPsLS fits a line through
 * all ordinary points and then solves the V-point equation with its coefficients. fourPsLSFittedV
 * evaluates that same equation forwards, so a change to one must be matched in the other.
 */
#include "calc/fourpoints.h"

#include "calc/densesystem.h"

#include <cstddef>

namespace {

// Rise of the V point over the rise P0 -> P1.
double riseRatio(double f0, double f1, double fV)
{
    return (fV - f0) / (f1 - f0);
}

} // namespace

std::optional<ThreePsResult> threePs(double tV, double xV, double yV, const std::vector<double>& t,
                                     const std::vector<double>& x, const std::vector<double>& y)
{
    if (t.size() < static_cast<std::size_t>(threePsMinPoints) || x.size() != t.size() ||
        y.size() != t.size())
        return std::nullopt;

    const double rT = riseRatio(t[0], t[1], tV);
    const double rX = riseRatio(x[0], x[1], xV);
    const double rY = riseRatio(y[0], y[1], yV);
    ThreePsResult result;
    // The signal's ratio is taken as the mix rT = a·rX + (1 − a)·rY and solved for a: rX = 3, rY =
    // 1 and rT = 1.5 give a = 0.25.
    result.a = (rT - rY) / (rX - rY);
    result.thickness = (t[1] - t[0]) / (0.5 * ((x[1] - x[0]) + (y[1] - y[0])));
    return result;
}

std::optional<FourPsLSResult> solveFourPsLS(double tV, double xV, double yV, double eV,
                                            const std::vector<double>& t,
                                            const std::vector<double>& x,
                                            const std::vector<double>& y,
                                            const std::vector<double>& e, double m)
{
    const std::size_t count = t.size();
    if (count < static_cast<std::size_t>(fourPsLSMinPoints) || x.size() != count ||
        y.size() != count || e.size() != count)
        return std::nullopt;

    double n = 0.0;
    double sE = 0.0;
    double sT = 0.0;
    double sEE = 0.0;
    double sTT = 0.0;
    double sET = 0.0;
    double sS = 0.0;
    double sSE = 0.0;
    double sST = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        // The fit predicts s from E and T, so it minimises the squared error of the reference sum,
        // not of the signal.
        const double s = x[i] + y[i];
        n += 1.0;
        sE += e[i];
        sT += t[i];
        sEE += e[i] * e[i];
        sTT += t[i] * t[i];
        sET += e[i] * t[i];
        sS += s;
        sSE += s * e[i];
        sST += s * t[i];
    }

    // Fit of S ~ beta0 + beta1*E + beta2*T.
    DenseSystem sys(3);
    sys.a(0, 0) = n;
    sys.a(0, 1) = sE;
    sys.a(0, 2) = sT;
    sys.a(1, 0) = sE;
    sys.a(1, 1) = sEE;
    sys.a(1, 2) = sET;
    sys.a(2, 0) = sT;
    sys.a(2, 1) = sET;
    sys.a(2, 2) = sTT;
    sys.b(0) = sS;
    sys.b(1) = sSE;
    sys.b(2) = sST;
    sys.factorise();
    sys.substitute();
    const double beta0 = sys.solution(0);
    const double beta1 = sys.solution(1);
    const double beta2 = sys.solution(2);

    FourPsLSResult result;
    // Solved for T, the fit reads T = mu0 + k·E + S/beta2. S/beta2 is half the thickness times S,
    // so beta2 = 4 gives a thickness of 0.5.
    result.thickness = 1.0 / (0.5 * beta2);
    result.mu0 = -beta0 / beta2;
    result.k = -beta1 / beta2;

    // The V-point equation solved for a; this order fixes the infinities and NaN of
    // degenerate inputs.
    const double q = beta2 / (m + 1.0);
    // d is m·q: numerator and denominator of a are both multiplied by it.
    const double d = m * beta2 / (m + 1.0);
    const double w = yV * d;
    result.a = ((result.k * eV + result.mu0 - tV) * d * q + w) / (w - q * xV);
    return result;
}

double fourPsLSFittedV(const FourPsLSResult& r, double xV, double yV, double eV, double m)
{
    return r.mu0 + r.k * eV + 0.5 * r.thickness * (m + 1) * ((1 - r.a) * yV + r.a * xV / m);
}
