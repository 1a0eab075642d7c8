#pragma once

#include "stack/framesource.h"

#include <QString>
#include <QtGlobal>

// What is wrong with the pixels of one frame as read, before they become absorbance: values
// that are no number, a frame that measured nothing (all zeros, one constant value), pixels at
// the largest value of their integer type (saturated: no measurement). Fed the whole frame or
// its blocks of rows in turn.
class FrameCheck
{
public:
    // The finite values of one add(), for the check of the signal kind.
    struct Finite
    {
        qint64 count = 0;
        double highest = 0;
        double sum = 0;
    };

    explicit FrameCheck(FrameSource::Sample sample);

    // Counts the n values of v and turns saturated pixels into NaN, so that they get no result.
    // Returns what the values left finite hold.
    Finite add(double* v, qint64 n);
    // Adds what other (of other rows of the same frame) counted.
    void merge(const FrameCheck& other);

    qint64 pixels() const { return count; }
    qint64 nanValues() const { return nans; }
    qint64 infiniteValues() const { return infinities; }
    qint64 saturatedPixels() const { return saturated; }
    // No pixel holds a measurement: none finite, all zeros or all one value.
    bool whollyBad() const;
    // "frame 27 (7112.5 eV): 65536 NaN values"; empty when the frame is sound. Saturated
    // pixels are said apart (saturation()), as they are no fault of the file.
    QString problem(int frame, const QString& energy) const;
    // "frame 27 (7112.5 eV): 12 saturated pixels (65535) without a result"; empty for none.
    QString saturation(int frame, const QString& energy) const;

    // The value a saturated pixel of an integer sample holds; infinity for floats.
    static double saturationValue(FrameSource::Sample sample);

private:
    // Values that are no number, infinite or saturated; exact but slow.
    Finite addEach(double* v, qint64 n);
    void addFinite(const Finite& seen, double low);

    double top;
    qint64 count = 0;
    qint64 nans = 0;
    qint64 infinities = 0;
    qint64 saturated = 0;
    qint64 finite = 0;
    double lowest = 0.0;
    double highest = 0.0;
};
