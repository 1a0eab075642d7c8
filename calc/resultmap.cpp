/*
 * Sizes, empties and reads the per-pixel arrays of a map calculation. resize() settles the
 * geometry and which arrays exist; resizeSpectro() has to come after it, because it takes the
 * pixel count from there and resize() frees the spectroscopy arrays. From then on an empty array
 * is the record that a quantity was not computed, and value() relies on this to choose between a
 * stored number, one derived from the four points fraction, and NaN.
 */
#include "calc/resultmap.h"

#include "calc/neqfit.h"

#include <limits>

static_assert(ResultMap::ValueCount == neqResultCount, "one map per value of the result list");

namespace {

// The order is that of the map indices: 13 result values, 4 quality maps, 9 spectroscopy maps. An
// entry left out would still compile and leave a null pointer at the end.
const char* const MapNames[ResultMap::AllMapCount] = {
    "alpha1",   "alpha2",        "alpha3", "alpha4", "dMut1",   "dMut2",      "dMut3",
    "dMut4",    "Mut0",          "C1",     "C2",     "Valence", "Total-dMut", "Residual",
    "R-factor", "Valence-sigma", "E50",
    "Edge-jump", "Edge-position", "White-line", "White-line-sigma",
    "alpha5", "alpha6", "alpha7", "alpha8", "LCF-constant",
};

} // namespace

QString ResultMap::mapName(int i)
{
    if (i < 0 || i >= AllMapCount)
        return QStringLiteral("UnKnown");
    return QString::fromLatin1(MapNames[i]);
}

void ResultMap::clear()
{
    headerLines.clear();
    width = 0;
    height = 0;
    resize(0, 0, false);
    mix = ValenceMix();
    unresolved = 0;
    masked = 0;
}

void ResultMap::resize(int w, int h, bool withValues, bool withCoordinates, unsigned qualityMaps,
                       bool withMask)
{
    // Widened before multiplying, since 50000 × 50000 no longer fits a 32-bit int. A width or
    // height of zero or less gives no pixels.
    const std::size_t n = w > 0 && h > 0 ? std::size_t(w) * std::size_t(h) : 0;
    width = w;
    height = h;
    pixels = std::int64_t(n);
    // The arrays a method does not fill are freed, so that nothing stale stays readable and a
    // four points map does not hold the memory of thirteen.
    auto fit = [n](Values& v, bool used) {
        // Growing keeps what the allocation already holds; swapping with a temporary gives the
        // memory back, which clear() on the vector would not.
        if (used)
            v.resize(n);
        else
            Values().swap(v);
    };
    fit(x, withCoordinates);
    fit(y, withCoordinates);
    fit(fraction, !withValues);
    fit(amount, !withValues);
    for (Values& v : values)
        fit(v, withValues);
    for (int q = 0; q < QualityCount; ++q)
        fit(quality[std::size_t(q)], (qualityMaps & qualityBit(ValueCount + q)) != 0);
    for (Values& v : spectro)
        fit(v, false);
    if (withMask)
        maskedCells.resize(n);
    else
        decltype(maskedCells)().swap(maskedCells);
    masked = 0;
}

void ResultMap::resizeSpectro(unsigned spectroMaps)
{
    for (int m = MapCount; m < AllMapCount; ++m) {
        Values& v = spectroValues(m);
        if ((spectroMaps & spectroBit(m)) != 0)
            v.resize(std::size_t(pixels));
        else
            Values().swap(v);
    }
}

double ResultMap::value(std::int64_t index, int m) const
{
    if (index < 0 || m < 0 || m >= AllMapCount)
        return 0;
    if (m >= MapCount) {
        const Values& v = spectroValues(m);
        if (v.empty())
            return index < pixels ? std::numeric_limits<double>::quiet_NaN() : 0;
        return index < std::int64_t(v.size()) ? v[std::size_t(index)] : 0;
    }
    if (m >= ValueCount) {
        const Values& q = qualityValues(m);
        if (q.empty())
            return index < pixels ? std::numeric_limits<double>::quiet_NaN() : 0;
        return index < std::int64_t(q.size()) ? q[std::size_t(index)] : 0;
    }
    // In this layout a map that was not asked for has an empty array, so it reads as 0 here.
    if (hasValues())
        return index < std::int64_t(values[m].size()) ? values[m][index] : 0;
    if (index >= std::int64_t(fraction.size()) || index >= std::int64_t(amount.size()))
        return 0;
    // The rest is derived from the one stored fraction: a = 0.3 gives alpha1 0.3, alpha2 0.7 and
    // the valence mix(0.3).
    const double a = fraction[index];
    switch (m) {
    case NeqAlpha:
        return a;
    case NeqAlpha + 1:
        return 1 - a;
    case NeqValence:
        return mix(a);
    case NeqTotal:
        return amount[index];
    default:
        return std::numeric_limits<double>::quiet_NaN();
    }
}

double ResultMap::fractionAt(std::int64_t index) const
{
    if (hasValues())
        return value(index, NeqAlpha);
    return index >= 0 && index < std::int64_t(fraction.size()) ? fraction[index] : 0;
}

double ResultMap::amountAt(std::int64_t index) const
{
    if (hasValues())
        return value(index, NeqTotal);
    return index >= 0 && index < std::int64_t(amount.size()) ? amount[index] : 0;
}

// Writes only elements at index, so threads may mask different pixels at once. The index is not
// checked, and the count in masked is left to the caller.
void ResultMap::maskPixel(std::int64_t index)
{
    const std::size_t i = std::size_t(index);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (Values* v : {&fraction, &amount})
        if (!v->empty())
            (*v)[i] = nan;
    for (Values& v : values)
        if (!v.empty())
            v[i] = nan;
    for (Values& v : quality)
        if (!v.empty())
            v[i] = nan;
    for (Values& v : spectro)
        if (!v.empty())
            v[i] = nan;
    maskedCells[i] = 1;
}
