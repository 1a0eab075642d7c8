// Kernel work of one 1024 x 1024 map with 8 used energy points and 2 references: the pixel
// absorbances ln(i0/it) and the per-pixel fit, without the result data set and histograms.
#include "calc/fourpoints.h"
#include "calc/neqfit.h"
#include "calc/neqsolver.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <random>
#include <vector>

namespace {

constexpr int mapWidth = 1024;
constexpr int mapHeight = 1024;
constexpr int pixelCount = mapWidth * mapHeight;

// Laid out like a map pixel: position and the two intensities.
struct Pixel
{
    double x;
    double y;
    double it;
    double i0;
};

// The logarithm is taken only when both intensities are nonzero: i0 = 100000 and it = 50000 give
// ln 2, about 0.693. With it = 0 the result is 1.0, and with i0 = 0 it is the value of it itself,
// so neither case divides by zero.
double muT(const Pixel& p)
{
    if (p.i0 != 0.0)
        return p.it != 0.0 ? std::log(p.i0 / p.it) : 1.0;
    return p.it;
}

// A smooth step from 0 to 1 plus a Gaussian peak, with its own positions and widths for each
// reference. For j = 0 at 8340 the step is 0.5 and the peak adds 0.4 * exp(-2.25), about 0.042, so
// the result is near 0.542.
double reference(int j, double e)
{
    const double step = 1.0 / (1.0 + std::exp(-(e - (j == 0 ? 8340 : 8346)) / (j == 0 ? 6 : 4)));
    const double u = (e - (j == 0 ? 8352 : 8365)) / (j == 0 ? 8 : 12);
    return step + (j == 0 ? 0.4 : 0.2) * std::exp(-u * u);
}

// The synthetic input shared by the benchmarks. The columns are indexed by reference and then
// energy, the maps by energy and then pixel, so collecting one pixel's values touches all eight
// maps.
struct Stack
{
    std::vector<double> energies{8300, 8320, 8335, 8342, 8350, 8360, 8380, 8420};
    std::vector<double> jumps{1.0, 1.3};
    std::vector<double> valences{2.0, 3.0};
    std::vector<std::vector<double>> columns;
    std::vector<std::vector<Pixel>> maps;

    Stack()
    {
        const std::size_t n = energies.size();
        columns.assign(2, std::vector<double>(n));
        for (int j = 0; j < 2; ++j) {
            for (std::size_t i = 0; i < n; ++i)
                columns[j][i] = reference(j, energies[i]);
        }
        maps.assign(n, std::vector<Pixel>(pixelCount));
        // The fixed seed gives the same data in every run with the same standard library, which
        // keeps the timings comparable.
        std::mt19937_64 rng(12345);
        std::uniform_real_distribution<double> fraction(0.0, 1.0);
        std::uniform_real_distribution<double> thickness(0.2, 1.5);
        std::uniform_real_distribution<double> noise(-0.002, 0.002);
        for (int k = 0; k < pixelCount; ++k) {
            // The mixing fraction and the thickness are drawn once per pixel and hold for all its
            // energies; only the noise differs from one energy to the next.
            const double a = fraction(rng);
            const double t = thickness(rng);
            for (std::size_t i = 0; i < n; ++i) {
                // The thickness times the mix of the two references, plus a sloping background
                // that rises from 0.05 at 8300 to 0.062 at 8420, plus noise of at most 0.002
                // either way.
                const double mu = t * (a * columns[0][i] + (1 - a) * columns[1][i]) + 0.05 +
                                  0.0001 * (energies[i] - 8300) + noise(rng);
                const double i0 = 1.0e5 * (1.0 + noise(rng));
                // The intensity it is derived from i0 and mu, so muT() gets mu back up to
                // rounding. Pixel 1025 lies at x = 1, y = 1.
                maps[i][k] =
                    Pixel{double(k % mapWidth), double(k / mapWidth), i0 * std::exp(-mu), i0};
            }
        }
    }

    // Scales the jumps so that they add up to 1: 1.0 and 1.3 become about 0.435 and 0.565.
    std::vector<double> shares() const
    {
        const double sum = jumps[0] + jumps[1];
        return {jumps[0] / sum, jumps[1] / sum};
    }
};

// Built at the first call and kept for the whole process. The maps take 8 x 1048576 pixels of 32
// bytes, 256 MiB, so the benchmarks share one stack and fetch it before their timed loops.
const Stack& stack()
{
    static const Stack s;
    return s;
}

void neqMap(benchmark::State& state, NeqBackground background)
{
    const Stack& s = stack();
    const std::size_t n = s.energies.size();
    const double sumJ = s.jumps[0] + s.jumps[1];
    for (auto _ : state) {
        // Constructed inside the timed loop but outside the pixel loop: its set-up counts once per
        // map, as the columns and energies are the same for every pixel.
        NeqSolver solver(background, s.columns, s.energies, s.shares());
        std::vector<double> t(n);
        double checksum = 0.0;
        for (int k = 0; k < pixelCount; ++k) {
            for (std::size_t i = 0; i < n; ++i)
                t[i] = muT(s.maps[i][k]);
            std::optional<NeqFit> fit = solver.solve(t);
            completeNeqResult(*fit, sumJ, s.valences);
            // Summing part of every result and handing over the sum below keeps the compiler from
            // removing the fits.
            checksum += fit->values[NeqValence] + fit->values[NeqTotal];
        }
        benchmark::DoNotOptimize(checksum);
    }
    // Lets the report give a rate in pixels per second, next to the time for a whole map.
    state.SetItemsProcessed(state.iterations() * pixelCount);
}

void BM_NeqMapLinear(benchmark::State& state)
{
    neqMap(state, NeqBackground::Linear);
}

void BM_NeqMapVictoreen(benchmark::State& state)
{
    neqMap(state, NeqBackground::Victoreen);
}

// Seven ordinary points and the V point (the last row).
void BM_FourPsLSMap(benchmark::State& state)
{
    const Stack& s = stack();
    // With eight energies this is 7: rows 0 to 6 go into the vectors, and index 7, at 8420, is the
    // V point passed separately.
    const std::size_t ordinary = s.energies.size() - 1;
    const std::vector<double> x(s.columns[0].begin(), s.columns[0].begin() + ordinary);
    const std::vector<double> y(s.columns[1].begin(), s.columns[1].begin() + ordinary);
    const std::vector<double> e(s.energies.begin(), s.energies.begin() + ordinary);
    const double xV = s.columns[0][ordinary];
    const double yV = s.columns[1][ordinary];
    const double eV = s.energies[ordinary];
    // The ratio of the first jump to the second, 1.0 / 1.3 or about 0.769, where the neq fits get
    // normalised shares instead.
    const double m = s.jumps[0] / s.jumps[1];
    for (auto _ : state) {
        // Allocated once per map and overwritten for each pixel, so the allocation hardly weighs
        // on the time per pixel.
        std::vector<double> t(ordinary);
        double checksum = 0.0;
        for (int k = 0; k < pixelCount; ++k) {
            for (std::size_t i = 0; i < ordinary; ++i)
                t[i] = muT(s.maps[i][k]);
            const double tV = muT(s.maps[ordinary][k]);
            const std::optional<FourPsLSResult> r = solveFourPsLS(tV, xV, yV, eV, t, x, y, e, m);
            checksum += r->a + r->thickness;
        }
        benchmark::DoNotOptimize(checksum);
    }
    state.SetItemsProcessed(state.iterations() * pixelCount);
}

// The three-point form on P0, P1 and the V point.
void BM_ThreePsMap(benchmark::State& state)
{
    const Stack& s = stack();
    // Index 5 is the energy 8360 and index 7 is 8420; P0 is index 0, at 8300. The other five maps
    // are not read here.
    const std::size_t p1 = 5;
    const std::size_t v = 7;
    const std::vector<double> x{s.columns[0][0], s.columns[0][p1]};
    const std::vector<double> y{s.columns[1][0], s.columns[1][p1]};
    for (auto _ : state) {
        std::vector<double> t(2);
        double checksum = 0.0;
        for (int k = 0; k < pixelCount; ++k) {
            t[0] = muT(s.maps[0][k]);
            t[1] = muT(s.maps[p1][k]);
            const double tV = muT(s.maps[v][k]);
            const std::optional<ThreePsResult> r =
                threePs(tV, s.columns[0][v], s.columns[1][v], t, x, y);
            checksum += r->a + r->thickness;
        }
        benchmark::DoNotOptimize(checksum);
    }
    state.SetItemsProcessed(state.iterations() * pixelCount);
}

// The absorbances alone, the part of every map loop that no fit can save.
void BM_PixelAbsorbances(benchmark::State& state)
{
    // Uses the same maps and muT() as the fits, so this time can be set against theirs to see what
    // the fitting itself adds.
    const Stack& s = stack();
    const std::size_t n = s.energies.size();
    for (auto _ : state) {
        std::vector<double> t(n);
        double checksum = 0.0;
        for (int k = 0; k < pixelCount; ++k) {
            for (std::size_t i = 0; i < n; ++i)
                t[i] = muT(s.maps[i][k]);
            checksum += t[0] + t[n - 1];
        }
        benchmark::DoNotOptimize(checksum);
    }
    state.SetItemsProcessed(state.iterations() * pixelCount);
}

} // namespace

// Whichever benchmark runs first builds the shared stack, but does so before its timed loop
// starts, so the order does not shift that cost into a result.
BENCHMARK(BM_PixelAbsorbances)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NeqMapLinear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NeqMapVictoreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FourPsLSMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThreePsMap)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
