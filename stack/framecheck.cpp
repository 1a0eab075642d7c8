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

void FrameCheck::add(double* v, qint64 n)
{
    count += n;
    for (qint64 i = 0; i < n; ++i) {
        const double x = v[i];
        if (std::isnan(x)) {
            ++nans;
        } else if (std::isinf(x)) {
            ++infinities;
        } else if (x == top) {
            ++saturated;
            v[i] = std::numeric_limits<double>::quiet_NaN();
        } else {
            if (finite == 0 || x < lowest)
                lowest = x;
            if (finite == 0 || x > highest)
                highest = x;
            ++finite;
        }
    }
}

void FrameCheck::merge(const FrameCheck& other)
{
    count += other.count;
    nans += other.nans;
    infinities += other.infinities;
    saturated += other.saturated;
    if (other.finite > 0) {
        lowest = finite == 0 ? other.lowest : std::min(lowest, other.lowest);
        highest = finite == 0 ? other.highest : std::max(highest, other.highest);
        finite += other.finite;
    }
}

bool FrameCheck::whollyBad() const
{
    // A frame saturated whole is said as saturated, not as a fault of the file.
    return count > 0 && (finite + saturated == 0 || (finite == count && lowest == highest));
}

QString FrameCheck::problem(int frame, const QString& energy) const
{
    const QString which = QStringLiteral("frame %1 (%2 eV): ").arg(frame).arg(energy);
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
        return double(std::numeric_limits<std::uint64_t>::max());
    case FrameSource::Sample::I64:
        return double(std::numeric_limits<std::int64_t>::max());
    case FrameSource::Sample::F32:
    case FrameSource::Sample::F64:
        break;
    }
    return std::numeric_limits<double>::infinity();
}
