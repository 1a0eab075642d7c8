/*
 * Turns a result into what image and HDF5 writers need: map views, the choice of maps, a colour
 * range and descriptive settings. The views hold bare pointers, either into the result's own
 * arrays or into arrays this object fills and keeps, so both must outlive their use. The static
 * functions stand apart from the views: exported() filters a list through holds(), which asks
 * gives() with the method inferred from whether the result has values.
 */
#include "imaging/resultimages.h"

#include "align/mapalignment.h"
#include "calc/analysis.h"
#include "calc/analysisinput.h"
#include "calc/maprange.h"
#include "calc/neqfit.h"
#include "calc/resultmap.h"
#include "data/amute.h"

#include <algorithm>
#include <cmath>
#include <vector>

ResultImages::ResultImages(const ResultMap& result, const QList<int>& maps)
{
    // Room for the worst case, in which every map is derived, so that owned doesn't reallocate
    // while views point into its arrays.
    owned.reserve(size_t(maps.size()));
    const std::int64_t n = result.pixelCount();
    // Maps aligned before the fit cover a crop of the original maps: each image says which.
    QString aligned;
    AlignCrop crop;
    // Without a crop in the header lines, the description stays empty.
    if (MapAlignment::cropOf(result.headerLines, &crop))
        aligned = QStringLiteral("crop of the original maps: %1 x %2 pixels from column %3, "
                                 "row %4")
                      .arg(crop.width)
                      .arg(crop.height)
                      .arg(crop.x)
                      .arg(crop.y);
    for (int m : maps) {
        MapView v;
        v.name = ResultMap::mapName(m);
        v.description = aligned;
        v.width = result.width;
        v.height = result.height;
        const ResultMap::Values* stored = nullptr;
        // A result with values keeps its maps by index. One without them has just two such arrays,
        // the fraction for NeqAlpha and the amount for NeqTotal. The quality maps, numbered from
        // ValueCount on, are looked up the same way for both.
        if (result.hasValues() && m >= 0 && m < ResultMap::ValueCount)
            stored = &result.values[size_t(m)];
        else if (!result.hasValues() && m == NeqAlpha)
            stored = &result.fraction;
        else if (!result.hasValues() && m == NeqTotal)
            stored = &result.amount;
        else if (m >= ResultMap::ValueCount && m < ResultMap::MapCount)
            stored = &result.qualityValues(m);
        // An array shorter than the pixel count is not viewed, since a writer would read past its
        // end; value() then supplies the map pixel by pixel.
        if (stored != nullptr && std::int64_t(stored->size()) >= n) {
            v.values = stored->data();
        } else {
            std::vector<double> values(static_cast<size_t>(n));
            for (std::int64_t i = 0; i < n; ++i)
                values[size_t(i)] = result.value(i, m);
            owned.push_back(std::move(values));
            // Taken after the move, from the array's final owner.
            v.values = owned.back().data();
        }
        list.append(v);
    }
}

bool ResultImages::gives(bool fourPoints, int m)
{
    if (m < 0 || m >= ResultMap::MapCount)
        return false;
    // The four points method leaves out the indices below ValueCount that are not named here.
    return !fourPoints || m == NeqAlpha || m == NeqAlpha + 1 || m == NeqValence || m == NeqTotal ||
           m >= ResultMap::ValueCount;
}

bool ResultImages::holds(const ResultMap& result, int m)
{
    return result.pixelCount() > 0 && gives(!result.hasValues(), m);
}

QList<int> ResultImages::exported(const ResultMap& result, const QList<int>& recorded)
{
    QList<int> maps;
    for (int m : recorded) {
        // Duplicates are dropped as well: 5, 2, 5 gives 2, 5 when the result holds both.
        if (holds(result, m) && !maps.contains(m))
            maps.append(m);
    }
    std::sort(maps.begin(), maps.end());
    return maps;
}

ColorTable ResultImages::pictureColors(const ResultMap& result, int m)
{
    ColorTable colors(0);
    std::vector<double> finite;
    for (std::int64_t i = 0; i < result.pixelCount(); ++i) {
        const double v = result.value(i, m);
        // NaN has to go before nth_element, which needs values with a consistent order; infinities
        // would spoil the range.
        if (std::isfinite(v))
            finite.push_back(v);
    }
    // With nothing to rank, the table keeps the range it was constructed with.
    if (finite.empty())
        return colors;
    const size_t last = finite.size() - 1;
    // For 300 finite values last is 299, so low is rank 1 (1.495 rounded down) and high is rank
    // 298 (297.505 rounded up): one value is left out at each end. With two values both ranks are
    // the extremes.
    const auto low = finite.begin() + std::ptrdiff_t(std::floor(PictureTail * double(last)));
    const auto high =
        finite.begin() + std::ptrdiff_t(std::ceil((1 - PictureTail) * double(last)));
    // A full sort isn't needed for two ranks. Each call reorders the values, so the low one is
    // copied before the second call; the iterators mark positions and stay valid.
    std::nth_element(finite.begin(), low, finite.end());
    colors.zmin = *low;
    std::nth_element(finite.begin(), high, finite.end());
    colors.zmax = *high;
    return colors;
}

MapSetInfo ResultImages::describe(const AnalysisInput& in, const Edge& edge, const QString& program)
{
    MapSetInfo info;
    info.program = program;
    info.method = in.fourPoints ? QStringLiteral("four points") : QStringLiteral("non-equivalent");
    for (const PointInput& p : in.points) {
        // A point that is used but has no map loaded contributed no data, so its energy is not
        // listed.
        if (p.used && p.loaded && p.map != nullptr)
            info.energies.append(p.energy);
    }
    for (const ReferenceInput& r : in.refs) {
        // valid() is asked before the spectrum pointer is followed.
        if (r.used && r.valid())
            info.references.append({r.spectrum->filePath, r.valence});
    }
    const QString line = QStringLiteral("pre-edge line");
    const QString postLine = QStringLiteral("post-edge line");
    if (!in.fourPoints) {
        // The background form is recorded for the non-equivalent method alone.
        info.textSettings.append(
            {QStringLiteral("background"), in.background == NeqBackground::Victoreen
                                               ? QStringLiteral("victoreen")
                                               : QStringLiteral("linear")});
    }
    info.textSettings.append(
        {QStringLiteral("reference subtracted"), in.refSubtractPost ? postLine : line});
    info.textSettings.append(
        {QStringLiteral("target subtracted"), in.targetSubtractPost ? postLine : line});
    info.numberSettings.append({QStringLiteral("edge"), edge.energy});
    // This and the post-edge start are recorded as given, relative to the edge, not as absolute
    // energies.
    info.numberSettings.append({QStringLiteral("pre-edge end"), edge.preEnd});
    info.numberSettings.append({QStringLiteral("post-edge start"), edge.postStart});
    if (in.fourPoints) {
        // The V point is the last used point marked as one.
        const PointInput* v = nullptr;
        for (const PointInput& p : in.points) {
            if (p.used && p.vPoint)
                v = &p;
        }
        // With no used V point the setting is left out rather than written as zero.
        if (v != nullptr)
            info.numberSettings.append({QStringLiteral("V point"), v->energy});
    }
    return info;
}
