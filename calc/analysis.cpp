#include "calc/analysis.h"

#include "calc/fourpoints.h"
#include "calc/histogramcounts.h"
#include "calc/lcffit.h"
#include "calc/neqsolver.h"
#include "calc/referencecoverage.h"
#include "calc/resultmap.h"
#include "calc/spectroanalysis.h"
#include "calc/workpool.h"
#include "data/a2ddata.h"
#include "data/amute.h"
#include "data/tddata0.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <numeric>
#include <optional>
#include <utility>

bool ReferenceInput::valid() const
{
    return spectrum != nullptr && spectrum->valid;
}

namespace {

// The map of a point; an empty one for a point without.
const A2DData& mapOf(const PointInput& p)
{
    static const A2DData none;
    return p.map != nullptr ? *p.map : none;
}

// The pixel absorbance of one energy point: -1 outside its own map.
class PixelSource
{
public:
    explicit PixelSource(const PointInput& p)
        : mu(mapOf(p).mu.data())
        , count(mapOf(p).pixelCount())
        , width(mapOf(p).width)
    {
    }

    double at(int x, int y) const { return atIndex(x + qint64(y) * width); }
    // At pixel index i of its own map, which a map of the same width shares.
    double atIndex(qint64 i) const { return i < 0 || i >= count ? -1.0 : mu[i]; }

    const double* data() const { return mu; }
    qint64 size() const { return count; }

private:
    const double* mu;
    qint64 count;
    qint64 width;
};

// The absorbances of several points at one pixel index, from maps as wide as the result
// (mapsFit has made sure of that), with their smallest and largest value; without a bounds
// check per map where every map holds the pixel.
class PointReader
{
public:
    explicit PointReader(const std::vector<PixelSource>& sources)
        : sources(sources)
    {
        for (const PixelSource& s : sources) {
            maps.push_back(s.data());
            covered = std::min(covered, s.size());
        }
    }

    // Writes the value of each source at pixel index i to out, and the extremes (NaN left out)
    // to lo and hi.
    void read(qint64 i, double* out, double& lo, double& hi) const
    {
        const std::size_t n = maps.size();
        lo = std::numeric_limits<double>::infinity();
        hi = -lo;
        for (std::size_t j = 0; j < n; ++j) {
            const double v = i < covered ? maps[j][i] : sources[j].atIndex(i);
            out[j] = v;
            lo = v < lo ? v : lo;
            hi = v > hi ? v : hi;
        }
    }

private:
    const std::vector<PixelSource>& sources;
    std::vector<const double*> maps;
    qint64 covered = std::numeric_limits<qint64>::max();
};

const double NaN = std::numeric_limits<double>::quiet_NaN();

// Whether the mask leaves a pixel out: thresholds that are NaN compare false, so they are off,
// and so does a pixel whose amount or R-factor is NaN.
class PixelMask
{
public:
    explicit PixelMask(const MaskInput& m)
        : on(m.enabled)
        , amountBelow(m.amountBelow)
        , rfactorAbove(m.rfactorAbove)
    {
    }

    bool leavesOut(double amount, double rfactor) const
    {
        return on && (amount < amountBelow || rfactor > rfactorAbove);
    }

    const bool on;

private:
    const double amountBelow;
    const double rfactorAbove;
};

// The model-free edge position of a pixel: walking its points in ascending energy, the energy
// where its absorbance first rises through the middle between its lowest and highest value,
// interpolated linearly between the two points around it. NaN when it never does.
class HalfRise
{
public:
    // energies: one per value a pixel gives, in the order it gives them.
    explicit HalfRise(const std::vector<double>& energies)
        : order(energies.size())
    {
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return energies[a] < energies[b]; });
        for (int i : order)
            sorted.push_back(energies[i]);
    }

    // t: the pixel's values at the energies given, in their order, with their smallest and
    // largest value (PointReader::read).
    double operator()(const double* t, double lo, double hi) const
    {
        if (!(hi > lo) || !std::isfinite(hi - lo))
            return NaN;
        const double half = lo + 0.5 * (hi - lo);
        const int* at = order.data();
        double before = t[at[0]];
        const std::size_t n = order.size();
        for (std::size_t k = 1; k < n; ++k) {
            const double v = t[at[k]];
            if (before < half && v >= half)
                return sorted[k - 1] + (half - before) / (v - before) * (sorted[k] - sorted[k - 1]);
            before = v;
        }
        return NaN;
    }

private:
    std::vector<int> order;     // positions of the values in ascending energy
    std::vector<double> sorted; // the energies in that order
};

// Pixels of a w × h result; none for a size that is not positive.
qint64 pixelCount(int w, int h)
{
    return w > 0 && h > 0 ? qint64(w) * h : 0;
}

QString fixed3(double v)
{
    return QString::asprintf("% 6.3f", v);
}

// The bytes of every number and map a map calculation reads, in a fixed order: two
// calculations with the same key compute the same map.
class KeyWriter
{
public:
    explicit KeyWriter(QByteArray& key)
        : key(key)
    {
    }

    template <typename T> KeyWriter& operator<<(const T& v)
    {
        static_assert(std::is_trivially_copyable_v<T>, "plain values only");
        key.append(reinterpret_cast<const char*>(&v), sizeof v);
        return *this;
    }
    KeyWriter& operator<<(const std::vector<double>& list)
    {
        *this << list.size();
        key.append(reinterpret_cast<const char*>(list.data()),
                   qsizetype(list.size() * sizeof(double)));
        return *this;
    }
    // A map by its identity and the version of its contents.
    KeyWriter& operator<<(const A2DData* map)
    {
        return *this << static_cast<const void*>(map) << (map ? map->revision() : 0);
    }
    KeyWriter& operator<<(const HistogramRange& h)
    {
        return *this << h.firstCentre << h.lastCentre << h.bins << h.automatic;
    }
    KeyWriter& operator<<(const ValenceMix& mix) { return *this << mix.enough << mix.vX << mix.vY; }
    // The thresholds only count while the mask is on.
    KeyWriter& operator<<(const MaskInput& m)
    {
        *this << m.enabled;
        return m.enabled ? *this << m.amountBelow << m.rfactorAbove : *this;
    }

private:
    QByteArray& key;
};

// Several checked "VPointCB" boxes can leave a form fewer ordinary points than it needs.
QString tooFewOrdinaryPoints(qsizetype have, int needed)
{
    return Analysis::tr("Number of selected data sets other than V Points %1 is less than %2.")
        .arg(have)
        .arg(needed);
}

void prepare(HistogramCounts* h, const HistogramRange& range)
{
    if (h != nullptr)
        h->prepare(range.firstCentre, range.lastCentre, range.bins, range.automatic);
}

enum MapMethod { ThreePsMethod, FourPsLSMethod, NeqMethod };

// Beyond this variance inflation of a reference's amount (its basis vector almost within the
// span of the others: R² > 0.9999) the amount's standard error is over 100 times that of an
// amount the fit could tell apart cleanly, and a noise of 0.1 % of the edge jump already moves
// it by 10 % or more. The energy points of real measurements give 20 to 600; five points
// within 10 eV of the edge with a Victoreen background give some 30000.
constexpr double MaxAmountInflation = 1e4;

// Pixels whose value is not a number or infinite.
qint64 unresolved(const ResultMap::Values& values)
{
    return std::count_if(values.begin(), values.end(), [](double v) { return !std::isfinite(v); });
}

// Runs rows(first, end, histograms) over blocks of the rows 0 … height − 1 on the work pool.
// Each block counts into histograms of its own, copies of the prepared ones (null entries stay
// null), which are added to the shared ones afterwards: the counts are those of one loop.
template <typename Rows>
void forRowBlocks(int height, int threads, const std::vector<HistogramCounts*>& shared, Rows rows)
{
    const int n = WorkPool::threadCount(threads);
    // Enough blocks to even out the threads' pace, few enough that copies of histograms of many
    // bins stay small.
    qint64 bins = 0;
    for (const HistogramCounts* h : shared)
        bins += h != nullptr ? h->bins : 0;
    int blocks = n == 1 ? 1 : std::min(height, bins * 4 * n > 4000000 ? n : 4 * n);
    blocks = std::max(blocks, 1);
    std::vector<std::vector<HistogramCounts>> local(static_cast<std::size_t>(blocks));
    WorkPool::run(blocks, threads, [&](int b) {
        std::vector<HistogramCounts>& mine = local[static_cast<std::size_t>(b)];
        mine.reserve(shared.size());
        std::vector<HistogramCounts*> counts;
        for (const HistogramCounts* h : shared) {
            mine.push_back(h != nullptr ? *h : HistogramCounts());
            counts.push_back(h != nullptr ? &mine.back() : nullptr);
        }
        rows(int(qint64(height) * b / blocks), int(qint64(height) * (b + 1) / blocks), counts);
    });
    for (const std::vector<HistogramCounts>& mine : local) {
        for (std::size_t k = 0; k < shared.size(); ++k) {
            if (shared[k] != nullptr)
                shared[k]->merge(mine[k]);
        }
    }
}

// The sums of squares of the least-squares form's residuals and of the signal over the
// ordinary points (sums: x + y at each).
struct FourPsFit
{
    double squares = 0.0;
    double signal = 0.0;
};

FourPsFit fourPsFit(const FourPsLSResult& r, const std::vector<double>& t,
                    const std::vector<double>& sums, const std::vector<double>& e)
{
    double squares = 0.0;
    double signal = 0.0;
    const std::size_t n = t.size();
    for (std::size_t j = 0; j < n; ++j) {
        const double d = t[j] - fourPsLSFitted(r, sums[j], e[j]);
        squares += d * d;
        signal += t[j] * t[j];
    }
    return {squares, signal};
}

// What the four points forms give for a pixel; the fit's quality is NaN where a form has none.
struct FourPsPixel
{
    double a = 0.0;
    double thickness = 0.0;
    double residual = NaN;
    double rfactor = NaN;
};

// The pixel loop of both four points maps: solve(t, tV) gives the FourPsPixel of a pixel from
// the absorbances t of its ordinary points (a buffer of its own for each block of rows) and tV
// of its V point, which reader gives in that order. The result goes into the map, and into the
// two histograms unless the mask leaves the pixel out.
template <typename Solve>
void fillFourPsMap(ResultMap& result, const MapHistograms& hists, const ValenceMix& mix,
                   std::size_t points, const PointReader& reader, const HalfRise& half,
                   const PixelMask& mask, int threads, Solve solve)
{
    const int w = result.width;
    double* residuals = result.qualityValues(ResultMap::ResidualMap).data();
    double* rfactors = result.qualityValues(ResultMap::RFactorMap).data();
    double* e50 = result.qualityValues(ResultMap::E50Map).data();
    std::atomic<std::int64_t> masked{0};
    forRowBlocks(result.height, threads, {hists.valence, hists.thickness},
                 [&](int first, int end, const std::vector<HistogramCounts*>& counts) {
                     std::vector<double> t(points);
                     std::vector<double> all(points + 1);
                     std::int64_t maskedHere = 0;
                     for (int py = first; py < end; ++py) {
                         qint64 i = qint64(py) * w;
                         for (int px = 0; px < w; ++px, ++i) {
                             double lo = 0.0;
                             double hi = 0.0;
                             reader.read(i, all.data(), lo, hi);
                             std::copy(all.begin(), all.begin() + std::ptrdiff_t(points),
                                       t.begin());
                             const FourPsPixel p = solve(t, all[points]);
                             if (mask.leavesOut(p.thickness, p.rfactor)) {
                                 result.maskPixel(i);
                                 ++maskedHere;
                                 continue;
                             }
                             if (mask.on)
                                 result.maskedCells[std::size_t(i)] = 0;
                             result.fraction[i] = p.a;
                             result.amount[i] = p.thickness;
                             if (residuals != nullptr) {
                                 residuals[i] = p.residual;
                                 rfactors[i] = p.rfactor;
                             }
                             e50[i] = half(all.data(), lo, hi);
                             counts[0]->add(mix(p.a));
                             counts[1]->add(p.thickness);
                         }
                     }
                     masked += maskedHere;
                 });
    result.mix = mix;
    result.valid = false;
    result.masked = masked;
    result.unresolved = unresolved(result.fraction) - result.masked;
}

} // namespace

Analysis::Analysis(const AnalysisInput& input)
    : in(input)
{
}

// ---- The used references and the energy points ----

QList<int> Analysis::usedRows() const
{
    QList<int> rows;
    for (int r = 0; r < int(in.refs.size()); ++r) {
        if (in.refs[r].used)
            rows.append(r);
    }
    return rows;
}

int Analysis::validUsedRefCount() const
{
    int count = 0;
    for (const ReferenceInput& r : in.refs) {
        if (r.used && r.valid())
            ++count;
    }
    return count;
}

double Analysis::usedValence(int n) const
{
    const QList<int> rows = usedRows();
    return n >= 0 && n < rows.size() ? in.refs[rows.at(n)].valence : 0.0;
}

double Analysis::valenceRange(double& min, double& max) const
{
    min = 10;
    max = 0;
    for (const ReferenceInput& r : in.refs) {
        if (!r.used)
            continue;
        if (r.valence < min)
            min = r.valence;
        if (r.valence > max)
            max = r.valence;
    }
    return max - min;
}

double Analysis::totalEdgeJump() const
{
    const int k = validUsedRefCount();
    double sum = 0.0;
    int taken = 0;
    for (int r = 0; r < int(in.refs.size()) && taken < k; ++r) {
        const ReferenceInput& ref = in.refs[r];
        if (!ref.used)
            continue;
        sum += ref.spectrum != nullptr ? ref.spectrum->edgeJump() : 0.0;
        ++taken;
    }
    return sum;
}

Analysis::PointRoles Analysis::pointRoles(bool loadedOnly) const
{
    PointRoles roles;
    for (int i = 0; i < int(in.points.size()); ++i) {
        const PointInput& p = in.points[i];
        if (!p.used || (loadedOnly && !p.loaded))
            continue;
        ++roles.selected;
        if (p.vPoint)
            roles.vRow = i;
        else
            roles.ordinary.append(i);
    }
    return roles;
}

// ---- Target and map ----

TargetOutcome Analysis::calcTarget() const
{
    TargetOutcome out;
    const PointRoles roles = pointRoles(false);
    const int n = roles.selected;
    // Only the four points method has a V point.
    if (in.fourPoints && roles.vRow < 0) {
        out.messages << tr("V Point is not selected.");
        return out;
    }
    const QList<int> refs = usedRows();
    const int c = validUsedRefCount();
    if (c < 2) {
        out.messages << tr("Number of valid Ref Files is %1, which is less than 2.").arg(c);
        if (refs.size() < 2)
            return out;
    }
    if (!in.refs[refs.at(0)].valid()) {
        out.messages << tr("The 1st Ref File is not valid.");
        return out;
    }
    if (!in.refs[refs.at(1)].valid()) {
        out.messages << tr("The 2nd Ref File is not valid.");
        return out;
    }
    if (in.target == nullptr || !in.target->valid) {
        out.messages << tr("Target File1 is not valid.");
        return out;
    }
    if (!edgeJumpsPositive(out.messages))
        return out;
    // The references' own gaps are the map's to say.
    const QString gap = ReferenceCoverage::targetGap(in, in.allowExtrapolation);
    if (!gap.isEmpty())
        out.messages << gap;
    if ((!gap.isEmpty() || !ReferenceCoverage::gaps(in, false).isEmpty()) &&
        !in.allowExtrapolation)
        return out;
    if (in.fourPoints) {
        if (n == 3)
            threePsTarget(out);
        else if (n >= 4)
            fourPsLSTarget(out);
        else
            out.messages << tr("Number of selected data sets %1 is not %2.").arg(n).arg(4);
    }
    if (in.nonEquivalent) {
        // As many points as the fit has unknowns, as for the map.
        const int needed = neqUnknownCount(in.background, c);
        if (n >= needed)
            neqTarget(in.background, out);
        else
            out.messages
                << tr("Number of selected data sets %1 is less than %2.").arg(n).arg(needed);
    }
    return out;
}

MapOutcome Analysis::calcMap(ResultMap& result, const MapHistograms& histograms,
                             QByteArray& key) const
{
    MapOutcome out;
    const PointRoles roles = pointRoles(true);
    const int n = roles.selected;
    if (in.fourPoints && roles.vRow < 0) {
        out.messages << tr("V Point is not selected");
        return out;
    }
    const int c = validUsedRefCount();
    if (c < 2)
        out.messages << tr("Number of valid Ref Files is %1, which is less than 2.").arg(c);
    const QList<int> refs = usedRows();
    for (int r : refs) {
        if (!in.refs[r].valid()) {
            out.messages << tr("Ref File %1 is not valid.").arg(r + 1);
            return out;
        }
    }
    if (!edgeJumpsPositive(out.messages) ||
        !mapsFit(in.fourPoints ? roles.vRow : firstUsedPoint(), out.messages))
        return out;
    const QStringList gaps = ReferenceCoverage::gaps(in, in.allowExtrapolation);
    out.messages << gaps;
    if (!gaps.isEmpty() && !in.allowExtrapolation)
        return out;
    if (in.nonEquivalent) {
        const int needed = neqUnknownCount(in.background, c);
        if (n >= needed)
            neqMap(in.background, result, histograms, key, out);
        else
            out.messages
                << tr("Number of selected data sets %1 is less than %2.").arg(n).arg(needed);
    }
    if (in.fourPoints) {
        if (refs.size() < 2)
            return out;
        if (n == 3)
            threePsMap(result, histograms, key, out);
        else if (n >= 4)
            fourPsLSMap(result, histograms, key, out);
        else
            out.messages << tr("Number of selected data sets %1 is not %2.").arg(n).arg(4);
    }
    const SpectroAnalysis spectro(*this);
    if (in.spectro.lcfMap)
        spectro.lcfMap(result, histograms, key, out);
    else if (in.spectro.referenceFree && out.status != MapOutcome::Refused)
        spectro.referenceFreeMaps(result);
    // A result emptied by a failed allocation holds no map that could be used again.
    if (result.pixelCount() == 0)
        key.clear();
    if (out.status != MapOutcome::Refused)
        out.messages << pixelCountMessages(result, in.mask.enabled);
    return out;
}

QStringList Analysis::pixelCountMessages(const ResultMap& result, bool mask)
{
    QStringList messages;
    if (result.unresolved > 0)
        messages << tr("%1 pixels without a result").arg(result.unresolved);
    if (mask)
        messages << tr("%1 pixels masked").arg(result.masked);
    return messages;
}

bool Analysis::edgeJumpsPositive(QStringList& messages) const
{
    bool positive = true;
    for (int r : usedRows()) {
        const ReferenceInput& ref = in.refs[r];
        if (!ref.valid())
            continue;
        const AMutE& spectrum = *ref.spectrum;
        const double jump = spectrum.edgeJump();
        // No number: a curve had no points to be fitted to.
        qsizetype below = 0;
        qsizetype above = 0;
        for (const MuPoint& p : spectrum.points) {
            below += p.energy - spectrum.energyShift < spectrum.preEdgeEnd ? 1 : 0;
            above += p.energy - spectrum.energyShift > spectrum.postEdgeStart ? 1 : 0;
        }
        if (std::isnan(jump) && (above == 0 || below == 0)) {
            messages << (above == 0 ? tr("Ref %1: no edge jump: no points above the post-edge "
                                         "start %2 eV (edge + post start)")
                                    : tr("Ref %1: no edge jump: no points below the pre-edge "
                                         "end %2 eV (edge + pre end)"))
                            .arg(r + 1)
                            .arg(above == 0 ? spectrum.postEdgeStart : spectrum.preEdgeEnd, 0,
                                 'g', 6);
            positive = false;
        } else if (!(jump > 0)) {
            messages << tr("Ref %1: edge jump %2 at edge %3 eV; check Edge[eV]")
                            .arg(r + 1)
                            .arg(jump, 0, 'g', 3)
                            .arg(ref.spectrum->edgeEnergy, 0, 'g', 6);
            positive = false;
        }
    }
    return positive;
}

int Analysis::firstUsedPoint() const
{
    for (int i = 0; i < int(in.points.size()); ++i) {
        if (in.points[i].used)
            return i;
    }
    return -1;
}

bool Analysis::mapsFit(int geometryRow, QStringList& messages) const
{
    QStringList missing;
    for (int i = 0; i < int(in.points.size()); ++i) {
        const PointInput& p = in.points[i];
        if (p.used && (!p.loaded || p.map == nullptr))
            missing << QString::number(i + 1);
    }
    if (missing.size() == 1) {
        messages << tr("Point %1 is used but has no map.").arg(missing.first());
        return false;
    }
    if (missing.size() > 1) {
        messages
            << tr("Points %1 are used but have no map.").arg(missing.join(QStringLiteral(", ")));
        return false;
    }
    if (geometryRow < 0)
        return true;
    // A pixel beyond a smaller map has no absorbance there.
    const A2DData& g = *in.points[geometryRow].map;
    for (int i = 0; i < int(in.points.size()); ++i) {
        const PointInput& p = in.points[i];
        if (!p.used || (p.map->width == g.width && p.map->height == g.height))
            continue;
        messages << tr("Map of point %1 is %2 x %3, point %4 is %5 x %6.")
                        .arg(i + 1)
                        .arg(p.map->width)
                        .arg(p.map->height)
                        .arg(geometryRow + 1)
                        .arg(g.width)
                        .arg(g.height);
        return false;
    }
    return true;
}

bool Analysis::takeMapGeometry(const A2DData& source, bool withValues, unsigned qualityMaps,
                               ResultMap& result, QStringList& messages) const
{
    if (pixelCount(source.width, source.height) > TDData0::MaxPixels) {
        messages << tr("Map size %1 x %2 is too large.").arg(source.width).arg(source.height);
        return false;
    }
    // The arrays of the last map are kept, so that a map of the same size fills them in place
    // instead of allocating them again.
    try {
        result.resize(source.width, source.height, withValues, !source.x.empty(), qualityMaps,
                      in.mask.enabled);
    } catch (const std::bad_alloc&) {
        // Whatever part was allocated goes again; the result is then that of no map.
        result.clear();
        messages << tr("not enough memory for %1 x %2").arg(source.width).arg(source.height);
        return false;
    }
    result.headerLines = source.headerLines;
    // Pixels beyond a shorter source have the coordinates 0, 0.
    for (std::size_t i = 0; i < result.x.size(); ++i) {
        const bool known = qint64(i) < source.pixelCount();
        result.x[i] = known ? source.xAt(qint64(i)) : 0.0;
        result.y[i] = known ? source.yAt(qint64(i)) : 0.0;
    }
    return true;
}

QByteArray Analysis::mapKey(int method) const
{
    QByteArray key;
    KeyWriter(key) << method << in.valenceHistogram << in.thicknessHistogram << in.mask;
    return key;
}

// ---- Four points method ----

double Analysis::valenceFromA(double a) const
{
    return valenceMix()(a);
}

ValenceMix Analysis::valenceMix() const
{
    ValenceMix mix;
    mix.enough = validUsedRefCount() >= 2;
    mix.vX = usedValence(0);
    mix.vY = usedValence(1);
    return mix;
}

double Analysis::edgeJumpRatio() const
{
    const QList<int> refs = usedRows();
    // The four points forms never run without two used rows.
    if (refs.size() < 2)
        return std::numeric_limits<double>::quiet_NaN();
    return in.refs[refs.at(0)].spectrum->edgeJump() / in.refs[refs.at(1)].spectrum->edgeJump();
}

Analysis::FourPsInputs Analysis::collectFourPsInputs() const
{
    FourPsInputs fp;
    const QList<int> refs = usedRows();
    if (refs.size() < 2)
        return fp;
    const int rx = refs.at(0);
    const int ry = refs.at(1);
    for (int i = 0; i < int(in.points.size()); ++i) {
        const PointInput& p = in.points[i];
        if (!p.used)
            continue;
        if (p.vPoint) {
            fp.eV = p.energy;
            fp.xV = p.refMu[rx];
            fp.yV = p.refMu[ry];
            fp.vRow = i;
        } else {
            fp.x.push_back(p.refMu[rx]);
            fp.y.push_back(p.refMu[ry]);
            fp.e.push_back(p.energy);
            fp.rows.append(i);
        }
    }
    fp.m = edgeJumpRatio();
    return fp;
}

void Analysis::threePsTarget(TargetOutcome& out) const
{
    const PointRoles roles = pointRoles(false);
    if (roles.ordinary.size() < threePsMinPoints) {
        out.messages << tooFewOrdinaryPoints(roles.ordinary.size(), threePsMinPoints);
        return;
    }
    const QList<int> refs = usedRows();
    std::vector<double> t, x, y;
    for (int k = 0; k < threePsMinPoints; ++k) {
        const PointInput& p = in.points[roles.ordinary.at(k)];
        x.push_back(p.refMu[refs.at(0)]);
        y.push_back(p.refMu[refs.at(1)]);
        t.push_back(p.targetMu);
    }
    const PointInput& v = in.points[roles.vRow];
    const std::optional<ThreePsResult> r =
        threePs(v.targetMu, v.refMu[refs.at(0)], v.refMu[refs.at(1)], t, x, y);
    if (!r)
        return;
    const double valence = valenceFromA(r->a);
    out.line = tr("3ps: a = %1, Valence = %2").arg(r->a, 0, 'g', -1).arg(valence, 0, 'g', -1);
    out.messages << out.line;
    out.computed = true;
    out.a = r->a;
    out.valence = valence;
}

void Analysis::fourPsLSTarget(TargetOutcome& out) const
{
    const FourPsInputs fp = collectFourPsInputs();
    if (fp.rows.size() < fourPsLSMinPoints) {
        out.messages << tooFewOrdinaryPoints(fp.rows.size(), fourPsLSMinPoints);
        return;
    }
    std::vector<double> t;
    for (int row : fp.rows)
        t.push_back(in.points[row].targetMu);
    const double tV = in.points[fp.vRow].targetMu;

    const std::optional<FourPsLSResult> r =
        solveFourPsLS(tV, fp.xV, fp.yV, fp.eV, t, fp.x, fp.y, fp.e, fp.m);
    if (!r)
        return;
    const double valence = valenceFromA(r->a);
    out.line = tr("4ps2: a = %1, Valence = %2, t/ts = %3")
                   .arg(r->a, 0, 'g', -1)
                   .arg(valence, 0, 'g', -1)
                   .arg(r->thickness, 0, 'g', -1);
    out.messages << out.line;
    out.computed = true;
    out.a = r->a;
    out.valence = valence;
}

void Analysis::threePsMap(ResultMap& result, const MapHistograms& hists, QByteArray& key,
                          MapOutcome& out) const
{
    const PointRoles roles = pointRoles(false);
    const QList<int> refs = usedRows();
    // calcMap has made sure of the V point and the two used references.
    if (roles.vRow < 0 || refs.size() < 2)
        return;
    if (roles.ordinary.size() < threePsMinPoints) {
        out.messages << tooFewOrdinaryPoints(roles.ordinary.size(), threePsMinPoints);
        return;
    }
    const PointInput& v = in.points[roles.vRow];
    const A2DData& vMap = mapOf(v);
    std::vector<double> x, y;
    std::vector<PixelSource> sources;
    QByteArray k = mapKey(ThreePsMethod);
    KeyWriter kw(k);
    for (int j = 0; j < threePsMinPoints; ++j) {
        const PointInput& p = in.points[roles.ordinary.at(j)];
        x.push_back(p.refMu[refs.at(0)]);
        y.push_back(p.refMu[refs.at(1)]);
        sources.emplace_back(p);
        kw << p.map;
    }
    const double xV = v.refMu[refs.at(0)];
    const double yV = v.refMu[refs.at(1)];
    const ValenceMix mix = valenceMix();
    kw << x << y << xV << yV << v.map << mix;
    if (k == key) {
        out.status = MapOutcome::Reused;
        return;
    }
    // Three points leave nothing to judge a fit by: of the quality maps only E50.
    if (!takeMapGeometry(vMap, false, ResultMap::qualityBit(ResultMap::E50Map), result,
                         out.messages))
        return;
    prepare(hists.valence, in.valenceHistogram);
    prepare(hists.thickness, in.thicknessHistogram);

    std::vector<double> energies;
    for (int j = 0; j < threePsMinPoints; ++j)
        energies.push_back(in.points[roles.ordinary.at(j)].energy);
    energies.push_back(v.energy);
    const HalfRise half(energies);
    sources.emplace_back(v);
    const PointReader reader(sources);
    fillFourPsMap(result, hists, mix, threePsMinPoints, reader, half, PixelMask(in.mask),
                  in.threads, [&](const std::vector<double>& t, double tV) {
                      const ThreePsResult r = *threePs(tV, xV, yV, t, x, y);
                      FourPsPixel p;
                      p.a = r.a;
                      p.thickness = r.thickness;
                      return p;
                  });
    key = k;
    out.status = MapOutcome::Computed;
}

void Analysis::fourPsLSMap(ResultMap& result, const MapHistograms& hists, QByteArray& key,
                           MapOutcome& out) const
{
    const FourPsInputs fp = collectFourPsInputs();
    if (fp.vRow < 0)
        return; // calcMap has made sure of the V point
    if (fp.rows.size() < fourPsLSMinPoints) {
        out.messages << tooFewOrdinaryPoints(fp.rows.size(), fourPsLSMinPoints);
        return;
    }
    const PointInput& v = in.points[fp.vRow];
    const A2DData& vMap = mapOf(v);
    std::vector<PixelSource> sources;
    QByteArray k = mapKey(FourPsLSMethod);
    KeyWriter kw(k);
    for (int row : fp.rows) {
        sources.emplace_back(in.points[row]);
        kw << in.points[row].map;
    }
    const ValenceMix mix = valenceMix();
    kw << fp.x << fp.y << fp.e << fp.xV << fp.yV << fp.eV << fp.m << &vMap << mix;
    if (k == key) {
        out.status = MapOutcome::Reused;
        return;
    }
    // The residuals of the ordinary points against the fitted line need a point to spare over
    // its three unknowns. The valence's standard error is left out: the fit takes the
    // reference sum for the noisy side and the pixel's absorbances for exact, and the valence
    // also rests on the V point, which no fit sees.
    const std::size_t points = sources.size();
    const bool spare = points > std::size_t(fourPsLSUnknowns);
    const unsigned quality = ResultMap::qualityBit(ResultMap::E50Map) |
                             (spare ? ResultMap::qualityBit(ResultMap::ResidualMap) |
                                          ResultMap::qualityBit(ResultMap::RFactorMap)
                                    : 0u);
    if (!takeMapGeometry(vMap, false, quality, result, out.messages))
        return;
    prepare(hists.valence, in.valenceHistogram);
    prepare(hists.thickness, in.thicknessHistogram);

    std::vector<double> energies = fp.e;
    energies.push_back(fp.eV);
    const HalfRise half(energies);
    std::vector<double> sums;
    for (std::size_t j = 0; j < points; ++j)
        sums.push_back(fp.x[j] + fp.y[j]);
    sources.emplace_back(v);
    const PointReader reader(sources);
    fillFourPsMap(result, hists, mix, points, reader, half, PixelMask(in.mask), in.threads,
                  [&](const std::vector<double>& t, double tV) {
                      const FourPsLSResult r =
                          *solveFourPsLS(tV, fp.xV, fp.yV, fp.eV, t, fp.x, fp.y, fp.e, fp.m);
                      FourPsPixel p;
                      p.a = r.a;
                      p.thickness = r.thickness;
                      if (spare) {
                          const FourPsFit f = fourPsFit(r, t, sums, fp.e);
                          p.residual = std::sqrt(f.squares / double(points));
                          p.rfactor = f.squares / f.signal;
                      }
                      return p;
                  });
    key = k;
    out.status = MapOutcome::Computed;
}

// ---- Non-equivalent method ----

Analysis::NeqInputs Analysis::collectNeqInputs() const
{
    NeqInputs nq;
    for (int i = 0; i < int(in.points.size()); ++i) {
        const PointInput& p = in.points[i];
        if (!p.used)
            continue;
        if (nq.rows.isEmpty())
            nq.firstRow = i;
        nq.rows.append(i);
        nq.energies.push_back(p.energy);
    }

    const int kind = in.refSubtractPost ? MuSubPost : MuSubPre;
    const QList<int> refs = usedRows().mid(0, validUsedRefCount());
    std::vector<double> jumps;
    for (int r : refs) {
        const AMutE* s = in.refs[r].spectrum;
        std::vector<double> column;
        for (double e : nq.energies)
            column.push_back(s->valueAt(kind, e));
        nq.columns.push_back(std::move(column));
        jumps.push_back(s->edgeJump());
        nq.valences.push_back(in.refs[r].valence);
    }
    for (double j : jumps)
        nq.sumJ += j;
    for (double j : jumps)
        nq.shares.push_back(j / nq.sumJ);
    return nq;
}

double Analysis::valenceFromFractions(const NeqValues& values, int count) const
{
    double valence = 0.0;
    for (int j = 0; j < count; ++j)
        valence += values[NeqAlpha + j] * usedValence(j);
    return valence;
}

void Analysis::warnIfIllPosed(const NeqSolver& solver, QStringList& messages) const
{
    if (!(solver.amountInflation() <= MaxAmountInflation))
        messages << tr("background and references cannot be told apart over these energies");
}

void Analysis::neqTarget(NeqBackground background, TargetOutcome& out) const
{
    const NeqInputs nq = collectNeqInputs();
    const int kind = in.targetSubtractPost ? MuSubPost : MuSubPre;
    std::vector<double> t;
    for (double e : nq.energies)
        t.push_back(in.target->valueAt(kind, e));

    std::optional<NeqFit> fit = solveNeq(background, t, nq.columns, nq.energies, nq.shares);
    if (!fit || !completeNeqResult(*fit, nq.sumJ, nq.valences))
        return;
    warnIfIllPosed(NeqSolver(background, nq.columns, nq.energies, nq.shares), out.messages);
    const NeqValues& l = fit->values;
    const int c = fit->referenceCount;
    out.nonEquivalent = true;
    out.total = l[NeqTotal];
    const QList<int> refs = usedRows();
    for (int j = 0; j < c; ++j)
        out.shares.push_back({refs.at(j), l[NeqAlpha + j], l[NeqDMut + j]});

    QString text = fixed3(l[NeqAlpha]);
    for (int j = 1; j < c; ++j)
        text += QStringLiteral(" : ") + fixed3(l[NeqAlpha + j]);
    text += tr(", Valence = %1, t = %2").arg(fixed3(l[NeqValence]), fixed3(out.total));
    out.line = tr("Result of NEQ :: ") + text;
    out.messages << out.line;
    out.computed = true;
    out.a = l[NeqAlpha];
    out.valence = l[NeqValence];
}

void Analysis::neqMap(NeqBackground background, ResultMap& result, const MapHistograms& hists,
                      QByteArray& key, MapOutcome& out) const
{
    const NeqInputs nq = collectNeqInputs();
    const A2DData& first = mapOf(in.points[nq.firstRow]);
    // Factorised once: the normal matrix depends on the references and energies only.
    const NeqSolver solver(background, nq.columns, nq.energies, nq.shares);
    if (!solver.isValid())
        return;
    warnIfIllPosed(solver, out.messages);
    std::vector<PixelSource> sources;
    QByteArray k = mapKey(NeqMethod);
    KeyWriter kw(k);
    kw << background << nq.energies << nq.shares << nq.valences << nq.sumJ << &first
       << in.qualityMaps;
    for (const std::vector<double>& column : nq.columns)
        kw << column;
    for (int row : nq.rows) {
        sources.emplace_back(in.points[row]);
        kw << in.points[row].map;
    }
    out.nonEquivalent = true;
    if (k == key) {
        out.status = MapOutcome::Reused;
        return;
    }
    // Residuals say something only with points to spare over the unknowns.
    const int c = static_cast<int>(nq.columns.size());
    const int points = static_cast<int>(sources.size());
    const int unknowns = neqUnknownCount(background, c);
    const bool spare = points > unknowns;
    const unsigned fitQuality = ResultMap::qualityBit(ResultMap::ResidualMap) |
                                ResultMap::qualityBit(ResultMap::RFactorMap) |
                                ResultMap::qualityBit(ResultMap::ValenceSigmaMap);
    const unsigned quality =
        ((spare ? fitQuality : 0u) | ResultMap::qualityBit(ResultMap::E50Map)) & in.qualityMaps;
    // The residuals where a quality map or the mask's R-factor test needs them.
    const bool fitted = spare && ((quality & fitQuality) != 0 ||
                                  (in.mask.enabled && !qIsNaN(in.mask.rfactorAbove)));
    if (!takeMapGeometry(first, true, quality, result, out.messages))
        return;
    prepare(hists.valence, in.valenceHistogram);
    prepare(hists.thickness, in.thicknessHistogram);
    for (HistogramCounts* h : hists.refRatio)
        prepare(h, in.valenceHistogram);
    for (HistogramCounts* h : hists.refAmount)
        prepare(h, in.thicknessHistogram);

    // The histograms in the order the loop counts into them: valence, thickness, then the
    // fraction and the amount of each reference the fit has.
    std::vector<HistogramCounts*> shared = {hists.valence, hists.thickness};
    for (int j = 0; j < c; ++j)
        shared.push_back(j < int(hists.refRatio.size()) ? hists.refRatio[j] : nullptr);
    for (int j = 0; j < c; ++j)
        shared.push_back(j < int(hists.refAmount.size()) ? hists.refAmount[j] : nullptr);

    // The valence V = Σ x_j·s_j·V_j / P, P = Σ x_k·s_k, has the gradient g_k = s_k·(V_k − V)/P in
    // the amounts x, so its variance is s²·gᵀ·C·g with C the amounts' block of A⁻¹. With
    // W_jk = s_j·s_k·C_jk and u = V − V_1, u_j = V_j − V_1, gᵀ·C·g·P² is the quadratic
    // Σ (u_j − u)(u_k − u)·W_jk = w0 − 2·w1·u + w2·u², whose three sums are the same for all
    // pixels; from V_1 the terms stay of the size of the valence differences.
    double w0 = 0.0;
    double w1 = 0.0;
    double w2 = 0.0;
    const double v1 = c > 0 ? nq.valences[0] : 0.0;
    const std::vector<double>& inverse = solver.inverse();
    for (int j = 0; j < c; ++j) {
        for (int l = 0; l < c; ++l) {
            const double wjl = inverse[std::size_t(j * unknowns + l)] * nq.shares[j] * nq.shares[l];
            const double uj = nq.valences[j] - v1;
            const double ul = nq.valences[l] - v1;
            w0 += uj * ul * wjl;
            w1 += uj * wjl;
            w2 += wjl;
        }
    }
    const double perDegree = spare ? 1.0 / (points - unknowns) : NaN;
    const double perPoint = 1.0 / points;
    const HalfRise half(nq.energies);
    const PointReader reader(sources);
    const PixelMask mask(in.mask);
    double* residuals = result.qualityValues(ResultMap::ResidualMap).data();
    double* rfactors = result.qualityValues(ResultMap::RFactorMap).data();
    double* sigmas = result.qualityValues(ResultMap::ValenceSigmaMap).data();
    double* e50 = result.qualityValues(ResultMap::E50Map).data();
    std::atomic<std::int64_t> masked{0};

    const int w = result.width;
    forRowBlocks(result.height, in.threads, shared,
                 [&](int first, int end, const std::vector<HistogramCounts*>& counts) {
                     std::vector<double> t(sources.size());
                     std::int64_t maskedHere = 0;
                     NeqSolver::Residuals r;
                     for (int py = first; py < end; ++py) {
                         qint64 i = qint64(py) * w;
                         for (int px = 0; px < w; ++px, ++i) {
                             double lo = 0.0;
                             double hi = 0.0;
                             reader.read(i, t.data(), lo, hi);
                             NeqFit fit = *solver.solve(t, fitted ? &r : nullptr);
                             completeNeqResult(fit, nq.sumJ, nq.valences);
                             const NeqValues& l = fit.values;
                             const double rfactor = fitted ? r.squares / r.signal : NaN;
                             if (mask.leavesOut(l[NeqTotal], rfactor)) {
                                 result.maskPixel(i);
                                 ++maskedHere;
                                 continue;
                             }
                             if (mask.on)
                                 result.maskedCells[std::size_t(i)] = 0;
                             for (int m = 0; m < ResultMap::ValueCount; ++m)
                                 result.values[m][i] = l[m];
                             if (residuals != nullptr)
                                 residuals[i] = std::sqrt(r.squares * perPoint);
                             if (rfactors != nullptr)
                                 rfactors[i] = rfactor;
                             if (sigmas != nullptr) {
                                 const double u = l[NeqValence] - v1;
                                 const double q = w0 - 2 * w1 * u + w2 * u * u;
                                 // A⁻¹ is positive definite: a negative q is rounding.
                                 const double variance =
                                     r.squares * perDegree * q / (fit.scale * fit.scale);
                                 sigmas[i] = variance < 0 ? 0.0 : std::sqrt(variance);
                             }
                             if (e50 != nullptr)
                                 e50[i] = half(t.data(), lo, hi);
                             counts[0]->add(l[NeqValence]);
                             counts[1]->add(l[NeqTotal]);
                             for (int j = 0; j < c; ++j) {
                                 if (counts[2 + j] != nullptr)
                                     counts[2 + j]->add(l[NeqAlpha + j]);
                                 if (counts[2 + c + j] != nullptr)
                                     counts[2 + c + j]->add(l[NeqDMut + j]);
                             }
                         }
                     }
                     masked += maskedHere;
                 });
    result.mix = ValenceMix();
    result.valid = true;
    result.masked = masked;
    result.unresolved = unresolved(result.values[NeqValence]) - result.masked;
    key = k;
    out.status = MapOutcome::Computed;
}

// ---- Linear combination fitting ----

LcfOutcome Analysis::lcf() const
{
    LcfOutcome out;
    double eMin = 1e300;
    double eMax = -1e300;
    int checked = 0;
    for (const PointInput& p : in.points) {
        if (!p.lcf)
            continue;
        if (p.energy < eMin)
            eMin = p.energy;
        if (p.energy > eMax)
            eMax = p.energy;
        ++checked;
    }
    if (checked < 2 || eMin > eMax) {
        out.messages << tr("Energy Range is not selected; select it with the LCF boxes of the "
                           "energy-point table.");
        return out;
    }
    const int c = validUsedRefCount();
    if (c <= 1) {
        out.messages << tr("Number of Valid Reference files is %1, which is less than 2").arg(c);
        return out;
    }
    if (!edgeJumpsPositive(out.messages))
        return out;

    const QList<int> refs = usedRows().mid(0, c);
    const AMutE* target = in.target;
    std::vector<std::vector<double>> columns(refs.size());
    std::vector<double> y;
    std::vector<double> valences;
    QList<MuPoint> fitted;
    const qsizetype count = target != nullptr ? target->points.size() : 0;
    for (qsizetype i = 0; i < count; ++i) {
        const MuPoint& p = target->points.at(i);
        const double e = p.energy - target->energyShift;
        if (!(eMin <= e && e <= eMax))
            continue;
        for (int j = 0; j < refs.size(); ++j)
            columns[j].push_back(in.refs[refs.at(j)].spectrum->valueAt(MuBy2Vics, e));
        y.push_back(target->value(MuBy2Vics, int(i)));
        MuPoint f;
        f.angle = p.angle;
        f.energy = e;
        fitted.append(f);
    }
    for (int r : refs)
        valences.push_back(in.refs[r].valence);

    const std::optional<LcfFit> fit = solveLcf(columns, y, valences);
    if (!fit)
        return out;
    QString text = fixed3(fit->fractions.at(0));
    for (std::size_t j = 1; j < fit->fractions.size(); ++j)
        text += QStringLiteral(" : ") + fixed3(fit->fractions.at(j));
    text += tr(", Valence = %1, Base = %2").arg(fixed3(fit->valence), fixed3(fit->base));
    out.line = tr("Result of LCF :: ") + text;
    out.messages << out.line;
    out.computed = true;
    out.fraction = fit->fractions.at(0);
    out.valence = fit->valence;
    for (int i = 0; i < fitted.size(); ++i)
        fitted[i].mu = fit->fitted.at(i);
    out.fitted = fitted;
    return out;
}

// ---- Regions ----

namespace {

// Mean and sample standard deviation of the finite values at(i) of the cells.
template <typename At>
void meanAndSd(const std::vector<std::int64_t>& cells, At at, double& mean, double& sd)
{
    double sum = 0.0;
    std::int64_t n = 0;
    for (std::int64_t i : cells) {
        const double v = at(i);
        if (std::isfinite(v)) {
            sum += v;
            ++n;
        }
    }
    mean = n > 0 ? sum / double(n) : NaN;
    double squares = 0.0;
    for (std::int64_t i : cells) {
        const double v = at(i);
        if (std::isfinite(v))
            squares += (v - mean) * (v - mean);
    }
    sd = n > 1 ? std::sqrt(squares / double(n - 1)) : NaN;
}

} // namespace

RegionSpectrum Analysis::regionSpectrum(const ResultMap& result, const PixelRegion& region) const
{
    RegionSpectrum s;
    if (result.pixelCount() == 0)
        return s;
    PixelRegion on;
    std::vector<std::int64_t> cells;
    if (region.clippedTo(result.width, result.height, on)) {
        for (int y = on.y0; y <= on.y1; ++y) {
            for (int x = on.x0; x <= on.x1; ++x) {
                const std::int64_t i = x + std::int64_t(y) * result.width;
                if (i < result.pixelCount() && !result.isMasked(i))
                    cells.push_back(i);
            }
        }
    }
    s.pixels = std::int64_t(cells.size());

    // The used points, as every method's map reads them.
    std::vector<int> rows;
    std::vector<PixelSource> sources;
    for (int r = 0; r < int(in.points.size()); ++r) {
        const PointInput& p = in.points[r];
        if (!p.used || p.map == nullptr)
            continue;
        rows.push_back(r);
        sources.emplace_back(p);
        s.energies.push_back(p.energy);
    }
    for (const PixelSource& source : sources) {
        double sum = 0.0;
        for (std::int64_t i : cells)
            sum += source.at(int(i % result.width), int(i / result.width));
        s.mean.push_back(cells.empty() ? NaN : sum / double(cells.size()));
    }
    meanAndSd(
        cells, [&](std::int64_t i) { return result.value(i, NeqValence); }, s.valenceMean,
        s.valenceSd);
    meanAndSd(
        cells, [&](std::int64_t i) { return result.amountAt(i); }, s.amountMean, s.amountSd);
    if (cells.empty())
        return s;

    // The method's fit of the mean spectrum; the map tells which method made it.
    if (in.spectro.lcfMap) {
        s.fitted = SpectroAnalysis(*this).fitted(s.energies, s.mean);
        return s;
    }
    if (result.hasValues()) {
        const NeqInputs nq = collectNeqInputs();
        if (nq.rows.size() == qsizetype(rows.size()))
            s.fitted = NeqSolver(in.background, nq.columns, nq.energies, nq.shares).fitted(s.mean);
        return s;
    }
    const PointRoles roles = pointRoles(false);
    if (roles.selected < 4 || roles.vRow < 0)
        return s; // the three points form fits nothing
    const FourPsInputs fp = collectFourPsInputs();
    if (fp.rows.size() < fourPsLSMinPoints)
        return s;
    const auto meanAt = [&](int row) {
        const auto k = std::find(rows.begin(), rows.end(), row);
        return k != rows.end() ? s.mean[std::size_t(k - rows.begin())] : NaN;
    };
    std::vector<double> t;
    for (int row : fp.rows)
        t.push_back(meanAt(row));
    const std::optional<FourPsLSResult> r =
        solveFourPsLS(meanAt(fp.vRow), fp.xV, fp.yV, fp.eV, t, fp.x, fp.y, fp.e, fp.m);
    if (!r)
        return s;
    for (int row : rows) {
        const int j = int(fp.rows.indexOf(row));
        s.fitted.push_back(j >= 0 ? fourPsLSFitted(*r, fp.x[j] + fp.y[j], fp.e[j])
                                  : fourPsLSFittedV(*r, fp.xV, fp.yV, fp.eV, fp.m));
    }
    return s;
}

QString Analysis::regionLine(const PixelRegion& region, const RegionSpectrum& s)
{
    const auto number = [](double v) {
        return QString::number(v, 'f', 3);
    };
    const auto [x0, y0, x1, y1] = region.ordered();
    // One cell has no spread to give, and a region the mask took whole has nothing to average.
    if (x0 == x1 && y0 == y1) {
        if (s.pixels == 0)
            return tr("Pixel (%1, %2): masked").arg(x0).arg(y0);
        return tr("Pixel (%1, %2): valence %3, amount %4")
            .arg(x0)
            .arg(y0)
            .arg(number(s.valenceMean), number(s.amountMean));
    }
    if (s.pixels == 0)
        return tr("Region (%1, %2)–(%3, %4): every pixel masked").arg(x0).arg(y0).arg(x1).arg(y1);
    return tr("Region (%1, %2)–(%3, %4): %5 pixels, valence %6 ± %7, amount %8 ± %9")
        .arg(x0)
        .arg(y0)
        .arg(x1)
        .arg(y1)
        .arg(s.pixels)
        .arg(number(s.valenceMean), number(s.valenceSd), number(s.amountMean), number(s.amountSd));
}
