// Registration and alignment of a stack of 8 maps of 1024 x 1024 pixels, on one thread and
// on all cores (argument 0). Wall-clock times: the work runs on threads of its own.
#include "align/mapalignment.h"
#include "align/stackalign.h"
#include "data/a2ddata.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <random>
#include <vector>

namespace {

constexpr int mapSize = 1024;
constexpr int mapCount = 8;

// Blobs of 1 to 12 px and noise, each map displaced by up to 8 px.
struct Stack
{
    std::vector<std::vector<double>> pixels;
    std::vector<AlignMap> maps;

    Stack()
    {
        std::mt19937_64 rng(2024);
        std::uniform_real_distribution<double> where(0.0, mapSize);
        std::uniform_real_distribution<double> size(1.0, 12.0);
        std::uniform_real_distribution<double> drift(-8.0, 8.0);
        std::normal_distribution<double> noise(0.0, 0.02);
        struct Blob
        {
            double x, y, sigma;
        };
        std::vector<Blob> blobs(3000);
        for (Blob& b : blobs)
            b = Blob{where(rng), where(rng), size(rng)};
        for (int k = 0; k < mapCount; ++k) {
            const double tx = k == 0 ? 0.0 : drift(rng);
            const double ty = k == 0 ? 0.0 : drift(rng);
            std::vector<double> m(std::size_t(mapSize) * mapSize, 0.0);
            for (const Blob& b : blobs) {
                const int reach = int(4 * b.sigma) + 1;
                const int cx = int(b.x + tx);
                const int cy = int(b.y + ty);
                for (int y = std::max(0, cy - reach); y < std::min(mapSize, cy + reach); ++y) {
                    for (int x = std::max(0, cx - reach); x < std::min(mapSize, cx + reach); ++x) {
                        const double dx = (x - tx - b.x) / b.sigma;
                        const double dy = (y - ty - b.y) / b.sigma;
                        m[std::size_t(y) * mapSize + x] += std::exp(-0.5 * (dx * dx + dy * dy));
                    }
                }
            }
            for (double& v : m)
                v += noise(rng);
            pixels.push_back(std::move(m));
        }
        for (const std::vector<double>& m : pixels)
            maps.push_back(AlignMap{m.data(), mapSize, mapSize});
    }
};

const Stack& stack()
{
    static const Stack s;
    return s;
}

void BM_RegisterMaps(benchmark::State& state)
{
    const Stack& s = stack();
    AlignOptions options;
    options.threads = int(state.range(0));
    StackAlign::registerMaps(s.maps, options); // plans are made once per size, not timed
    for (auto _ : state) {
        AlignResult r = StackAlign::registerMaps(s.maps, options);
        benchmark::DoNotOptimize(r.shifts.data());
        if (!r.ok)
            state.SkipWithError("registration refused");
    }
}
BENCHMARK(BM_RegisterMaps)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same maps registered pairwise, each against its neighbours in the stack's order, as
// zela-batch --align does by default.
void BM_RegisterMapsPairwise(benchmark::State& state)
{
    const Stack& s = stack();
    AlignOptions options;
    options.threads = int(state.range(0));
    options.mode = AlignMode::Pairwise;
    options.doubtfulPeak = MapAlignment::DoubtfulPeak;
    StackAlign::registerMaps(s.maps, options);
    for (auto _ : state) {
        AlignResult r = StackAlign::registerMaps(s.maps, options);
        benchmark::DoNotOptimize(r.shifts.data());
        if (!r.ok)
            state.SkipWithError("registration refused");
    }
}
BENCHMARK(BM_RegisterMapsPairwise)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_ApplyShifts(benchmark::State& state)
{
    const Stack& s = stack();
    std::vector<AlignShift> shifts;
    for (int k = 0; k < mapCount; ++k)
        shifts.push_back(AlignShift{k * 0.7 - 2.3, 3.1 - k * 0.45});
    for (auto _ : state) {
        AlignResult r = StackAlign::applyShifts(s.maps, shifts, int(state.range(0)));
        benchmark::DoNotOptimize(r.maps.data());
    }
}
BENCHMARK(BM_ApplyShifts)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The energy points' maps as zela-batch --align takes them: registered, then moved and cropped
// into maps of their own, with the coordinates of the crop on the map the result reads them
// from (argument 1) or on every map (the window, argument 0); on all cores.
void BM_AlignPointMaps(benchmark::State& state)
{
    const Stack& s = stack();
    std::vector<A2DData> points(mapCount);
    std::vector<MapAlignment::Map> maps;
    for (int k = 0; k < mapCount; ++k) {
        A2DData& p = points[std::size_t(k)];
        p.width = mapSize;
        p.height = mapSize;
        p.mu = s.pixels[std::size_t(k)];
        maps.push_back({&p, QStringLiteral("--point %1").arg(k + 1)});
    }
    const int withCoordinates = state.range(0) == 1 ? 0 : -1;
    MapAlignment::registerMaps(maps, 0, true, 0);
    for (auto _ : state) {
        const AlignResult found = MapAlignment::registerMaps(maps, 0, true, 0);
        if (!found.ok) {
            state.SkipWithError("registration refused");
            break;
        }
        MapAlignment::Aligned aligned =
            MapAlignment::applyShifts(maps, found.shifts, 0, withCoordinates);
        benchmark::DoNotOptimize(aligned.maps.data());
    }
}
BENCHMARK(BM_AlignPointMaps)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
