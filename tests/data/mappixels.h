#pragma once

#include "data/a2ddata.h"

#include <QList>
#include <QString>

#include <cmath>
#include <cstring>
#include <limits>

// The pixels of a map as the tests look at them: coordinates and absorbance.
struct Pixel
{
    double x = 0.0;
    double y = 0.0;
    double mu = 0.0;
};

// The absorbance a map stores for intensities it and i0, written here on its own: ln(i0 / it),
// NaN when nothing is transmitted, it itself when i0 is 0 (the file holds absorbances).
inline double referenceAbsorbance(double it, double i0)
{
    if (i0 != 0.0)
        return it != 0.0 ? std::log(i0 / it) : std::numeric_limits<double>::quiet_NaN();
    return it;
}

inline Pixel pixel(double x, double y, double it, double i0)
{
    return {x, y, referenceAbsorbance(it, i0)};
}

inline QList<Pixel> pixelsOf(const A2DData& d)
{
    QList<Pixel> list;
    for (std::int64_t i = 0; i < d.pixelCount(); ++i)
        list.append({d.xAt(i), d.yAt(i), d.muT(i)});
    return list;
}

inline bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

inline bool samePixel(const Pixel& a, const Pixel& b)
{
    return sameBits(a.x, b.x) && sameBits(a.y, b.y) && sameBits(a.mu, b.mu);
}

inline QString describe(const Pixel& p)
{
    return QStringLiteral("(%1, %2, %3)")
        .arg(p.x, 0, 'g', 17)
        .arg(p.y, 0, 'g', 17)
        .arg(p.mu, 0, 'g', 17);
}

// Empty when the lists hold the same pixels bit for bit, else where they first differ.
inline QString comparePixels(const QList<Pixel>& got, const QList<Pixel>& expected)
{
    if (got.size() != expected.size())
        return QStringLiteral("%1 pixels, expected %2").arg(got.size()).arg(expected.size());
    for (qsizetype i = 0; i < got.size(); ++i) {
        if (!samePixel(got.at(i), expected.at(i)))
            return QStringLiteral("pixel %1: %2, expected %3")
                .arg(i)
                .arg(describe(got.at(i)), describe(expected.at(i)));
    }
    return QString();
}
