#include "align/phasecorrelation.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>

namespace {

constexpr double twoPi = 6.283185307179586476925286766559;
// Points either side of the centre in each refinement stage. Each stage is ten times finer
// than the one before, so its 15 x 15 grid spans 1.4 steps of the previous one, more than the
// half step within which the true peak lies.
constexpr int refineHalf = 7;
constexpr double refineRatio = 10.0;
// Frequencies whose cross power is below this fraction of the largest carry no usable phase.
constexpr double negligiblePower = 1e-24;
// Standard deviation, in cycles per pixel, of the Gaussian weight on the phases. Measured maps
// are blurred by the optics and noisy, so their highest frequencies hold noise only; with equal
// weights those phases scatter the peak (0.4 px at a signal-to-noise ratio of 50). The weight
// smooths the correlation surface by about 3 px, which the sub-pixel refinement does not mind.
constexpr double spectralWidth = 0.05;

// Weights below this are taken as zero, which leaves out more than half of the spectrum (above
// 0.32 cycles per pixel) from the sub-pixel refinement.
constexpr double negligibleWeight = 1e-9;

double gauss(double f)
{
    const double w = std::exp(-0.5 * (f / spectralWidth) * (f / spectralWidth));
    return w < negligibleWeight ? 0.0 : w;
}

// FFTW plans are made once per map size and shared: making one is slow and not thread-safe,
// running one on other arrays of the same layout (fftw_execute_dft_*) is both quick and safe.
struct PlanCache
{
    struct Plans
    {
        fftw_plan forward = nullptr;
        fftw_plan inverse = nullptr;
    };

    PlanCache()
    {
        // Other code in the process may make FFTW plans too; this serialises the planner for all.
        fftw_make_planner_thread_safe();
    }
    ~PlanCache()
    {
        for (auto& entry : plans) {
            fftw_destroy_plan(entry.second.forward);
            fftw_destroy_plan(entry.second.inverse);
        }
    }

    Plans get(int width, int height)
    {
        std::lock_guard<std::mutex> lock(mutex);
        const auto key = std::make_pair(width, height);
        const auto found = plans.find(key);
        if (found != plans.end())
            return found->second;
        // In-place transforms: rows padded to 2 * (width / 2 + 1) doubles. FFTW_ESTIMATE leaves
        // the arrays alone and plans in microseconds; measuring would take seconds at 1024^2
        // for a gain the registration does not need.
        const std::size_t size = std::size_t(height) * std::size_t(width / 2 + 1);
        fftw_complex* scratch = fftw_alloc_complex(size);
        Plans made;
        made.forward = fftw_plan_dft_r2c_2d(height, width, reinterpret_cast<double*>(scratch),
                                            scratch, FFTW_ESTIMATE);
        made.inverse = fftw_plan_dft_c2r_2d(height, width, scratch,
                                            reinterpret_cast<double*>(scratch), FFTW_ESTIMATE);
        fftw_free(scratch);
        plans.emplace(key, made);
        return made;
    }

    std::mutex mutex;
    std::map<std::pair<int, int>, Plans> plans;
};

PlanCache& planCache()
{
    static PlanCache cache;
    return cache;
}

// Symmetric Hann window over n pixels, zero at both ends, moved by offset px (zero beyond
// its ends); all ones when off or too short to taper.
std::vector<double> hannAt(int n, bool on, double offset = 0.0)
{
    std::vector<double> w(std::size_t(n), 1.0);
    if (on && n > 2) {
        for (int i = 0; i < n; ++i) {
            const double s = i - offset;
            w[std::size_t(i)] =
                s <= 0.0 || s >= n - 1 ? 0.0 : 0.5 - 0.5 * std::cos(twoPi * s / (n - 1));
        }
    }
    return w;
}

} // namespace

void PhaseCorrelation::FftwFree::operator()(double* p) const
{
    fftw_free(p);
}

PhaseCorrelation::PhaseCorrelation(int width, int height, bool window, int upsampling)
    : width(width)
    , height(height)
    , complexWidth(width / 2 + 1)
    , upsampling(std::max(1, upsampling))
    , windowOn(window)
    , windowX(hannAt(width, window))
    , windowY(hannAt(height, window))
{
    // Column u of the half spectrum stands for itself and its mirror -u (Hermitian symmetry),
    // except u = 0; the Nyquist row and column, whose sign is ambiguous, count for nothing.
    mirror.assign(std::size_t(complexWidth), 2.0);
    mirror[0] = 1.0;
    if (width % 2 == 0)
        mirror[std::size_t(complexWidth - 1)] = 0.0;
    weightX.resize(std::size_t(complexWidth));
    for (int u = 0; u < complexWidth; ++u)
        weightX[std::size_t(u)] = gauss(double(u) / width);
    weightY.resize(std::size_t(height));
    double sumY = 0.0;
    for (int v = 0; v < height; ++v) {
        const bool nyquist = 2 * v == height;
        weightY[std::size_t(v)] =
            nyquist ? 0.0 : gauss(double(2 * v > height ? v - height : v) / height);
        sumY += weightY[std::size_t(v)];
    }
    double sumX = 0.0;
    for (int u = 0; u < complexWidth; ++u) {
        sumX += mirror[std::size_t(u)] * weightX[std::size_t(u)];
        if (mirror[std::size_t(u)] * weightX[std::size_t(u)] > 0.0)
            usedColumns = u + 1;
    }
    for (int v = 0; v < height; ++v) {
        if (weightY[std::size_t(v)] > 0.0)
            usedRows.push_back(v);
    }
    // The correlation of a map with itself at zero shift: every weighted phase is 1.
    peakScale = sumX * sumY;

    const PlanCache::Plans plans = planCache().get(width, height);
    forward = plans.forward;
    inverse = plans.inverse;
}

PhaseCorrelation::~PhaseCorrelation() = default;

PhaseCorrelation::Buffer PhaseCorrelation::allocate() const
{
    return Buffer(fftw_alloc_real(2 * std::size_t(height) * std::size_t(complexWidth)));
}

void PhaseCorrelation::transform(const double* pixels, double offsetX, double offsetY,
                                 double* buffer) const
{
    // The window follows the features: centred offset px away from the reference's. Its
    // weighted mean is taken off, so that the window's own shape does not correlate.
    std::vector<double> shiftedX;
    std::vector<double> shiftedY;
    const std::vector<double>* wx = &windowX;
    const std::vector<double>* wy = &windowY;
    if (offsetX != 0.0 || offsetY != 0.0) {
        shiftedX = hannAt(width, windowOn, offsetX);
        shiftedY = hannAt(height, windowOn, offsetY);
        wx = &shiftedX;
        wy = &shiftedY;
    }
    double weighted = 0.0;
    double weights = 0.0;
    for (int y = 0; y < height; ++y) {
        const double* in = pixels + std::size_t(y) * std::size_t(width);
        const double rowWeight = (*wy)[std::size_t(y)];
        for (int x = 0; x < width; ++x) {
            if (std::isfinite(in[x])) {
                const double w = rowWeight * (*wx)[std::size_t(x)];
                weighted += w * in[x];
                weights += w;
            }
        }
    }
    const double mean = weights > 0.0 ? weighted / weights : 0.0;
    const std::size_t stride = 2 * std::size_t(complexWidth);
    for (int y = 0; y < height; ++y) {
        const double* in = pixels + std::size_t(y) * std::size_t(width);
        double* out = buffer + std::size_t(y) * stride;
        const double rowWeight = (*wy)[std::size_t(y)];
        for (int x = 0; x < width; ++x) {
            const double v = in[x];
            out[x] = std::isfinite(v) ? (v - mean) * rowWeight * (*wx)[std::size_t(x)] : 0.0;
        }
    }
    fftw_execute_dft_r2c(forward, buffer, reinterpret_cast<fftw_complex*>(buffer));
}

void PhaseCorrelation::setReference(const double* pixels)
{
    reference = allocate();
    transform(pixels, 0.0, 0.0, reference.get());
}

void PhaseCorrelation::crossPower(double* spectrum) const
{
    // Cross power reference x conj(map); of it only the phase counts, weighted: its inverse
    // transform peaks at the shift that moves the map onto the reference. Frequencies of
    // weight zero are cleared without being computed.
    const std::size_t stride = 2 * std::size_t(complexWidth);
    const double* r = reference.get();
    double largest = 0.0;
    std::size_t next = 0;
    for (const int v : usedRows) {
        std::fill(spectrum + next, spectrum + std::size_t(v) * stride, 0.0);
        double* c = spectrum + std::size_t(v) * stride;
        const double* rv = r + std::size_t(v) * stride;
        for (int i = 0; i < 2 * usedColumns; i += 2) {
            const double re = rv[i] * c[i] + rv[i + 1] * c[i + 1];
            const double im = rv[i + 1] * c[i] - rv[i] * c[i + 1];
            c[i] = re;
            c[i + 1] = im;
            largest = std::max(largest, re * re + im * im);
        }
        std::fill(c + 2 * usedColumns, c + stride, 0.0);
        next = std::size_t(v + 1) * stride;
    }
    std::fill(spectrum + next, spectrum + std::size_t(height) * stride, 0.0);

    const double floor = largest * negligiblePower;
    for (const int v : usedRows) {
        double* c = spectrum + std::size_t(v) * stride;
        const double wy = weightY[std::size_t(v)];
        for (int u = 0; u < usedColumns; ++u) {
            const double power = c[2 * u] * c[2 * u] + c[2 * u + 1] * c[2 * u + 1];
            const double scale =
                power > floor ? wy * weightX[std::size_t(u)] / std::sqrt(power) : 0.0;
            c[2 * u] *= scale;
            c[2 * u + 1] *= scale;
        }
    }
}

AlignShift PhaseCorrelation::measure(const double* pixels, double* peak) const
{
    const std::size_t count = std::size_t(height) * std::size_t(complexWidth);
    Buffer cross = allocate();
    transform(pixels, 0.0, 0.0, cross.get());
    crossPower(cross.get());

    // Whole-pixel peak from the inverse transform (which overwrites its input, so on a copy).
    Buffer surface = allocate();
    std::memcpy(surface.get(), cross.get(), 2 * count * sizeof(double));
    fftw_execute_dft_c2r(inverse, reinterpret_cast<fftw_complex*>(surface.get()), surface.get());
    const std::size_t stride = 2 * std::size_t(complexWidth);
    int bestX = 0;
    int bestY = 0;
    double best = surface[0];
    for (int y = 0; y < height; ++y) {
        const double* row = surface.get() + std::size_t(y) * stride;
        for (int x = 0; x < width; ++x) {
            if (row[x] > best) {
                best = row[x];
                bestX = x;
                bestY = y;
            }
        }
    }
    surface.reset();

    // The transform is periodic: past the middle a peak stands for a negative shift.
    AlignShift shift{double(bestX > width / 2 ? bestX - width : bestX),
                     double(bestY > height / 2 ? bestY - height : bestY)};
    double value = 0.0;
    if (windowOn && upsampling > 1) {
        // The same window on both maps pulls the peak towards zero shift by a few per cent of
        // the shift; windowed where its features are, the map correlates without that pull.
        // Placing that window needs the first estimate to a tenth of a pixel only.
        shift = refineFrom(cross.get(), shift, std::min(upsampling, int(refineRatio)), &value);
        transform(pixels, -shift.dx, -shift.dy, cross.get());
        crossPower(cross.get());
    }
    shift = refineFrom(cross.get(), shift, upsampling, &value);
    if (peak)
        *peak = value / peakScale;
    return shift;
}

AlignShift PhaseCorrelation::refineFrom(const double* crossPower, AlignShift start, int factor,
                                        double* value) const
{
    const double finest = 1.0 / factor;
    if (factor == 1)
        return refine(crossPower, start.dx, start.dy, 1.0, 0, value);
    for (double step = 1.0; step > finest * (1.0 + 1e-9);) {
        step = std::max(step / refineRatio, finest);
        start = refine(crossPower, start.dx, start.dy, step, refineHalf, value);
    }
    return start;
}

AlignShift PhaseCorrelation::refine(const double* crossPower, double cx, double cy, double step,
                                    int half, double* value) const
{
    // The inverse DFT of the half spectrum at arbitrary (x, y), as a product of two small
    // matrices (upsampled cross-correlation): first over the rows v for each sample y, then
    // over the columns u for each sample x. Frequencies past the middle are negative; rows and
    // columns of weight zero (the Nyquist ones among them) are left out.
    const int points = 2 * half + 1;
    const std::size_t stride = 2 * std::size_t(complexWidth);
    std::vector<double> partial(std::size_t(points) * stride, 0.0);
    std::vector<double> ys(static_cast<std::size_t>(points));
    std::vector<double> xs(static_cast<std::size_t>(points));
    for (int k = 0; k < points; ++k) {
        ys[std::size_t(k)] = cy + (k - half) * step;
        xs[std::size_t(k)] = cx + (k - half) * step;
    }
    const int cw = usedColumns;
    for (const int v : usedRows) {
        const int fv = 2 * v > height ? v - height : v;
        const double* row = crossPower + std::size_t(v) * stride;
        for (int k = 0; k < points; ++k) {
            const double angle = twoPi * fv * ys[std::size_t(k)] / height;
            const double er = std::cos(angle);
            const double ei = std::sin(angle);
            double* t = partial.data() + std::size_t(k) * stride;
            for (int u = 0; u < cw; ++u) {
                const double rr = row[2 * u];
                const double ri = row[2 * u + 1];
                t[2 * u] += rr * er - ri * ei;
                t[2 * u + 1] += rr * ei + ri * er;
            }
        }
    }

    std::vector<double> cosX(points * std::size_t(cw));
    std::vector<double> sinX(points * std::size_t(cw));
    for (int j = 0; j < points; ++j) {
        for (int u = 0; u < cw; ++u) {
            const double angle = twoPi * u * xs[std::size_t(j)] / width;
            cosX[std::size_t(j) * cw + u] = mirror[std::size_t(u)] * std::cos(angle);
            sinX[std::size_t(j) * cw + u] = mirror[std::size_t(u)] * std::sin(angle);
        }
    }

    // On a tie the point nearest the centre wins: along a side of one or two pixels every
    // point correlates alike, and the shift there must stay where it is.
    AlignShift best{cx, cy};
    double bestValue = -1e300;
    int bestDistance = 0;
    for (int k = 0; k < points; ++k) {
        const double* t = partial.data() + std::size_t(k) * stride;
        for (int j = 0; j < points; ++j) {
            const double* cj = cosX.data() + std::size_t(j) * cw;
            const double* sj = sinX.data() + std::size_t(j) * cw;
            double sum = 0.0;
            for (int u = 0; u < cw; ++u)
                sum += t[2 * u] * cj[u] - t[2 * u + 1] * sj[u];
            const int distance = (j - half) * (j - half) + (k - half) * (k - half);
            if (sum > bestValue || (sum == bestValue && distance < bestDistance)) {
                bestValue = sum;
                bestDistance = distance;
                best = AlignShift{xs[std::size_t(j)], ys[std::size_t(k)]};
            }
        }
    }
    *value = bestValue;
    return best;
}
