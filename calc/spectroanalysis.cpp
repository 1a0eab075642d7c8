/*
 * Turns a stack of absorbance maps, one per energy, into per-pixel spectroscopy results. The used
 * points are put in order of energy, each pixel's spectrum is read across them and normalised, and
 * then it is either fitted with reference spectra or searched for its edge and white line.
 * Energies, map pointers and fit point indices all share that sorted order, which is what lets
 * them be combined by position. Loops over whole maps run on blocks of rows that write to separate
 * pixels, so only the histograms and the masked count need bringing together. The reference fit
 * also serves a single spectrum and the search for a common energy shift.
 */
#include "calc/spectroanalysis.h"

#include "calc/constrainedlcf.h"
#include "calc/histogramcounts.h"
#include "calc/neqfit.h"
#include "calc/resultmap.h"
#include "calc/spectrumfeatures.h"
#include "calc/workpool.h"
#include "data/a2ddata.h"
#include "data/amute.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <new>
#include <numeric>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// Steps of the shift search before the golden-section refinement, and the step of the second
// difference that gives its σ.
constexpr double ShiftGridStep = 0.1;
constexpr double ShiftCurvatureStep = 0.05;
// Fractions in the result list (alpha1 … alpha4, with dMut1 … dMut4); alpha5 … follow the 17.
constexpr int ListedFractions = NeqDMut - NeqAlpha;

// Runs rows(first, end, counts) over blocks of the rows on the work pool, each block counting
// into copies of the shared histograms that are merged afterwards in block order.
template <typename Rows>
void forBlocks(int height, int threads, const std::vector<HistogramCounts*>& shared, Rows rows)
{
    const int n = WorkPool::threadCount(threads);
    // Four blocks per thread let fast threads take over work from slow ones, but there is never
    // more than one block per row: 100 rows on 8 threads give 32 blocks, 10 rows give 10.
    const int blocks = std::max(1, std::min(height, n == 1 ? 1 : 4 * n));
    std::vector<std::vector<HistogramCounts>> local(static_cast<std::size_t>(blocks));
    WorkPool::run(blocks, threads, [&](int b) {
        std::vector<HistogramCounts>& mine = local[std::size_t(b)];
        // The copies take over the bins of the shared histograms, so those must be prepared before
        // this call. A null histogram gets a placeholder, which keeps the positions in counts
        // equal to those in shared.
        for (const HistogramCounts* h : shared)
            mine.push_back(h != nullptr ? *h : HistogramCounts());
        // Consecutive blocks meet without gap or overlap: 10 rows in 4 blocks give 0–2, 2–5, 5–7
        // and 7–10, the end excluded. The 64-bit product keeps the multiplication from
        // overflowing.
        rows(int(qint64(height) * b / blocks), int(qint64(height) * (b + 1) / blocks), mine);
    });
    // Merging by block number makes the outcome independent of which block finished first.
    for (const std::vector<HistogramCounts>& mine : local)
        for (std::size_t k = 0; k < shared.size(); ++k)
            if (shared[k] != nullptr)
                shared[k]->merge(mine[k]);
}

} // namespace

SpectroAnalysis::SpectroAnalysis(const Analysis& a)
    : analysis(a)
    , in(a.in)
{
}

// Uses the same filter and the same stable sort as sources(), so that entry k means the same point
// in both, also when two points have equal energies. A change to one has to be made in the other.
std::vector<double> SpectroAnalysis::energies() const
{
    std::vector<double> e;
    for (const PointInput& p : in.points)
        if (p.used && p.map != nullptr)
            e.push_back(p.energy);
    std::stable_sort(e.begin(), e.end());
    return e;
}

PixelNormaliser SpectroAnalysis::normaliser() const
{
    return PixelNormaliser(energies(), in.spectro.preEnd, in.spectro.edge, in.spectro.postStart);
}

// Collects plain pointers into the maps' data; nothing is copied, so the maps must stay alive and
// unchanged while the sources are read.
SpectroAnalysis::Sources SpectroAnalysis::sources() const
{
    std::vector<const PointInput*> used;
    for (const PointInput& p : in.points)
        if (p.used && p.map != nullptr)
            used.push_back(&p);
    std::stable_sort(used.begin(), used.end(),
                     [](const PointInput* a, const PointInput* b) { return a->energy < b->energy; });
    Sources s;
    for (const PointInput* p : used) {
        s.maps.push_back(p->map->mu.data());
        s.sizes.push_back(p->map->pixelCount());
    }
    return s;
}

// Gathers pixel p across the energies into out, which needs room for one value per used point. A
// map with fewer pixels than the geometry's gives NaN past its end instead of being read out of
// bounds.
void SpectroAnalysis::Sources::read(std::int64_t p, double* out) const
{
    for (std::size_t i = 0; i < maps.size(); ++i)
        out[i] = p < sizes[i] ? maps[i][p] : NaN;
}

// Gives positions in e, not energies, so that the same list picks from the energies and from the
// spectra alike. Both limits belong to the range, and a range without points gives an empty list.
std::vector<int> SpectroAnalysis::fitPoints(const std::vector<double>& e) const
{
    std::vector<int> points;
    for (int i = 0; i < int(e.size()); ++i)
        if (in.spectro.fitFrom <= e[std::size_t(i)] && e[std::size_t(i)] <= in.spectro.fitTo)
            points.push_back(i);
    return points;
}

std::vector<double> SpectroAnalysis::pick(const std::vector<double>& values,
                                          const std::vector<int>& points)
{
    std::vector<double> picked;
    for (int i : points)
        picked.push_back(values[std::size_t(i)]);
    return picked;
}

// The valences and the columns both follow fittedRefs(), so weight j, valence j and column j
// belong to the same reference. e holds just the energies to fit, which is why callers pass it
// through pick() first.
ConstrainedLcf SpectroAnalysis::fit(const std::vector<double>& e, double shift) const
{
    std::vector<double> valences;
    for (int r : fittedRefs())
        valences.push_back(in.refs[std::size_t(r)].valence);
    return ConstrainedLcf(referenceColumns(e, shift), valences, in.spectro.constant,
                          in.spectro.constraint);
}

// Takes the leading valid references, at most as many as the solver has room for. Everything that
// indexes the weights of a fit goes through this list.
QList<int> SpectroAnalysis::fittedRefs() const
{
    return analysis.usedRows().mid(0, std::min(analysis.validUsedRefCount(),
                                               int(ConstrainedLcf::MaxRefs)));
}

std::vector<std::vector<double>> SpectroAnalysis::referenceColumns(const std::vector<double>& e,
                                                                   double shift) const
{
    std::vector<std::vector<double>> columns;
    for (int r : fittedRefs()) {
        // The reference DE eV higher, with its own pre- and post-edge curves: a shift typed
        // into its dE field moves it the same way, and the fit's sum of squares stays smooth
        // in the shift (a refit would move points in and out of the curves' ranges).
        const AMutE* s = in.refs[std::size_t(r)].spectrum;
        std::vector<double> column;
        for (double v : e)
            column.push_back(s->valueAt(MuByEdgeJump, v + shift));
        columns.push_back(std::move(column));
    }
    return columns;
}

// Fits every pixel with the references and fills the result in the non-equivalent layout. The
// inputs are checked before the result is touched, and the status becomes Computed only at the
// very end, so each early return leaves it as the caller set it.
void SpectroAnalysis::lcfMap(ResultMap& result, const MapHistograms& hists, QByteArray& key,
                             MapOutcome& out) const
{
    key.clear(); // every run computes: the key of the other methods knows none of these inputs
    const QList<int> refs = fittedRefs();
    if (refs.isEmpty())
        return;
    const std::vector<double> e = energies();
    const PixelNormaliser norm = normaliser();
    if (!norm.isValid()) {
        out.messages << tr("The pixels cannot be normalised: fewer than 3 used points below the "
                           "pre-edge end or above the post-edge start.");
        return;
    }
    // One solver serves all pixels, as the references and the fit energies are the same for each;
    // only the measured values change.
    const std::vector<int> fitted = fitPoints(e);
    const ConstrainedLcf lcf = fit(pick(e, fitted), 0.0);
    if (fitted.empty() || !lcf.isValid()) {
        out.messages << tr("The references cannot be told apart over the %1 used points of the "
                           "fit range.")
                            .arg(fitted.size());
        return;
    }
    const int c = int(refs.size());
    const int n = int(fitted.size());
    const unsigned quality = ResultMap::qualityBit(ResultMap::ResidualMap) |
                             ResultMap::qualityBit(ResultMap::RFactorMap) |
                             ResultMap::qualityBit(ResultMap::ValenceSigmaMap);
    const A2DData& geometry = *in.points[std::size_t(analysis.firstUsedPoint())].map;
    if (!analysis.takeMapGeometry(geometry, true, quality, result, out.messages))
        return;
    unsigned spectro = ResultMap::spectroBit(ResultMap::EdgeJumpMap) |
                       ResultMap::spectroBit(ResultMap::EdgePositionMap) |
                       ResultMap::spectroBit(ResultMap::WhiteLineMap) |
                       ResultMap::spectroBit(ResultMap::WhiteLineSigmaMap);
    // References from the fifth on have no place in the result list and get spectroscopy maps
    // instead: six references ask for maps 21 and 22.
    for (int j = ListedFractions; j < c; ++j)
        spectro |= ResultMap::spectroBit(ResultMap::Alpha5Map + j - ListedFractions);
    if (in.spectro.constant)
        spectro |= ResultMap::spectroBit(ResultMap::LcfConstantMap);
    // Runs after the geometry was taken, as sizing the result would drop these maps again. If
    // memory runs out, the result is emptied so that no partly sized one remains.
    try {
        result.resizeSpectro(spectro);
    } catch (const std::bad_alloc&) {
        result.clear();
        out.messages << tr("not enough memory for %1 x %2").arg(geometry.width).arg(geometry.height);
        return;
    }

    std::vector<HistogramCounts*> shared = {hists.valence, hists.thickness};
    // Positions in shared: 0 valence, 1 thickness, then perRow fractions, then perRow amounts.
    // With three references the fractions are at 2 to 4 and the amounts at 5 to 7. Histograms the
    // caller lacks stay as null so that these positions hold.
    const int perRow = std::min(c, ListedFractions);
    for (int j = 0; j < perRow; ++j)
        shared.push_back(j < int(hists.refRatio.size()) ? hists.refRatio[std::size_t(j)] : nullptr);
    for (int j = 0; j < perRow; ++j)
        shared.push_back(j < int(hists.refAmount.size()) ? hists.refAmount[std::size_t(j)]
                                                         : nullptr);
    auto prepare = [](HistogramCounts* h, const HistogramRange& r) {
        if (h != nullptr)
            h->prepare(r.firstCentre, r.lastCentre, r.bins, r.automatic);
    };
    // Has to happen before forBlocks() copies the histograms. Fractions share the valence range
    // settings and amounts those of the thickness.
    prepare(hists.valence, in.valenceHistogram);
    prepare(hists.thickness, in.thicknessHistogram);
    for (int j = 0; j < perRow; ++j) {
        prepare(shared[std::size_t(2 + j)], in.valenceHistogram);
        prepare(shared[std::size_t(2 + perRow + j)], in.thicknessHistogram);
    }

    const Sources src = sources();
    const SpectrumFeatures features(e, in.spectro.whiteFrom, in.spectro.whiteTo,
                                    in.spectro.preEnd, in.spectro.postStart);
    const MaskInput& mask = in.mask;
    std::atomic<std::int64_t> masked{0};
    const int w = result.width;
    forBlocks(result.height, in.threads, shared,
              [&](int first, int end, std::vector<HistogramCounts>& counts) {
                  // These buffers belong to one block and are reused from pixel to pixel. Entries
                  // of d outside the fit range are never written and stay 0, since the fit does
                  // not use those points directly.
                  std::vector<double> mu(e.size());
                  std::vector<double> y(fitted.size());
                  std::vector<double> d(e.size(), 0.0);
                  ConstrainedLcf::Fit fit;
                  std::int64_t maskedHere = 0;
                  for (qint64 i = qint64(first) * w; i < qint64(end) * w; ++i) {
                      src.read(i, mu.data());
                      // Must read the spectrum before the next line, which normalises mu in place
                      // and so overwrites the measured values.
                      const double noise = norm.preEdgeVariance(mu.data(), 1.0);
                      const double jump = norm.normalise(mu.data(), mu.data());
                      for (int k = 0; k < n; ++k)
                          y[std::size_t(k)] = mu[std::size_t(fitted[std::size_t(k)])];
                      lcf.solve(y.data(), fit);
                      // The weights refer to a normalised spectrum, so the edge jump brings their
                      // sum back to an amount: a total of 0.98 with a jump of 0.5 gives 0.49.
                      const double amount = fit.total * jump;
                      const double rfactor = fit.squares / fit.signal;
                      // A comparison with NaN is false, so a pixel without a finite amount or
                      // R-factor is not masked on that account. It stays in the maps, and a
                      // valence that is not finite is counted as unresolved.
                      if (mask.enabled &&
                          (amount < mask.amountBelow || rfactor > mask.rfactorAbove)) {
                          result.maskPixel(i);
                          ++maskedHere;
                          continue;
                      }
                      // The mask cells start undefined, so a pixel that is kept needs its 0
                      // written too.
                      if (mask.enabled)
                          result.maskedCells[std::size_t(i)] = 0;
                      // The arrays start undefined, and not every value is set below. With two
                      // references, for example, alpha3 and alpha4 keep this NaN.
                      for (int m = 0; m < ResultMap::ValueCount; ++m)
                          result.values[std::size_t(m)][std::size_t(i)] = NaN;
                      for (int j = 0; j < c; ++j) {
                          const double wj = fit.weights[std::size_t(j)];
                          if (j < ListedFractions) {
                              result.values[std::size_t(NeqAlpha + j)][std::size_t(i)] = wj;
                              result.values[std::size_t(NeqDMut + j)][std::size_t(i)] = wj * jump;
                          } else {
                              result.spectroValues(ResultMap::Alpha5Map + j -
                                                   ListedFractions)[std::size_t(i)] = wj;
                          }
                      }
                      result.values[NeqValence][std::size_t(i)] = fit.valence;
                      result.values[NeqTotal][std::size_t(i)] = amount;
                      // Divides by the number of fit points, not by the degrees of freedom, so it
                      // is a plain root mean square.
                      result.qualityValues(ResultMap::ResidualMap)[std::size_t(i)] =
                          std::sqrt(fit.squares / n);
                      result.qualityValues(ResultMap::RFactorMap)[std::size_t(i)] = rfactor;
                      // The valence's σ with the noise of the pre-edge curve: the fit's
                      // sensitivity to the normalised points, carried back to μ.
                      for (int k = 0; k < n; ++k) {
                          // Sums direction times column over the fit parameters, which tells how
                          // much the valence moves with normalised point k. The result goes to the
                          // point's place among all energies, because the normalisation involves
                          // points outside the fit range as well.
                          double v = 0.0;
                          for (int j = 0; j < lcf.parameters(); ++j)
                              v += fit.direction[std::size_t(j)] * lcf.column(j)[k];
                          d[std::size_t(fitted[std::size_t(k)])] = v;
                      }
                      // The noise is a variance of the raw absorbance, so it scales with the
                      // square of the jump: 4e-6 at a jump of 0.5 becomes 1.6e-5.
                      const double s2 = noise / (jump * jump);
                      result.qualityValues(ResultMap::ValenceSigmaMap)[std::size_t(i)] =
                          std::sqrt(s2 * norm.sensitivitySquares(d.data(), mu.data()));
                      if (in.spectro.constant)
                          result.spectroValues(ResultMap::LcfConstantMap)[std::size_t(i)] =
                              fit.constant;
                      result.spectroValues(ResultMap::EdgeJumpMap)[std::size_t(i)] = jump;
                      result.spectroValues(ResultMap::EdgePositionMap)[std::size_t(i)] =
                          features.edgePosition(mu.data());
                      // whiteLine() hands its σ back through this variable, so the σ map can only
                      // be written after the call.
                      double sigma = NaN;
                      result.spectroValues(ResultMap::WhiteLineMap)[std::size_t(i)] =
                          features.whiteLine(mu.data(), sigma);
                      result.spectroValues(ResultMap::WhiteLineSigmaMap)[std::size_t(i)] = sigma;
                      // Masked pixels have left the loop body by now and so are in none of the
                      // histograms.
                      counts[0].add(fit.valence);
                      counts[1].add(amount);
                      for (int j = 0; j < perRow; ++j) {
                          counts[std::size_t(2 + j)].add(fit.weights[std::size_t(j)]);
                          counts[std::size_t(2 + perRow + j)].add(fit.weights[std::size_t(j)] *
                                                                  jump);
                      }
                  }
                  // Added once per block, which keeps the threads from contending for the atomic
                  // at every masked pixel.
                  masked += maskedHere;
              });
    // The valences are stored per pixel in this layout, so a mix left from an earlier four points
    // result is reset.
    result.mix = ValenceMix();
    result.valid = true;
    result.masked = masked;
    const ResultMap::Values& v = result.values[NeqValence];
    // Masked pixels hold NaN as well and are taken off again: 10 valences that are not finite, 7
    // of them masked, leave 3 unresolved.
    result.unresolved =
        std::count_if(v.begin(), v.end(), [](double x) { return !std::isfinite(x); }) -
        result.masked;
    out.nonEquivalent = true;
    out.status = MapOutcome::Computed;
}

// Adds edge jump, edge position and white line to a result that already has its size and mask,
// whichever method filled it. The other maps are left as they are.
void SpectroAnalysis::referenceFreeMaps(ResultMap& result) const
{
    const std::vector<double> e = energies();
    const PixelNormaliser norm = normaliser();
    const unsigned spectro = ResultMap::spectroBit(ResultMap::EdgeJumpMap) |
                             ResultMap::spectroBit(ResultMap::EdgePositionMap) |
                             ResultMap::spectroBit(ResultMap::WhiteLineMap) |
                             ResultMap::spectroBit(ResultMap::WhiteLineSigmaMap);
    try {
        result.resizeSpectro(spectro);
    } catch (const std::bad_alloc&) {
        // Frees whatever was already allocated; value() then answers NaN for these maps, and the
        // main result survives the shortage of memory.
        result.resizeSpectro(0); // the maps are then NaN
        return;
    }
    const Sources src = sources();
    const SpectrumFeatures features(e, in.spectro.whiteFrom, in.spectro.whiteTo,
                                    in.spectro.preEnd, in.spectro.postStart);
    const int w = result.width;
    // There is nothing to count here, so the list of histograms is empty and the blocks ignore
    // theirs.
    forBlocks(result.height, in.threads, {}, [&](int first, int end, std::vector<HistogramCounts>&) {
        std::vector<double> mu(e.size());
        for (qint64 i = qint64(first) * w; i < qint64(end) * w; ++i) {
            // The new maps start undefined, so masked pixels are written too and get these NaNs.
            double jump = NaN;
            double edge = NaN;
            double white = NaN;
            double sigma = NaN;
            if (!result.isMasked(i)) {
                src.read(i, mu.data());
                jump = norm.normalise(mu.data(), mu.data());
                edge = features.edgePosition(mu.data());
                white = features.whiteLine(mu.data(), sigma);
            }
            result.spectroValues(ResultMap::EdgeJumpMap)[std::size_t(i)] = jump;
            result.spectroValues(ResultMap::EdgePositionMap)[std::size_t(i)] = edge;
            result.spectroValues(ResultMap::WhiteLineMap)[std::size_t(i)] = white;
            result.spectroValues(ResultMap::WhiteLineSigmaMap)[std::size_t(i)] = sigma;
        }
    });
}

// Writes the normalised spectra as one frame per energy, in rising order, each frame sized like
// the first used point's map. When it returns false, out, width and height are untouched.
bool SpectroAnalysis::normalisedStack(std::vector<float>& out, int& width, int& height) const
{
    const PixelNormaliser norm = normaliser();
    const int first = analysis.firstUsedPoint();
    if (!norm.isValid() || first < 0 || first >= int(in.points.size()) ||
        in.points[std::size_t(first)].map == nullptr)
        return false;
    const A2DData& g = *in.points[std::size_t(first)].map;
    width = g.width;
    height = g.height;
    const std::size_t frame = std::size_t(width) * std::size_t(height);
    const int ne = norm.size();
    out.assign(frame * std::size_t(ne), 0.0f);
    const Sources src = sources();
    forBlocks(height, in.threads, {}, [&](int firstRow, int end, std::vector<HistogramCounts>&) {
        std::vector<double> mu(norm.energyList().size());
        for (int r = firstRow; r < end; ++r) {
            // Map row r counts from the bottom; the file's rows from the top.
            const std::size_t top = std::size_t(height - 1 - r);
            for (int col = 0; col < width; ++col) {
                src.read(qint64(r) * width + col, mu.data());
                norm.normalise(mu.data(), mu.data());
                // The position is frame, then row from the top, then column. With width 4 and
                // height 3, column 2 of map row 0 in frame 1 lands at 12 + 2 · 4 + 2 = 22.
                for (int k = 0; k < ne; ++k)
                    out[std::size_t(k) * frame + top * std::size_t(width) + std::size_t(col)] =
                        float(mu[std::size_t(k)]);
            }
        }
    });
    return true;
}

// Returns the fitted curve of one spectrum on the scale of the given mu and in the caller's order
// of energies. It is empty when the spectrum cannot be normalised or the references cannot be
// fitted. mu must have a value for each energy.
std::vector<double> SpectroAnalysis::fitted(const std::vector<double>& e,
                                            const std::vector<double>& mu) const
{
    // Sorted by energy, as the normalisation and the map take the points.
    std::vector<std::size_t> order(e.size());
    // Keeps the way back to the caller's order: energies 3, 1, 2 give the order 1, 2, 0, and
    // sorted entry k belongs at out[order[k]].
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return e[a] < e[b]; });
    std::vector<double> sorted;
    std::vector<double> y;
    for (std::size_t k : order) {
        sorted.push_back(e[k]);
        y.push_back(mu[k]);
    }
    const PixelNormaliser norm(sorted, in.spectro.preEnd, in.spectro.edge, in.spectro.postStart);
    const QList<int> refs = fittedRefs();
    if (!norm.isValid() || refs.isEmpty())
        return {};
    std::vector<double> normalised(y.size());
    const double jump = norm.normalise(y.data(), normalised.data());
    // These are positions in the sorted list, so they may only pick from sorted and normalised,
    // not from the caller's e and mu.
    const std::vector<int> points = fitPoints(sorted);
    const ConstrainedLcf lcf = this->fit(pick(sorted, points), 0.0);
    if (points.empty() || !lcf.isValid())
        return {};
    const std::vector<double> fitY = pick(normalised, points);
    ConstrainedLcf::Fit fit;
    lcf.solve(fitY.data(), fit);
    // Evaluated at all energies, not just the fitted ones, so that the curve continues outside the
    // fit range.
    const std::vector<std::vector<double>> all = referenceColumns(sorted, 0.0);
    std::vector<double> out(e.size());
    for (std::size_t k = 0; k < sorted.size(); ++k) {
        double model = fit.constant;
        for (std::size_t j = 0; j < all.size(); ++j)
            model += fit.weights[j] * all[j][k];
        // The bracket recovers the background that the normalisation took off, and the model is
        // put back on top of it. With mu 0.85, normalised 0.9 and jump 0.5 the background is 0.40;
        // a model of 0.8 then gives 0.80.
        out[order[k]] = (y[k] - normalised[k] * jump) + jump * model;
    }
    return out;
}

// Finds the energy shift common to all references that best fits the mean normalised spectrum of a
// region, or of the whole map when region is null. A coarse scan locates the minimum of the sum of
// squares, a golden-section search refines it, and the curvature there gives σ. When it fails,
// error says why and found is not set.
SpectroAnalysis::Shift SpectroAnalysis::fitShift(const PixelRegion* region) const
{
    Shift s;
    const std::vector<double> e = energies();
    const PixelNormaliser norm = normaliser();
    const QList<int> refs = fittedRefs();
    const int first = analysis.firstUsedPoint();
    if (!norm.isValid() || refs.isEmpty() || first < 0) {
        s.error = tr("the mean spectrum cannot be normalised or fitted");
        return s;
    }
    // The mean of the pixels' normalised spectra, pixels with any NaN left out.
    const Sources src = sources();
    const std::int64_t pixels = in.points[std::size_t(first)].map->pixelCount();
    std::vector<double> sum(e.size(), 0.0);
    std::vector<double> mu(e.size());
    auto add = [&](std::int64_t p) {
        src.read(p, mu.data());
        norm.normalise(mu.data(), mu.data());
        // Checked in full before anything is added, so a spectrum with one bad point leaves
        // neither a partial sum nor a count.
        for (double v : mu)
            if (!std::isfinite(v))
                return;
        for (std::size_t k = 0; k < mu.size(); ++k)
            sum[k] += mu[k];
        ++s.pixels;
    };
    const A2DData& geometry = *in.points[std::size_t(first)].map;
    PixelRegion on;
    if (region == nullptr) {
        for (std::int64_t p = 0; p < pixels; ++p)
            add(p);
    } else if (region->clippedTo(geometry.width, geometry.height, on)) {
        // The clipped region includes its last row and column. One that misses the map adds no
        // pixel and ends in the error below.
        for (int y = on.y0; y <= on.y1; ++y)
            for (int x = on.x0; x <= on.x1; ++x)
                add(x + std::int64_t(y) * geometry.width);
    }
    if (s.pixels == 0) {
        s.error = tr("no pixel has a finite spectrum");
        return s;
    }
    const std::vector<int> points = fitPoints(e);
    const std::vector<double> fitE = pick(e, points);
    std::vector<double> y = pick(sum, points);
    for (double& v : y)
        v /= s.pixels;
    ConstrainedLcf::Fit fit;
    // Each call also leaves its solution in fit, which is read further down. Shifts without a
    // usable fit count as infinite, so the search passes over them without a special case.
    auto squares = [&](double shift) {
        const ConstrainedLcf lcf = this->fit(fitE, shift);
        if (!lcf.isValid())
            return qInf();
        lcf.solve(y.data(), fit);
        return std::isfinite(fit.squares) ? fit.squares : qInf();
    };
    double best = 0.0;
    double bestSquares = qInf();
    // Scanning the whole range first keeps the refinement from settling in a side minimum. The
    // small margin lets the last step count although adding 0.1 repeatedly gathers rounding
    // errors; on a tie the lower shift stays.
    for (double d = -MaxShift; d <= MaxShift + 1e-9; d += ShiftGridStep) {
        const double q = squares(d);
        if (q < bestSquares) {
            bestSquares = q;
            best = d;
        }
    }
    if (!std::isfinite(bestSquares)) {
        s.error = tr("the references cannot be told apart over the fit range");
        return s;
    }
    // Golden-section search around the best step.
    const double ratio = (std::sqrt(5.0) - 1) / 2;
    double a = best - ShiftGridStep;
    double b = best + ShiftGridStep;
    double x1 = b - ratio * (b - a);
    double x2 = a + ratio * (b - a);
    double f1 = squares(x1);
    double f2 = squares(x2);
    // Each pass keeps about 0.618 of the interval, so going from 0.2 to 1e-5 takes about 21
    // passes. The golden ratio places one of the old inner points exactly where the next pass
    // needs it, so each pass costs only one new fit.
    while (b - a > 1e-5) {
        if (f1 < f2) {
            b = x2;
            x2 = x1;
            f2 = f1;
            x1 = b - ratio * (b - a);
            f1 = squares(x1);
        } else {
            a = x1;
            x1 = x2;
            f1 = f2;
            x2 = a + ratio * (b - a);
            f2 = squares(x2);
        }
    }
    s.shift = (a + b) / 2;
    const double h = ShiftCurvatureStep;
    // Solved again at the final shift so that fit holds the solution there. The valence and the
    // parameter count must be read before the curvature line, whose calls overwrite fit.
    const double q0 = squares(s.shift);
    s.valence = fit.valence;
    // The shift was fitted too and takes one more degree of freedom.
    const int free = fit.freeParameters + 1;
    // Central second difference. Sums of 0.0014, 0.0010 and 0.0014 at a step of 0.05 give 0.0008 /
    // 0.0025 = 0.32; with 14 points and 4 free parameters s² is 0.0001 and σ is √(0.0002 / 0.32) =
    // 0.025. Without spare points or an upward curve σ is NaN, while the shift still counts as
    // found.
    const double curvature = (squares(s.shift + h) - 2 * q0 + squares(s.shift - h)) / (h * h);
    // Profile of the sum of squares: S(d) ≈ S0 + (d − d0)²·2s²/(2σ²), so σ² = 2·s²/S''.
    s.sigma = int(y.size()) > free && curvature > 0
                  ? std::sqrt(2 * q0 / double(int(y.size()) - free) / curvature)
                  : NaN;
    s.found = true;
    return s;
}
