/*
 * Finds the shift of each map in a stack by phase correlation and resamples the maps onto the area
 * they all cover. Registration measures pairs of maps, either each against one reference or
 * neighbours along the energy axis, and reduces them to one shift per map; applying takes such
 * shifts and cuts every map to one crop. Parallel loops run through forEachIndex, with each job
 * writing its result to a slot of its own, so only the progress count takes a lock. commonArea
 * ties both halves together: the bilinear resampler reads without bounds checks and relies on its
 * crop.
 */
#include "align/stackalign.h"

#include "align/pairwiseregistration.h"
#include "align/phasecorrelation.h"

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <numeric>
#include <thread>

namespace {

// Shifts closer than this to a whole number are that number, so that a shift read back from
// a file as 2.9999999999 moves pixels exactly and keeps the crop's last column.
constexpr double wholeTolerance = 1e-9;
// Reference spectra made at a time, at least; more with more threads.
constexpr int minimumChunk = 8;
// Values this close together (relative to their size) make a map flat.
constexpr double flatTolerance = 1e-12;

// hardware_concurrency() may return 0, and jobs may be 0; the lower bound of 1 covers both. With 8
// threads and 3 jobs the result is 3.
int workerCount(int threads, int jobs)
{
    int n = threads > 0 ? threads : int(std::thread::hardware_concurrency());
    return std::max(1, std::min(n, jobs));
}

// Runs job(i) for i = 0 … count - 1 on one pool of threads (the calling one among them), each
// taking the next index as it gets free.
template <typename Job> void forEachIndex(int count, int threads, const Job& job)
{
    const int workers = workerCount(threads, count);
    std::atomic<int> next{0};
    // The atomic increment hands out each index exactly once, but jobs finish in no fixed order,
    // so a job must not depend on another one of the same loop.
    const auto work = [&]() {
        for (int i = next++; i < count; i = next++)
            job(i);
    };
    std::vector<std::thread> pool;
    pool.reserve(std::size_t(workers - 1));
    for (int w = 1; w < workers; ++w)
        pool.emplace_back(work);
    work();
    // The joins make every job's writes visible to the caller and keep the locals that the threads
    // refer to alive until the last one ends.
    for (std::thread& t : pool)
        t.join();
}

// NaN and infinity fail the comparison and come back unchanged, so callers can still test for them
// afterwards.
double snapped(double v)
{
    const double whole = std::round(v);
    return std::abs(v - whole) < wholeTolerance ? whole : v;
}

// A map of -1 means that no single map is to blame.
AlignResult refusal(const QString& message, int map = -1)
{
    AlignResult result;
    result.message = message;
    result.failedMap = map;
    return result;
}

// The checks every operation shares: at least two maps, all with pixels, all of one size.
bool acceptable(const std::vector<AlignMap>& maps, AlignResult* result)
{
    if (maps.size() < 2) {
        *result = refusal(QCoreApplication::translate(
            "StackAlign", "At least two maps are needed to align them."));
        return false;
    }
    for (std::size_t i = 0; i < maps.size(); ++i) {
        const AlignMap& m = maps[i];
        // failedMap counts from 0, the map number in the message from 1.
        if (!m.pixels || m.width <= 0 || m.height <= 0) {
            *result = refusal(
                QCoreApplication::translate("StackAlign", "Map %1 has no pixels.").arg(i + 1),
                int(i));
            return false;
        }
        if (m.width != maps[0].width || m.height != maps[0].height) {
            *result = refusal(QCoreApplication::translate(
                                  "StackAlign",
                                  "Map %1 is %2 x %3 pixels, map 1 is %4 x %5: the maps of a "
                                  "stack must have one size.")
                                  .arg(i + 1)
                                  .arg(m.width)
                                  .arg(m.height)
                                  .arg(maps[0].width)
                                  .arg(maps[0].height),
                              int(i));
            return false;
        }
    }
    return true;
}

// The limits start inverted so that the first finite value replaces both. With finite == 0 they
// stay infinite and say nothing about the map.
struct MapStats
{
    std::size_t finite = 0;
    double mean = 0.0;
    double low = std::numeric_limits<double>::infinity();
    double high = -std::numeric_limits<double>::infinity();
};

MapStats statsOf(const AlignMap& map)
{
    MapStats s;
    const std::size_t n = std::size_t(map.width) * std::size_t(map.height);
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double v = map.pixels[i];
        if (!std::isfinite(v))
            continue;
        ++s.finite;
        sum += v;
        s.low = std::min(s.low, v);
        s.high = std::max(s.high, v);
    }
    if (s.finite > 0)
        s.mean = sum / double(s.finite);
    return s;
}

// The tolerance scales with the values: a map around 1000 is flat if its range is at most 1e-9.
// The comparison includes equality so that a map of zeros, where both sides are 0, counts as flat.
bool isFlat(const MapStats& s)
{
    const double size = std::max(std::abs(s.low), std::abs(s.high));
    return s.high - s.low <= flatTolerance * size;
}

// aligned(x, y) = map(x - dx, y - dy) over the crop. The shift is the same for every pixel, so
// are the interpolation weights; a weight that is zero is left out rather than multiplied, so
// that an integer shift copies pixels (NaN neighbours included) exactly.
std::vector<double> resample(const AlignMap& map, const AlignShift& shift, const AlignCrop& crop)
{
    // For dx = 2.25, sx is -2.25, ox is -3 and fx is 0.75: aligned column 10 takes 0.25 of source
    // column 7 and 0.75 of column 8, which is position 7.75.
    const double sx = -snapped(shift.dx);
    const double sy = -snapped(shift.dy);
    int ox = int(std::floor(sx));
    int oy = int(std::floor(sy));
    double fx = sx - ox;
    double fy = sy - oy;
    // Should the subtraction round up to 1, the whole pixel goes into the offset, so that the
    // fraction stays below 1.
    if (fx >= 1.0) {
        fx = 0.0;
        ++ox;
    }
    if (fy >= 1.0) {
        fy = 0.0;
        ++oy;
    }
    const bool blendX = fx > 0.0;
    const bool blendY = fy > 0.0;
    // The first digit stands for x, the second for y, and the four add up to 1: fx = 0.25 and fy =
    // 0.5 give 0.375, 0.125, 0.375 and 0.125.
    const double w00 = (1.0 - fx) * (1.0 - fy);
    const double w10 = fx * (1.0 - fy);
    const double w01 = (1.0 - fx) * fy;
    const double w11 = fx * fy;

    std::vector<double> out(std::size_t(crop.width) * std::size_t(crop.height));
    const std::size_t w = std::size_t(map.width);
    for (int j = 0; j < crop.height; ++j) {
        // The crop must come from commonArea with this shift among its input: x - dx then lies in
        // 0 … width - 1, and where it has a fraction the next column is still on the map. The same
        // holds for rows.
        const double* row = map.pixels + std::size_t(crop.y + j + oy) * w + (crop.x + ox);
        // Without a vertical blend the row below may not exist, so no pointer to it is formed.
        const double* below = blendY ? row + w : row;
        double* o = out.data() + std::size_t(j) * std::size_t(crop.width);
        for (int i = 0; i < crop.width; ++i) {
            double v;
            if (blendX && blendY)
                v = w00 * row[i] + w10 * row[i + 1] + w01 * below[i] + w11 * below[i + 1];
            else if (blendX)
                v = (1.0 - fx) * row[i] + fx * row[i + 1];
            else if (blendY)
                v = (1.0 - fy) * row[i] + fy * below[i];
            else
                v = row[i];
            o[i] = v;
        }
    }
    return out;
}

// The four weights of cubic convolution (Keys, a = −0.5) at offsets −1 … 2 for a fraction t;
// t = 0 is one weight, so that a whole-pixel shift copies pixels exactly.
struct CubicTaps
{
    int first = 0; // offset of the first tap
    int count = 1;
    double w[4] = {1.0, 0.0, 0.0, 0.0};
};

// For t = 0.5 the weights are -0.0625, 0.5625, 0.5625 and -0.0625. They add up to 1, but the
// negative outer ones let a result overshoot the range of its source pixels near an edge.
CubicTaps cubicTaps(double t)
{
    CubicTaps taps;
    if (t <= 0.0)
        return taps;
    taps.first = -1;
    taps.count = 4;
    taps.w[0] = ((-0.5 * t + 1.0) * t - 0.5) * t;
    taps.w[1] = (1.5 * t - 2.5) * t * t + 1.0;
    taps.w[2] = ((-1.5 * t + 2.0) * t + 0.5) * t;
    taps.w[3] = (0.5 * t - 0.5) * t * t;
    return taps;
}

// As resample, by cubic convolution: sharp edges keep their shape where bilinear weights
// blur them by up to half a pixel. Taps beyond the map repeat its border pixel.
std::vector<double> resampleCubic(const AlignMap& map, const AlignShift& shift,
                                  const AlignCrop& crop)
{
    // Source pixel x + shiftX + fraction for aligned pixel x, as in resample.
    const double sx = -snapped(shift.dx);
    const double sy = -snapped(shift.dy);
    int shiftX = int(std::floor(sx));
    int shiftY = int(std::floor(sy));
    double fx = sx - shiftX;
    double fy = sy - shiftY;
    if (fx >= 1.0) {
        fx = 0.0;
        ++shiftX;
    }
    if (fy >= 1.0) {
        fy = 0.0;
        ++shiftY;
    }
    // The kernel is separable: a pass along x and then one along y cost 4 + 4 taps per pixel
    // instead of 16, and a direction with a whole-pixel shift costs one.
    const CubicTaps tx = cubicTaps(fx);
    const CubicTaps ty = cubicTaps(fy);
    const auto clamp = [](int v, int n) { return std::min(std::max(v, 0), n - 1); };

    // Along the rows first, for every source row the crop reads.
    const int rowFrom = crop.y + shiftY + ty.first;
    // Four taps need three rows more than the crop has, a single tap none.
    const int rows = crop.height + ty.count - 1;
    std::vector<double> across(std::size_t(rows) * std::size_t(crop.width));
    // The clamped source columns are the same for every row, so they are worked out once and kept
    // out of the pixel loop.
    std::vector<int> columns(std::size_t(crop.width) * std::size_t(tx.count));
    for (int i = 0; i < crop.width; ++i) {
        for (int t = 0; t < tx.count; ++t)
            columns[std::size_t(i * tx.count + t)] =
                clamp(crop.x + i + shiftX + tx.first + t, map.width);
    }
    for (int r = 0; r < rows; ++r) {
        const double* in =
            map.pixels + std::size_t(clamp(rowFrom + r, map.height)) * std::size_t(map.width);
        double* o = across.data() + std::size_t(r) * std::size_t(crop.width);
        for (int i = 0; i < crop.width; ++i) {
            const int* c = columns.data() + std::size_t(i * tx.count);
            double v = tx.w[0] * in[c[0]];
            for (int t = 1; t < tx.count; ++t)
                v += tx.w[t] * in[c[t]];
            o[i] = v;
        }
    }
    std::vector<double> out(std::size_t(crop.width) * std::size_t(crop.height));
    for (int j = 0; j < crop.height; ++j) {
        double* o = out.data() + std::size_t(j) * std::size_t(crop.width);
        // rowFrom already includes the first tap's offset, so tap t of output row j is row j + t
        // of across.
        const double* first = across.data() + std::size_t(j) * std::size_t(crop.width);
        for (int i = 0; i < crop.width; ++i)
            o[i] = ty.w[0] * first[i];
        for (int t = 1; t < ty.count; ++t) {
            const double* in = first + std::size_t(t) * std::size_t(crop.width);
            for (int i = 0; i < crop.width; ++i)
                o[i] += ty.w[t] * in[i];
        }
    }
    return out;
}

} // namespace

// The area is the intersection of all shifted maps with the unshifted grid. For width 100 and dx
// between -1.5 and 2.25, left is 3 and right is floor(97.5) = 97, which makes 95 columns. No
// shifts, a shift that is not finite or no overlap return the crop as constructed, which callers
// test with isEmpty().
AlignCrop StackAlign::commonArea(const std::vector<AlignShift>& shifts, int width, int height)
{
    AlignCrop crop;
    if (shifts.empty() || width <= 0 || height <= 0)
        return crop;
    double lowX = 0.0;
    double highX = 0.0;
    double lowY = 0.0;
    double highY = 0.0;
    for (std::size_t i = 0; i < shifts.size(); ++i) {
        // Snapped just as in the resamplers, so that crop and pixel reads agree: 3.0000000001
        // gives a left edge of 3, not 4.
        const double dx = snapped(shifts[i].dx);
        const double dy = snapped(shifts[i].dy);
        if (!std::isfinite(dx) || !std::isfinite(dy))
            return crop;
        lowX = i == 0 ? dx : std::min(lowX, dx);
        highX = i == 0 ? dx : std::max(highX, dx);
        lowY = i == 0 ? dy : std::min(lowY, dy);
        highY = i == 0 ? dy : std::max(highY, dy);
    }
    // Map k covers x - dx in 0 … width - 1, i.e. x in dx … width - 1 + dx; the grid itself
    // ends at 0 and width - 1. Tested in doubles first: a huge shift must not overflow an int.
    const double left = std::max(0.0, std::ceil(highX));
    const double right = std::min(double(width - 1), std::floor(width - 1 + lowX));
    const double top = std::max(0.0, std::ceil(highY));
    const double bottom = std::min(double(height - 1), std::floor(height - 1 + lowY));
    if (right < left || bottom < top)
        return crop;
    crop.x = int(left);
    crop.y = int(top);
    // Both edges are inclusive, hence the 1.
    crop.width = int(right - left) + 1;
    crop.height = int(bottom - top) + 1;
    return crop;
}

AlignResult StackAlign::registerMaps(const std::vector<AlignMap>& maps, const AlignOptions& options)
{
    AlignResult result;
    if (!acceptable(maps, &result))
        return result;
    const int count = int(maps.size());
    const int ref = options.reference;
    if (ref < 0 || ref >= count)
        return refusal(QCoreApplication::translate(
                           "StackAlign", "The reference map %1 is not one of the %2 maps.")
                           .arg(ref + 1)
                           .arg(count));

    std::vector<MapStats> stats(maps.size());
    forEachIndex(count, options.threads,
                 [&](int i) { stats[std::size_t(i)] = statsOf(maps[std::size_t(i)]); });
    // The verdicts are passed in a serial loop, so the first bad map of the stack is reported
    // however the threads ran. The count of finite pixels is tested first because isFlat would
    // also be true for a map without any.
    for (int i = 0; i < count; ++i) {
        if (stats[std::size_t(i)].finite == 0)
            return refusal(
                QCoreApplication::translate(
                    "StackAlign", "Map %1 has no pixel with a number: nothing to register.")
                    .arg(i + 1),
                i);
        if (isFlat(stats[std::size_t(i)]))
            return refusal(QCoreApplication::translate(
                               "StackAlign", "Map %1 is flat: it has no structure to register.")
                               .arg(i + 1),
                           i);
    }

    const int width = maps[0].width;
    const int height = maps[0].height;
    // The maps' places along the energy axis, and their order on it.
    std::vector<double> positions = options.energies;
    // Energies that do not match the maps in number, none at all included, are replaced by 0, 1, 2
    // …, which makes the stack order the axis.
    if (positions.size() != maps.size()) {
        positions.resize(maps.size());
        std::iota(positions.begin(), positions.end(), 0.0);
    }
    std::vector<int> order(maps.size());
    std::iota(order.begin(), order.end(), 0);
    // A stable sort keeps maps of equal energy in stack order.
    std::stable_sort(order.begin(), order.end(), [&positions](int a, int b) {
        return positions[std::size_t(a)] < positions[std::size_t(b)];
    });

    // Pairs (a, b): map b registered against map a.
    const bool pairwise = options.mode == AlignMode::Pairwise;
    std::vector<AlignPair> pairs;
    if (pairwise) {
        // p and q are places on the energy axis, and order turns them into map indices. With two
        // neighbours, four maps would give the places 0-1, 0-2, 1-2, 1-3 and 2-3.
        for (int p = 0; p < count; ++p) {
            for (int q = p + 1; q < count && q <= p + AlignOptions::Neighbours; ++q)
                pairs.push_back(AlignPair{order[std::size_t(p)], order[std::size_t(q)], {}, 0.0});
        }
    } else {
        for (int i = 0; i < count; ++i) {
            if (i != ref)
                pairs.push_back(AlignPair{ref, i, {}, 0.0});
        }
    }
    // The pairs of each map they are measured against.
    std::vector<std::vector<int>> against(maps.size());
    for (std::size_t p = 0; p < pairs.size(); ++p)
        against[std::size_t(pairs[p].a)].push_back(int(p));
    // Only maps that serve as a pair's first member need a spectrum: one map in the reference
    // mode, and in pairwise mode all but the last on the axis.
    std::vector<int> references;
    for (int i = 0; i < count; ++i) {
        if (!against[std::size_t(i)].empty())
            references.push_back(i);
    }

    std::mutex reporting;
    int done = 0;
    // Spectra and pairs each count as one step, since both kinds of job call step().
    const int total = int(references.size() + pairs.size());
    const auto cancelled = [&options] { return options.cancel && options.cancel->load(); };
    const auto step = [&] {
        if (!options.progress)
            return;
        // The lock covers the callback as well as the count, so done values arrive in rising order
        // and one at a time. The callback runs on whichever thread finished the job, and a slow
        // one holds up the others.
        const std::lock_guard<std::mutex> lock(reporting);
        options.progress(++done, total);
    };

    // Pairwise on the gradient images, the reference way on the maps themselves.
    std::vector<std::vector<double>> gradients(pairwise ? maps.size() : 0);
    if (pairwise) {
        forEachIndex(count, options.threads, [&](int i) {
            gradients[std::size_t(i)] = PairwiseRegistration::gradient(maps[std::size_t(i)]);
        });
    }
    // The pointers stay valid through all chunks because gradients is not resized after this
    // point.
    const auto image = [&](int i) {
        return pairwise ? gradients[std::size_t(i)].data() : maps[std::size_t(i)].pixels;
    };
    const auto measure = [&](const PhaseCorrelation& c, int p) {
        if (cancelled())
            return;
        AlignPair& pair = pairs[std::size_t(p)];
        pair.shift = c.measure(image(pair.b), &pair.peak);
        step();
    };
    // The reference maps' spectra in chunks of the stack, made in parallel, then their pairs
    // measured in parallel: a long stack holds a chunk's spectra at a time.
    const int chunk = std::max(minimumChunk, 2 * workerCount(options.threads, count));
    for (std::size_t from = 0; from < references.size() && !cancelled();
         from += std::size_t(chunk)) {
        const std::size_t to = std::min(references.size(), from + std::size_t(chunk));
        // Indexed by map rather than by place in the chunk, so that a pair finds its spectrum
        // through its member a. The vector ends with the loop pass, which frees the spectra before
        // the next chunk.
        std::vector<std::unique_ptr<PhaseCorrelation>> spectra(maps.size());
        forEachIndex(int(to - from), options.threads, [&](int r) {
            if (cancelled())
                return;
            const int i = references[from + std::size_t(r)];
            auto c = std::make_unique<PhaseCorrelation>(width, height, options.window,
                                                        options.upsampling);
            // The reference is set before the object is shared; the measuring loop starts only
            // after this one has joined and then calls just the const measure().
            c->setReference(image(i));
            spectra[std::size_t(i)] = std::move(c);
            step();
        });
        // A cancelled chunk leaves some spectra unmade: none of its pairs is measured.
        if (cancelled())
            break;
        // The pairs are flattened into one list so that threads share pairs, not references. In
        // the reference mode a single spectrum serves every pair, and splitting by reference would
        // leave one thread with all the work.
        std::vector<int> measured;
        for (std::size_t r = from; r < to; ++r) {
            const std::vector<int>& list = against[std::size_t(references[r])];
            measured.insert(measured.end(), list.begin(), list.end());
        }
        forEachIndex(int(measured.size()), options.threads, [&](int j) {
            const int p = measured[std::size_t(j)];
            measure(*spectra[std::size_t(pairs[std::size_t(p)].a)], p);
        });
    }
    // A cancel seen here discards everything, even if the last pair has just been measured.
    if (cancelled()) {
        AlignResult stopped = refusal(
            QCoreApplication::translate("StackAlign", "The registration was cancelled."));
        stopped.cancelled = true;
        return stopped;
    }

    // In the reference mode no pair has the reference as its member b, so it keeps these starting
    // values, peak 1 among them.
    result.shifts.assign(maps.size(), AlignShift{});
    result.peaks.assign(maps.size(), 1.0);
    result.interpolated.assign(maps.size(), false);
    if (pairwise) {
        // A pair's shift is relative to its member a, which need not be ref, so one shift per map
        // has to be solved from all pairs together.
        const PairwiseRegistration::Solution solved =
            PairwiseRegistration::solve(count, pairs, ref, positions, options.doubtfulPeak);
        result.shifts = solved.shifts;
        result.peaks = solved.peaks;
        result.residuals = solved.residuals;
        result.interpolated = solved.interpolated;
    } else {
        for (const AlignPair& p : pairs) {
            result.shifts[std::size_t(p.b)] = p.shift;
            result.peaks[std::size_t(p.b)] = p.peak;
            // A peak equal to the limit still counts as good. The measured peak is kept for a
            // doubtful map too; only the flag tells that its shift is to be replaced.
            result.interpolated[std::size_t(p.b)] = p.peak < options.doubtfulPeak;
        }
        // Comes after the loop because it needs the flags of all maps.
        PairwiseRegistration::interpolate(result.shifts, result.interpolated, positions);
    }

    result.crop = commonArea(result.shifts, width, height);
    // Unlike the refusals above, this result still carries the shifts and peaks that were found,
    // for a caller that wants to show them.
    if (result.crop.isEmpty()) {
        result.message = QCoreApplication::translate(
            "StackAlign", "The shifts leave no area that every map covers.");
        return result;
    }
    result.ok = true;
    return result;
}

AlignResult StackAlign::applyShifts(const std::vector<AlignMap>& maps,
                                    const std::vector<AlignShift>& shifts, int threads,
                                    AlignResampling resampling)
{
    AlignResult result;
    if (!acceptable(maps, &result))
        return result;
    if (shifts.size() != maps.size())
        return refusal(QCoreApplication::translate("StackAlign", "%1 shifts are given for %2 maps.")
                           .arg(shifts.size())
                           .arg(maps.size()));
    // Tested ahead of commonArea, which would answer such a shift with an empty crop and so with a
    // message that names no map.
    for (std::size_t i = 0; i < shifts.size(); ++i) {
        if (!std::isfinite(shifts[i].dx) || !std::isfinite(shifts[i].dy))
            return refusal(
                QCoreApplication::translate("StackAlign", "The shift of map %1 is not a number.")
                    .arg(i + 1),
                int(i));
    }
    // One crop for the whole stack: the output maps have equal size, and a pixel index means the
    // same place in each of them.
    const AlignCrop crop = commonArea(shifts, maps[0].width, maps[0].height);
    if (crop.isEmpty())
        return refusal(QCoreApplication::translate(
            "StackAlign", "The shifts leave no area that every map covers."));

    result.shifts = shifts;
    result.crop = crop;
    // Sized before the loop, so that jobs assign to existing elements and none moves the vector
    // under another.
    result.maps.resize(maps.size());
    forEachIndex(int(maps.size()), threads, [&](int i) {
        const AlignMap& m = maps[std::size_t(i)];
        const AlignShift& s = shifts[std::size_t(i)];
        result.maps[std::size_t(i)] = resampling == AlignResampling::Cubic
                                          ? resampleCubic(m, s, crop)
                                          : resample(m, s, crop);
    });
    result.ok = true;
    return result;
}

AlignResult StackAlign::alignMaps(const std::vector<AlignMap>& maps, const AlignOptions& options)
{
    AlignResult found = registerMaps(maps, options);
    // The failed registration is returned whole, with its message, failed map and cancelled flag.
    if (!found.ok)
        return found;
    AlignResult aligned = applyShifts(maps, found.shifts, options.threads, options.resampling);
    // applyShifts starts from a new result, so the peaks have to be carried over by hand.
    aligned.peaks = found.peaks;
    return aligned;
}
