/*
 * Chooses a round tick spacing for an axis, lists the ticks and writes their labels. values() and
 * label() both work from a spacing such as step() returns: the first takes its multiples, the
 * second its number of digits. A spacing of 0 gives an empty list.
 */
#include "plot/axisticks.h"

#include <algorithm>
#include <cmath>

namespace {
// Beyond these magnitudes (of the largest tick, or of the step) fixed decimals run long.
const double FixedAbove = 1e5;
const double FixedStepBelow = 1e-3;
} // namespace

double AxisTicks::niceNumber(double x, bool round)
{
    if (!(x > 0) || !std::isfinite(x))
        return 0;
    const double e = std::floor(std::log10(x));
    const double p = std::pow(10.0, e);
    const double f = x / p;
    double nf;
    if (round)
        nf = f < 1.5 ? 1 : f < 3 ? 2 : f < 7 ? 5 : 10;
    else
        nf = f <= 1 ? 1 : f <= 2 ? 2 : f <= 5 ? 5 : 10;
    return nf * p;
}

double AxisTicks::step(double lo, double hi, int maxTicks)
{
    const double range = niceNumber(std::abs(hi - lo), false);
    // For 0 to 87 with maxTicks 6 the range rounds up to 100, 100 / 5 is 20, and the ticks fall at
    // 0, 20, 40, 60 and 80.
    return niceNumber(range / std::max(1, maxTicks - 1), true);
}

QVector<double> AxisTicks::values(double lo, double hi, double step)
{
    QVector<double> ticks;
    if (lo > hi)
        std::swap(lo, hi);
    if (!(step > 0) || !std::isfinite(step) || !std::isfinite(lo) || !std::isfinite(hi))
        return ticks;
    const double first = std::ceil(lo / step);
    const double last = std::floor(hi / step);
    // Negated so that a NaN, from quotients that both overflow to infinity, is refused too. A
    // difference of 199 passes and gives 200 ticks.
    if (!(last - first < MaxTicks))
        return ticks;
    for (double k = first; k <= last; k += 1) {
        // + 0.0: a tick at -0 reads as 0.
        ticks.append(k * step + 0.0);
    }
    return ticks;
}

QString AxisTicks::label(double v, double step, double largest)
{
    if (v == 0)
        return QStringLiteral("0");
    const int stepExponent = static_cast<int>(std::floor(std::log10(step)));
    if (std::abs(largest) < FixedAbove && step >= FixedStepBelow)
        return QString::number(v, 'f', std::max(0, -stepExponent));
    // The mantissa carries the digits down to the step's.
    const int exponent = static_cast<int>(std::floor(std::log10(std::abs(v))));
    // For v 2.5e6 and step 5e4 the exponents are 6 and 4, hence two decimals: 2.50e+06.
    return QString::number(v, 'e', std::max(0, exponent - stepExponent));
}
