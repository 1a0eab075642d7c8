#pragma once

#include "stack/framecheck.h"
#include "stack/framesource.h"
#include "stack/stackreader.h"

#include <QString>
#include <QtGlobal>

// Whether a stack's pixels, as read, can be what the signal kind says. Absorbance is a few
// units at most; transmission lies between 0 and 1; intensities lie near their flat. Data of
// another kind read as one of these give a believable map, so they are refused, saying what
// the data look like and which --signal fits. Fed frames, or their blocks of rows, of the
// stack and its flat before they become absorbance.
class SignalCheck
{
public:
    // Above this no absorbance is measured (a transmission of e^-10).
    static constexpr double AbsorbanceAbove = 10;
    // Transmission at most 1; this leaves room for noise on an empty beam.
    static constexpr double TransmissionAbove = 1.5;
    // Intensities whose mean is below this share of their flat's are no intensities.
    static constexpr double IntensityShareBelow = 0.01;

    SignalCheck(StackSignal signal, FrameSource::Sample sample);

    // The finite values of the stack's frames, as their check saw them.
    void addStack(const FrameCheck::Finite& seen);
    void addFlat(const double* v, qint64 n);
    // Adds what other (of other rows of the same stack) saw.
    void merge(const SignalCheck& other);

    // False, with a message naming the stack, when the pixels cannot be of the kind.
    bool verdict(const QString& stackName, QString& error) const;

private:
    struct Range
    {
        double highest = 0;
        double sum = 0;
        qint64 count = 0;
        void add(const double* v, qint64 n);
        double mean() const { return count > 0 ? sum / double(count) : 0.0; }
        void merge(const Range& other);
    };

    StackSignal signal;
    bool integers;
    Range stack;
    Range flat;
};
