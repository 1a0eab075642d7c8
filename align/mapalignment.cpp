/*
 * Checks a stack of maps, hands it to StackAlign for registration or shifting, and turns the
 * outcome into messages and header lines that name the user's maps. Both directions start alike:
 * sameSize compares the maps, then Pixels wraps them in views that borrow their memory, so the
 * maps must outlive the call. Registration rounds the shifts first and derives the crop from the
 * rounded values; applying shifts takes the crop from StackAlign and builds one cropped A2DData
 * per map in parallel. The crop travels on as a header line, which cropLine writes and cropOf
 * reads back. The remaining functions are stateless helpers that choose a mode, look up energies
 * and format reports.
 */
#include "align/mapalignment.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <thread>

namespace {

// The pixels of every map as the library reads them: width × height values, a map shorter
// than its size made up with missing pixels.
class Pixels
{
public:
    // The views point into the maps' own data wherever that is long enough, so neither the maps
    // nor their pixel vectors may change while this object is in use.
    explicit Pixels(const std::vector<MapAlignment::Map>& maps)
    {
        for (const MapAlignment::Map& m : maps) {
            const A2DData& d = *m.data;
            // A zero or negative side gives n = 0, which keeps a negative int from turning into a
            // huge unsigned size.
            const std::size_t n =
                d.width > 0 && d.height > 0 ? std::size_t(d.width) * std::size_t(d.height) : 0;
            const double* pixels = d.mu.data();
            // A 4 x 3 map with only 10 values is copied and gets two NaN at the end. Values beyond
            // width × height need no copy, since the view's size leaves them out.
            if (d.mu.size() < n) {
                std::vector<double> padded(d.mu);
                padded.resize(n, std::numeric_limits<double>::quiet_NaN());
                copies.push_back(std::move(padded));
                pixels = copies.back().data();
            }
            // The null pointer marks a map without pixels; registerMaps tests for it when it words
            // the message.
            views.push_back(AlignMap{n > 0 ? pixels : nullptr, d.width, d.height});
        }
    }

    std::vector<AlignMap> views;

private:
    std::vector<std::vector<double>> copies; // a vector's data stay put when it is moved
};

// The maps' own checks, with the maps called by their names: the library would number them.
bool sameSize(const std::vector<MapAlignment::Map>& maps, QString* message)
{
    // Every map is compared with the first, and the first one that differs is reported. For an
    // empty list or a single map the loop does not run and the answer is true.
    for (std::size_t i = 1; i < maps.size(); ++i) {
        const A2DData& a = *maps[i].data;
        const A2DData& b = *maps[0].data;
        if (a.width == b.width && a.height == b.height)
            continue;
        *message = MapAlignment::tr("%1: the map is %2 x %3 pixels, %4 is %5 x %6; the maps to "
                                    "align must have one size.")
                       .arg(maps[i].name)
                       .arg(a.width)
                       .arg(a.height)
                       .arg(maps[0].name)
                       .arg(b.width)
                       .arg(b.height);
        return false;
    }
    return true;
}

// Needs non-null pixels. Pixels gives a non-null pointer only when both sides are positive, so the
// casts below cannot wrap.
bool hasNumber(const AlignMap& m)
{
    const std::size_t n = std::size_t(m.width) * std::size_t(m.height);
    return std::any_of(m.pixels, m.pixels + n, [](double v) { return std::isfinite(v); });
}

// work(k) for k = 0 … count − 1 on up to threads threads (0: one per core).
void forEachMap(std::size_t count, int threads, const std::function<void(std::size_t)>& work)
{
    // hardware_concurrency may return 0 when the number of cores is unknown, hence the lower bound
    // of 1.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t n =
        std::min<std::size_t>(count, threads > 0 ? std::size_t(threads) : std::size_t(cores));
    // The shared counter hands out each index exactly once, so a thread that finishes a small map
    // early simply takes the next one. Calls of work overlap, so work(k) may write only to what
    // belongs to k.
    std::atomic<std::size_t> next{0};
    auto run = [&] {
        for (std::size_t k = next++; k < count; k = next++)
            work(k);
    };
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread works too: 5 maps on 8 cores give n = 5, which is 4
    // pool threads and the caller.
    for (std::size_t t = 1; t < n; ++t)
        pool.emplace_back(run);
    run();
    // Joining before the return is what lets the threads use next, count and work by reference.
    for (std::thread& t : pool)
        t.join();
}

double roundedShift(double v)
{
    // With Upsampling = 100, 1.23456 becomes 123.456, then 123, then 1.23; −0.003 becomes −0.3 and
    // rounds to −0, which the next line turns into plain 0.
    const double r = std::round(v * MapAlignment::Upsampling) / MapAlignment::Upsampling;
    return r == 0.0 ? 0.0 : r; // no "-0" in fields and files
}

} // namespace

AlignResult MapAlignment::registerMaps(const std::vector<Map>& maps, int reference, bool window,
                                       int threads)
{
    // A default Registration means reference mode, no energies, no progress calls and no cancel
    // flag.
    return registerMaps(maps, reference, window, threads, Registration());
}

AlignResult MapAlignment::registerMaps(const std::vector<Map>& maps, int reference, bool window,
                                       int threads, const Registration& how)
{
    AlignResult result;
    // Fewer than two maps have nothing to compare and go straight to StackAlign, which decides
    // what to do with them.
    if (maps.size() >= 2 && !sameSize(maps, &result.message))
        return result;
    // Must live until the messages below are made: they look at the failed map's view again, and
    // padded copies belong to this object.
    const Pixels pixels(maps);
    AlignOptions options;
    options.reference = reference;
    options.window = window;
    options.upsampling = Upsampling;
    options.threads = threads;
    options.mode = how.mode;
    options.energies = how.energies;
    options.doubtfulPeak = DoubtfulPeak;
    options.progress = how.progress;
    options.cancel = how.cancel;
    result = StackAlign::registerMaps(pixels.views, options);
    // StackAlign knows maps by index only. When it blames one, its message is replaced by one with
    // the map's name; a failure without a valid index keeps the library's message.
    const int failed = result.failedMap;
    if (!result.ok && failed >= 0 && failed < int(maps.size())) {
        const AlignMap& m = pixels.views[std::size_t(failed)];
        const QString& name = maps[std::size_t(failed)].name;
        // The null test has to come first, because hasNumber reads through the pointer. What has
        // pixels and at least one finite value is reported as flat.
        if (m.pixels == nullptr)
            result.message = tr("%1: the map has no pixels.").arg(name);
        else if (!hasNumber(m))
            result.message =
                tr("%1: the map has no pixel with a number; nothing to register.").arg(name);
        else
            result.message = tr("%1: the map is flat; it has no structure to register.").arg(name);
    }
    // Rounding comes before the crop is computed, so that the crop belongs to exactly the shifts
    // the caller receives and may later pass to applyShifts.
    for (AlignShift& s : result.shifts) {
        s.dx = roundedShift(s.dx);
        s.dy = roundedShift(s.dy);
    }
    // The crop of the shifts as they are given out.
    if (!result.shifts.empty()) {
        // This replaces the crop that came with the result, which was not computed from the
        // rounded shifts.
        result.crop =
            StackAlign::commonArea(result.shifts, maps[0].data->width, maps[0].data->height);
        // With shifts present, success depends on whether the rounded crop has any area. The
        // shifts stay in the result either way.
        result.ok = !result.crop.isEmpty();
        result.message = result.ok
                             ? QString()
                             : QCoreApplication::translate(
                                   "StackAlign", "The shifts leave no area that every map covers.");
    }
    return result;
}

MapAlignment::Aligned MapAlignment::applyShifts(const std::vector<Map>& maps,
                                                const std::vector<AlignShift>& shifts, int threads,
                                                int withCoordinates)
{
    Aligned out;
    if (maps.size() >= 2 && !sameSize(maps, &out.message))
        return out;
    // Checks only indices that have both a shift and a map; a differing number of shifts is not
    // reported here but left to StackAlign::applyShifts.
    for (std::size_t i = 0; i < shifts.size() && i < maps.size(); ++i) {
        if (!std::isfinite(shifts[i].dx) || !std::isfinite(shifts[i].dy)) {
            out.message = tr("%1: the shift is not a number.").arg(maps[i].name);
            return out;
        }
    }
    // Declared outside the block so that the padded copies in pixels are released before the
    // output maps are built.
    AlignResult moved;
    {
        const Pixels pixels(maps);
        moved = StackAlign::applyShifts(pixels.views, shifts, threads, AlignResampling::Cubic);
    }
    if (!moved.ok) {
        out.message = moved.message;
        return out;
    }
    const AlignCrop& c = moved.crop;
    const QString line = cropLine(c);
    out.crop = c;
    // Sized before the threads start: each one then fills its own element, and the vector never
    // reallocates under them.
    out.maps.resize(maps.size());
    // Each map on a thread of its own: the coordinates of large maps take a while to write.
    forEachMap(maps.size(), threads, [&](std::size_t k) {
        const A2DData& source = *maps[k].data;
        A2DData& map = out.maps[k];
        // Earlier header lines are kept, even a crop line from a previous alignment. The new line
        // goes last, which is where cropOf looks first.
        map.headerLines = source.headerLines;
        map.headerLines.append(line);
        map.width = c.width;
        map.height = c.height;
        // Takes the pixels over without copying; each k is handled once, so nothing reads
        // moved.maps[k] afterwards.
        map.mu = std::move(moved.maps[k]);
        // A map that lacks x or y counts as lying on the plain grid, where column and row are the
        // coordinates. If its crop also starts at (0, 0), leaving x and y empty still describes it
        // correctly.
        const bool grid = source.x.empty() || source.y.empty();
        // Not needed, or the original grid itself.
        if ((withCoordinates >= 0 && std::size_t(withCoordinates) != k) ||
            (grid && c.x == 0 && c.y == 0))
            return;
        const std::size_t n = map.mu.size();
        map.x.resize(n);
        map.y.resize(n);
        for (int j = 0; j < c.height; ++j) {
            const std::size_t row = std::size_t(j) * std::size_t(c.width);
            // Index in the source of the first pixel of this crop row. For a source 100 wide with
            // the crop at (3, 2), row j = 1 starts at 3 · 100 + 3 = 303. The 64-bit type keeps the
            // product from overflowing int.
            const std::int64_t from = std::int64_t(c.y + j) * source.width + c.x;
            for (int i = 0; i < c.width; ++i) {
                // A pixel beyond a short map has the coordinates of its place on the grid.
                const bool known = !grid && from + i < source.pixelCount();
                // The shift plays no part here: a pixel takes the coordinates of its place in the
                // uncropped map, not of the spot its value was moved from.
                map.x[row + std::size_t(i)] =
                    known ? source.x[std::size_t(from + i)] : double(c.x + i);
                map.y[row + std::size_t(i)] =
                    known ? source.y[std::size_t(from + i)] : double(c.y + j);
            }
        }
    });
    out.ok = true;
    return out;
}

// Two maps form a single pair, which leaves nothing to average or cross-check, so pairwise starts
// at three.
AlignMode MapAlignment::defaultMode(int mapCount)
{
    return mapCount >= 3 ? AlignMode::Pairwise : AlignMode::Reference;
}

// The match is exact and case-sensitive; *mode is left alone when the name is unknown.
bool MapAlignment::modeOf(const QString& name, AlignMode* mode)
{
    if (name == QLatin1String("reference"))
        *mode = AlignMode::Reference;
    else if (name == QLatin1String("pairwise"))
        *mode = AlignMode::Pairwise;
    else
        return false;
    return true;
}

int MapAlignment::highestEnergy(const std::vector<double>& energies)
{
    int best = -1;
    for (int i = 0; i < int(energies.size()); ++i) {
        // The strict comparison makes the first of several equal energies win.
        if (best < 0 || energies[std::size_t(i)] > energies[std::size_t(best)])
            best = i;
    }
    return best;
}

std::vector<int> MapAlignment::near(const std::vector<double>& energies, double e)
{
    std::vector<int> found;
    for (int i = 0; i < int(energies.size()); ++i) {
        // The bound is inclusive and several maps may match; indices come out in ascending order.
        // For e = 100, energies of 99.96 and 100.04 match and 100.06 does not.
        if (std::abs(energies[std::size_t(i)] - e) <= EnergyTolerance)
            found.push_back(i);
    }
    return found;
}

// cropOf parses this exact layout, so the two must change together.
QString MapAlignment::cropLine(const AlignCrop& crop)
{
    return QStringLiteral("# CROP %1 %2 %3 %4")
        .arg(crop.x)
        .arg(crop.y)
        .arg(crop.width)
        .arg(crop.height);
}

bool MapAlignment::cropOf(const QStringList& headerLines, AlignCrop* crop)
{
    // Searches backwards because a map aligned more than once carries several crop lines, and the
    // last describes the latest crop.
    for (qsizetype i = headerLines.size() - 1; i >= 0; --i) {
        // Runs of blanks collapse first, so "#  CROP 3 2 90 80" still splits into the six items
        // expected below.
        const QStringList items = headerLines.at(i).simplified().split(QLatin1Char(' '));
        if (items.size() != 6 || items.at(0) != QLatin1String("#") ||
            items.at(1) != QLatin1String("CROP"))
            continue;
        int v[4] = {};
        bool ok = true;
        for (int k = 0; k < 4 && ok; ++k)
            v[k] = items.at(k + 2).toInt(&ok);
        // A line with a bad number, a negative origin or an empty size is passed over, and the
        // search goes on to earlier lines.
        if (!ok || v[0] < 0 || v[1] < 0 || v[2] <= 0 || v[3] <= 0)
            continue;
        *crop = AlignCrop{v[0], v[1], v[2], v[3]};
        return true;
    }
    return false;
}

// Column and row are given as stored, counted from 0; width and height are those of the maps
// before cropping.
QString MapAlignment::cropReport(const AlignCrop& crop, int width, int height)
{
    return tr("Aligned maps: %1 x %2 pixels from column %3, row %4 of the %5 x %6 maps.")
        .arg(crop.width)
        .arg(crop.height)
        .arg(crop.x)
        .arg(crop.y)
        .arg(width)
        .arg(height);
}

QString MapAlignment::number(double v)
{
    // No "-0" for a shift that rounds to nothing.
    return QString::number(v == 0.0 ? 0.0 : v, 'g', 6);
}

QString MapAlignment::shiftLine(double energy, const AlignShift& shift, double peak, bool reference)
{
    // Twelve digits keep the energy as entered, where number would cut it to six.
    const QString e = QString::number(energy, 'g', 12);
    // Tested before the peak, so the reference's line never shows a peak, whatever value is
    // passed.
    if (reference)
        return tr("Shift at %1 eV: dx = %2, dy = %3 px (reference)")
            .arg(e, number(shift.dx), number(shift.dy));
    if (std::isnan(peak))
        return tr("Shift at %1 eV: dx = %2, dy = %3 px").arg(e, number(shift.dx), number(shift.dy));
    return tr("Shift at %1 eV: dx = %2, dy = %3 px, correlation peak %4")
        .arg(e, number(shift.dx), number(shift.dy), QString::number(peak, 'f', 2));
}

// Needs k to be a valid index of found.peaks, and of found.residuals unless that is empty; only
// interpolated may be shorter.
QString MapAlignment::registeredLine(double energy, const AlignShift& s, const AlignResult& found,
                                     std::size_t k, bool reference)
{
    const QString e = QString::number(energy, 'g', 12);
    const QString peak = QString::number(found.peaks[k], 'f', 2);
    // Comes first, so an interpolated reference is also reported as interpolated.
    if (k < found.interpolated.size() && found.interpolated[k])
        return tr("Shift at %1 eV: dx = %2, dy = %3 px, interpolated (correlation peak only %4)")
            .arg(e, number(s.dx), number(s.dy), peak);
    // No residuals means the maps were not registered pairwise, and the plain report is enough.
    if (found.residuals.empty())
        return shiftLine(energy, s, found.peaks[k], reference);
    const QString residual = QString::number(found.residuals[k], 'f', 3);
    if (reference)
        return tr("Shift at %1 eV: dx = %2, dy = %3 px (reference), correlation peak %4, "
                  "residual %5 px")
            .arg(e, number(s.dx), number(s.dy), peak, residual);
    return tr("Shift at %1 eV: dx = %2, dy = %3 px, correlation peak %4, residual %5 px")
        .arg(e, number(s.dx), number(s.dy), peak, residual);
}

QString MapAlignment::interpolatedDoubt(const QString& name, const AlignResult& found,
                                        std::size_t k)
{
    // An empty string tells the caller there is nothing to warn about.
    if (k >= found.interpolated.size() || !found.interpolated[k])
        return QString();
    return tr("%1: the correlation peak is only %2: no structure to register; its shift is "
              "interpolated from its neighbours in energy.")
        .arg(name, QString::number(found.peaks[k], 'f', 2));
}
