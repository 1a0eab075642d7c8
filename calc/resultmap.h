#pragma once

#include "calc/defaultinitallocator.h"
#include "calc/valencemix.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

// The result of a map calculation: per pixel its coordinates and result values, one
// contiguous array per quantity, pixel (c, r) at index c + r · width. Coordinates that are the
// column and row themselves are not stored: x and y are then empty.
//
// The non-equivalent method fills all 13 values of the result list (valid is then true); the
// four points method only the fraction a of the first reference and the thickness t/ts, whose
// valence follows from mix. After the result list come the quality maps, which say how far a
// pixel's fit can be trusted; a method fills those it can and leaves the others empty.
class ResultMap
{
public:
    // One value per pixel. New elements start undefined: the calculation writes every one.
    using Values = std::vector<double, DefaultInitAllocator<double>>;

    static constexpr int ValueCount = 13; // the result list, maps under "Map Select"
    static constexpr int QualityCount = 4;
    static constexpr int MapCount = ValueCount + QualityCount;
    // The maps of per-pixel spectroscopy after those: the normalised spectrum's edge jump and
    // positions (any method), the fractions of references 5 … 8 and the constant (LCF map).
    static constexpr int SpectroCount = 9;
    static constexpr int AllMapCount = MapCount + SpectroCount;

    // The quality maps by their index among all maps.
    enum QualityMap {
        ResidualMap = 13,     // root mean square of the fit residuals
        RFactorMap = 14,      // sum of squared residuals over the sum of squared absorbances
        ValenceSigmaMap = 15, // standard error of the valence
        E50Map = 16,          // energy where the scaled absorbance first rises through one half
    };

    enum SpectroMap {
        EdgeJumpMap = 17,      // post(E0) − pre(E0) of the pixel's spectrum
        EdgePositionMap = 18,  // energy of the largest slope of the normalised spectrum
        WhiteLineMap = 19,     // energy of its highest point within the white-line range
        WhiteLineSigmaMap = 20,
        Alpha5Map = 21,        // fractions of references 5 … 8: 21 … 24
        LcfConstantMap = 25,   // the constant of the fit
    };

    // The bit of quality map m (ResidualMap … E50Map) in the set resize() takes.
    static constexpr unsigned qualityBit(int m) { return 1u << unsigned(m - ValueCount); }

    // The name of map i ("alpha1" … "Total-dMut", then "Residual", "R-factor", "Valence-sigma",
    // "E50"), "UnKnown" beyond.
    static QString mapName(int i);

    // The bit of map m (EdgeJumpMap … LcfConstantMap) in the set resizeSpectro() takes.
    static constexpr unsigned spectroBit(int m) { return 1u << unsigned(m - MapCount); }

    // Empties everything but valid, which tells the layout of the last complete result.
    void clear();
    // Makes room for w × h pixels with room for all values (withValues) or for a and the
    // thickness only, and coordinates when withCoordinates; the values start undefined. Reuses
    // the arrays of an earlier result. qualityMaps: the quality maps to make room for (bits of
    // qualityBit()); withMask: room for the cells the mask leaves out.
    void resize(int w, int h, bool withValues, bool withCoordinates = false,
                unsigned qualityMaps = 0, bool withMask = false);

    // Room for the spectroscopy maps of spectroMaps (bits of spectroBit()) after resize(),
    // which drops them.
    void resizeSpectro(unsigned spectroMaps);

    std::int64_t pixelCount() const { return pixels; }
    // Coordinates of pixel index (which must be a pixel).
    double xAt(std::int64_t index) const
    {
        return x.empty() ? double(index % width) : x[std::size_t(index)];
    }
    double yAt(std::int64_t index) const
    {
        return y.empty() ? double(index / width) : y[std::size_t(index)];
    }
    // The non-equivalent method's layout, whose values may hold only the maps asked for.
    bool hasValues() const
    {
        return std::any_of(values.begin(), values.end(),
                           [](const Values& v) { return !v.empty(); });
    }
    // Value m (below MapCount) at pixel index; 0 beyond the pixels. A four points result
    // gives the fractions of both references, the valence and the thickness (as Total-dMut),
    // and NaN for the values that method has none of; a quality map the method leaves empty
    // gives NaN.
    double value(std::int64_t index, int m) const;
    // The values of quality map m (ResidualMap … E50Map); empty when the method gives none.
    Values& qualityValues(int m) { return quality[std::size_t(m - ValueCount)]; }
    const Values& qualityValues(int m) const { return quality[std::size_t(m - ValueCount)]; }
    // The values of map m (EdgeJumpMap … LcfConstantMap); empty when not computed.
    Values& spectroValues(int m) { return spectro[std::size_t(m - MapCount)]; }
    const Values& spectroValues(int m) const { return spectro[std::size_t(m - MapCount)]; }
    // Leaves pixel index out: NaN in every map it holds, marked as masked. The result must
    // have room for the mask.
    void maskPixel(std::int64_t index);
    // Whether the mask left pixel index out (every map NaN there).
    bool isMasked(std::int64_t index) const
    {
        return index >= 0 && index < std::int64_t(maskedCells.size()) &&
               maskedCells[std::size_t(index)] != 0;
    }
    // The fraction of the first reference and the amount: the four points method's a and t/ts,
    // or the non-equivalent method's alpha1 and Total-dMut.
    double fractionAt(std::int64_t index) const;
    double amountAt(std::int64_t index) const;

    bool valid = false;
    QStringList headerLines; // of the map the result takes its geometry from
    int width = 0;
    int height = 0;
    std::int64_t pixels = 0; // pixels holding a result
    Values x;                // coordinates as read from the geometry's map, or empty
    Values y;
    Values fraction; // four points method only
    Values amount;   // four points method only
    std::array<Values, ValueCount> values;
    std::array<Values, QualityCount> quality; // map m at entry m - ValueCount, or empty
 std::array<Values, SpectroCount> spectro; // map m at entry m - MapCount, or empty
    ValenceMix mix;                           // the four points method's valence of a
    std::int64_t unresolved = 0; // pixels not masked whose valence (or a) is not finite
    std::int64_t masked = 0;     // pixels the mask turned to NaN
    // 1 where the mask left the pixel out; empty when no mask was on.
    std::vector<std::uint8_t, DefaultInitAllocator<std::uint8_t>> maskedCells;
};
