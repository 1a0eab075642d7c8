/*
 * Collects the highest finite value, the sum and the count of a stack's raw pixels and of its
 * flat's, and judges from these totals whether the pixels fit the stated signal kind. The stack's
 * totals arrive ready made from the frame checks, while the flat's values are gone through here.
 * Checks fed with separate bands of rows are merged first; the verdict comes last and changes
 * nothing.
 */
#include "stack/signalcheck.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

// The sample kind only picks the wording of the absorbance message; the limits are the same for
// integers and floating point.
SignalCheck::SignalCheck(StackSignal kind, FrameSource::Sample sample)
    : signal(kind)
    , integers(sample != FrameSource::Sample::F32 && sample != FrameSource::Sample::F64)
{
}

void SignalCheck::Range::add(const double* v, qint64 n)
{
    for (qint64 i = 0; i < n; ++i) {
        // A single NaN or infinity would spoil the sum, and with it the mean.
        if (!std::isfinite(v[i]))
            continue;
        // The first value is taken whatever its sign, as highest starts at 0: for -3 and -1 the
        // result is -1, not 0.
        if (count == 0 || v[i] > highest)
            highest = v[i];
        sum += v[i];
        ++count;
    }
}

void SignalCheck::Range::merge(const Range& other)
{
    // An empty range has highest 0, which would wrongly beat a range of negative values.
    if (other.count == 0)
        return;
    highest = count == 0 ? other.highest : std::max(highest, other.highest);
    sum += other.sum;
    count += other.count;
}

void SignalCheck::merge(const SignalCheck& other)
{
    stack.merge(other.stack);
    flat.merge(other.flat);
}

void SignalCheck::addStack(const FrameCheck::Finite& seen)
{
    stack.merge({seen.highest, seen.sum, seen.count});
}

void SignalCheck::addFlat(const double* v, qint64 n)
{
    flat.add(v, n);
}

bool SignalCheck::verdict(const QString& name, QString& error) const
{
    if (stack.count == 0)
        return true; // the frame checks say what is wrong
    const QString top = QString::number(stack.highest, 'g', 6);
    switch (signal) {
    case StackSignal::Absorbance:
    case StackSignal::LayoutDefault:
        if (stack.highest <= AbsorbanceAbove)
            return true;
        error = (integers ? QCoreApplication::translate(
                                "SignalCheck",
                                "The images of %1 are integers up to %2, which no absorbance "
                                "takes: they look like intensities. Give their flat (--flat) with "
                                "--signal intensity.")
                          : QCoreApplication::translate(
                                "SignalCheck",
                                "The images of %1 hold values up to %2, which no absorbance "
                                "takes: they look like intensities. Give their flat (--flat) with "
                                "--signal intensity."))
                    .arg(name, top);
        return false;
    case StackSignal::Transmission:
        if (stack.highest <= TransmissionAbove)
            return true;
        error = QCoreApplication::translate(
                    "SignalCheck",
                    "The images of %1 hold values up to %2, which no transmission takes: they "
                    "look like intensities. Give their flat (--flat) with --signal intensity.")
                    .arg(name, top);
        return false;
    case StackSignal::Intensity:
        // Values above 10 pass whatever the flat is. Otherwise the mean decides: with a flat
        // averaging 20000 the stack must average at least 200, so a stack reaching only 1.2 is
        // refused.
        if (flat.count == 0 || stack.highest > AbsorbanceAbove ||
            stack.mean() >= IntensityShareBelow * flat.mean())
            return true;
        error = QCoreApplication::translate(
                    "SignalCheck",
                    "The images of %1 hold values up to %2 while their flat averages %3: they "
                    "look like transmission or absorbance, not intensities. Give --signal "
                    "transmission or --signal absorbance, without a flat.")
                    .arg(name, top, QString::number(flat.mean(), 'g', 6));
        return false;
    }
    return true;
}
