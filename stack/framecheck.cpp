/*
 * Sorts the values of a frame into NaN, infinite, saturated and finite, and words the findings.
 * add tries a fast pass that only reads and falls back to addEach when something may be wrong;
 * both feed the finite range through addFinite. Totals grow over several add calls and can be
 * joined by merge, so whollyBad, problem and saturation describe the frame only once all its rows
 * are in. Values must come in unscaled, because saturation is found by comparing them with the
 * sample type's largest value.
 */
#include "stack/framecheck.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

FrameCheck::FrameCheck(FrameSource::Sample sample)
    : top(saturationValue(sample))
{
}

FrameCheck::Finite FrameCheck::add(double* v, qint64 n)
{
    if (n <= 0)
        return {};
    // Most frames are all finite and below saturation: one pass the compiler turns into vector
    // code, with independent sums so that no addition waits for the one before. A NaN or an
    // infinity makes the sum no finite number; those frames take the exact pass.
    const int Lanes = 8;
    double lo[Lanes];
    double hi[Lanes];
    double sums[Lanes];
    // Starting from v[0] keeps lanes that get no value of their own harmless when n is below 8.
    for (int j = 0; j < Lanes; ++j) {
        lo[j] = hi[j] = v[0];
        sums[j] = 0;
    }
    qint64 i = 0;
    for (; i + Lanes <= n; i += Lanes) {
        for (int j = 0; j < Lanes; ++j) {
            const double x = v[i + j];
            lo[j] = x < lo[j] ? x : lo[j];
            hi[j] = x > hi[j] ? x : hi[j];
            sums[j] += x;
        }
    }
    // The rest goes to lane 0: of 19 values, 16 are taken in two rounds above and 3 here.
    for (; i < n; ++i) {
        const double x = v[i];
        lo[0] = x < lo[0] ? x : lo[0];
        hi[0] = x > hi[0] ? x : hi[0];
        sums[0] += x;
    }
    Finite seen;
    double low = lo[0];
    seen.highest = hi[0];
    for (int j = 0; j < Lanes; ++j) {
        low = std::min(low, lo[j]);
        seen.highest = std::max(seen.highest, hi[j]);
        seen.sum += sums[j];
    }
    // No counter has been touched yet, so addEach can start over without counting twice. A sum of
    // finite values that overflows also lands there, which costs time but keeps the counts right.
    if (!std::isfinite(seen.sum) || !(seen.highest < top))
        return addEach(v, n);
    seen.count = n;
    count += n;
    addFinite(seen, low);
    return seen;
}

FrameCheck::Finite FrameCheck::addEach(double* v, qint64 n)
{
    count += n;
    Finite seen;
    double low = 0;
    for (qint64 i = 0; i < n; ++i) {
        const double x = v[i];
        if (std::isnan(x)) {
            ++nans;
        } else if (std::isinf(x)) {
            // Tested before top, which is itself infinity for float samples; an infinite value
            // there is counted as infinite, not saturated.
            ++infinities;
        } else if (x == top) {
            ++saturated;
            v[i] = std::numeric_limits<double>::quiet_NaN();
        } else {
            if (seen.count == 0 || x < low)
                low = x;
            if (seen.count == 0 || x > seen.highest)
                seen.highest = x;
            seen.sum += x;
            ++seen.count;
        }
    }
    addFinite(seen, low);
    return seen;
}

void FrameCheck::addFinite(const Finite& seen, double low)
{
    if (seen.count == 0)
        return;
    // lowest and highest start at 0, which is no measured value, so the first finite values
    // replace them. finite must therefore be raised last.
    lowest = finite == 0 ? low : std::min(lowest, low);
    highest = finite == 0 ? seen.highest : std::max(highest, seen.highest);
    finite += seen.count;
}

void FrameCheck::merge(const FrameCheck& other)
{
    count += other.count;
    nans += other.nans;
    infinities += other.infinities;
    saturated += other.saturated;
    // A part without finite values still holds 0 as its range and would pull lowest down to 0.
    if (other.finite > 0) {
        lowest = finite == 0 ? other.lowest : std::min(lowest, other.lowest);
        highest = finite == 0 ? other.highest : std::max(highest, other.highest);
        finite += other.finite;
    }
}

// Bad are frames of nothing but NaN and infinities, and frames whose pixels are all finite and
// equal. One differing, saturated or missing pixel among equal ones is enough to escape the second
// case.
bool FrameCheck::whollyBad() const
{
    // A frame saturated whole is said as saturated, not as a fault of the file.
    return count > 0 && (finite + saturated == 0 || (finite == count && lowest == highest));
}

QString FrameCheck::problem(int frame, const QString& energy) const
{
    const QString which = QStringLiteral("frame %1 (%2 eV): ").arg(frame).arg(energy);
    // A constant frame has only finite values, so returning here hides no NaN or infinity.
    if (finite > 0 && finite == count && lowest == highest) {
        return which + (lowest == 0 ? QCoreApplication::translate("FrameCheck", "every pixel is 0")
                                    : QCoreApplication::translate("FrameCheck",
                                                                  "every pixel is %1 (constant)")
                                          .arg(lowest));
    }
    QStringList parts;
    if (nans > 0)
        parts << QCoreApplication::translate("FrameCheck", "%1 NaN values").arg(nans);
    if (infinities > 0)
        parts << QCoreApplication::translate("FrameCheck", "%1 infinite values").arg(infinities);
    return parts.isEmpty() ? QString() : which + parts.join(QStringLiteral(", "));
}

QString FrameCheck::saturation(int frame, const QString& energy) const
{
    if (saturated == 0)
        return QString();
    return QCoreApplication::translate(
               "FrameCheck", "frame %1 (%2 eV): %3 saturated pixels (%4) without a result")
        .arg(frame)
        .arg(energy)
        .arg(saturated)
        .arg(top);
}

double FrameCheck::saturationValue(FrameSource::Sample sample)
{
    switch (sample) {
    case FrameSource::Sample::U8:
        return std::numeric_limits<std::uint8_t>::max();
    case FrameSource::Sample::I8:
        return std::numeric_limits<std::int8_t>::max();
    case FrameSource::Sample::U16:
        return std::numeric_limits<std::uint16_t>::max();
    case FrameSource::Sample::I16:
        return std::numeric_limits<std::int16_t>::max();
    case FrameSource::Sample::U32:
        return std::numeric_limits<std::uint32_t>::max();
    case FrameSource::Sample::I32:
        return std::numeric_limits<std::int32_t>::max();
    case FrameSource::Sample::U64:
        // A double can't hold 2^64 − 1 and rounds it to 2^64. FrameSource::convert rounds samples
        // the same way, so the comparison with top still matches.
        return double(std::numeric_limits<std::uint64_t>::max());
    case FrameSource::Sample::I64:
        return double(std::numeric_limits<std::int64_t>::max());
    case FrameSource::Sample::F32:
    case FrameSource::Sample::F64:
        break;
    }
    // With infinity as top, every finite highest value passes the test in add.
    return std::numeric_limits<double>::infinity();
}
