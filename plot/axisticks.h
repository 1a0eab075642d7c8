#pragma once

#include <QString>
#include <QVector>

// Tick values of a graph axis at round numbers: steps of 1, 2 or 5 × 10^k chosen by
// Heckbert's "nice numbers" rule (Graphics Gems, 1990), and their labels. Pure arithmetic:
// the view's range stays as it is, the ticks are the round values inside it.
class AxisTicks
{
public:
    // Heckbert's nicenum: 1, 2, 5 or 10 × 10^floor(log10 x); with round the nearest such
    // number (thresholds 1.5, 3, 7), else the smallest not below x. 0 for x not finite or
    // not positive.
    static double niceNumber(double x, bool round);
    // The step for an axis from lo to hi with about maxTicks ticks:
    // niceNumber(niceNumber(|hi − lo|, false) / (maxTicks − 1), true); 0 when there is none.
    static double step(double lo, double hi, int maxTicks);
    // The multiples of step within lo … hi (either order), ascending; none for a degenerate
    // range or step, and never more than MaxTicks.
    static QVector<double> values(double lo, double hi, double step);
    // The label of tick value v for ticks step apart: as many decimals as the step needs
    // ("0.25", "7100"), or in exponent form ("1.5e-05", "2.50e+06") where fixed decimals
    // would run long; exact zero reads "0".
    static QString label(double v, double step, double largest);

    static constexpr int MaxTicks = 200;
};
