// The LCF map on a stack of 150 energies with 3 references: unconstrained against nonneg-sum1
// (the goal: within 2 × the time). Arguments: the map's side in pixels, threads (0: all).
#include "calc/analysis.h"
#include "calc/histogramcounts.h"
#include "calc/resultmap.h"
#include "data/a2ddata.h"
#include "data/amute.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

// An error-function step from 0 to 1 centred on edge, plus a peak of height 0.4 at 5 above it. At
// the edge itself the value is about 0.50, at edge + 5 about 1.39.
double shape(double e, double edge)
{
    return 0.5 * (1 + std::erf((e - edge) / 2.8)) +
           0.4 * std::exp(-(e - edge - 5) * (e - edge - 5) / 4.5);
}

// References and maps are held by unique_ptr, so the raw pointers in the analysis input stay valid
// while the vectors grow.
struct Job
{
    std::vector<std::unique_ptr<AMutE>> refs;
    std::vector<std::unique_ptr<A2DData>> maps;
    AnalysisInput in;

    explicit Job(int side)
    {
        const double edges[3] = {7118, 7122, 7126};
        for (int j = 0; j < 3; ++j) {
            auto r = std::make_unique<AMutE>();
            for (double e = 6950; e <= 7550; e += 0.5) {
                MuPoint p;
                p.energy = e;
                // The three tables have step heights of 0.5, 0.8 and 1.1.
                p.mu = (0.5 + 0.3 * j) * shape(e, edges[j]);
                r->points.append(p);
            }
            // Set by hand because the points are filled in directly, without reading a file.
            r->valid = true;
            r->preEdgeEnd = 7070;
            r->edgeEnergy = 7120;
            r->postEdgeStart = 7220;
            r->fitBackground();
            ReferenceInput ri;
            ri.used = true;
            ri.valence = 2 + j;
            ri.spectrum = r.get();
            in.refs.push_back(ri);
            refs.push_back(std::move(r));
        }
        std::vector<double> energies;
        // 20 energies from 7000 to 7066.5, 100 closely spaced from 7090 to 7149.4 across the
        // edges, and 30 from 7150 to 7498, all inside the references' range of 6950 to 7550.
        for (int k = 0; k < 150; ++k)
            energies.push_back(k < 20 ? 7000 + 3.5 * k : k < 120 ? 7090 + 0.6 * (k - 20) : 7150 + 12 * (k - 120));
        const std::size_t n = std::size_t(side) * std::size_t(side);
        std::mt19937_64 rng(1);
        std::normal_distribution<double> noise(0.0, 0.01);
        std::vector<double> f(n);
        std::uniform_real_distribution<double> u(0, 1);
        // Drawn once per pixel before the energy loop, so a pixel keeps its mixture at every
        // energy.
        for (double& v : f)
            v = u(rng);
        for (double e : energies) {
            auto m = std::make_unique<A2DData>();
            m->width = side;
            m->height = side;
            m->mu.resize(n);
            for (std::size_t i = 0; i < n; ++i)
                m->mu[i] = 0.3 + f[i] * shape(e, 7118) + (1 - f[i]) * 0.5 * shape(e, 7122) + noise(rng);
            PointInput p;
            p.used = true;
            p.loaded = true;
            p.energy = e;
            p.map = m.get();
            in.points.push_back(p);
            // Moving the unique_ptr leaves the map at its address, so p.map, already copied into
            // in.points, still holds.
            maps.push_back(std::move(m));
        }
        in.spectro.lcfMap = true;
        in.spectro.preEnd = 7070;
        in.spectro.edge = 7120;
        in.spectro.postStart = 7220;
        in.valenceHistogram = {1, 5, 51, false};
        in.thicknessHistogram = {0, 3, 51, false};
    }
};

void lcfMap(benchmark::State& state, LcfConstraint c)
{
    // Each run builds its own stack before the loop; the fixed seed makes it the same for both
    // constraints.
    Job job(int(state.range(0)));
    job.in.spectro.constraint = c;
    job.in.threads = int(state.range(1));
    ResultMap result;
    HistogramCounts v;
    HistogramCounts t;
    MapHistograms h;
    h.valence = &v;
    h.thickness = &t;
    for (auto _ : state) {
        QByteArray key;
        // Constructing the analysis is timed with the map, while result and the histograms are
        // reused from pass to pass.
        const Analysis a(job.in);
        benchmark::DoNotOptimize(a.calcMap(result, h, key).status);
    }
}

} // namespace

// Both constraints get the same three pairs of side and threads, so their rows can be compared one
// to one.
BENCHMARK_CAPTURE(lcfMap, none, LcfConstraint::None)
    ->Args({256, 1})->Args({1024, 0})->Args({2048, 0})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(lcfMap, nonnegSum1, LcfConstraint::NonNegSum1)
    ->Args({256, 1})->Args({1024, 0})->Args({2048, 0})->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
