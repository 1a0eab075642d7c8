#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

class QTextStream;

// A rectangle of map cells (column x, row y of the result's pixel order), corners inclusive,
// in any order; clipped to the map.
struct PixelRegion
{
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    // The same cells with x0 <= x1 and y0 <= y1.
    PixelRegion ordered() const
    {
        return {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
    }
    // Ordered and clipped to a map of width × height cells into out; false when nothing of it
    // lies on the map.
    bool clippedTo(int width, int height, PixelRegion& out) const
    {
        const PixelRegion o = ordered();
        out = {std::max(o.x0, 0), std::max(o.y0, 0), std::min(o.x1, width - 1),
               std::min(o.y1, height - 1)};
        return out.x0 <= out.x1 && out.y0 <= out.y1;
    }
};

// The mean absorbance of a region at each used energy point and the fit over it.
struct RegionSpectrum
{
    static constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

    std::int64_t pixels = 0;      // cells counted: in the map and not masked
    std::vector<double> energies; // per used point, in row order
    std::vector<double> mean;     // mean absorbance over the counted cells
    // The method's fitted combination of the references (and background) at those points;
    // empty when the method has none.
    std::vector<double> fitted;
    // Over the counted cells whose value is finite (sample standard deviation, n - 1).
    double valenceMean = NaN, valenceSd = NaN, amountMean = NaN, amountSd = NaN;
};

// The header line "energy,mean absorbance,fitted", then one line per point; "nan" where there
// is no fitted value.
void writeRegionCsv(QTextStream& out, const RegionSpectrum& s);
