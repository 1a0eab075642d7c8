// Phases without references against the fit of the same stack: the principal components
// (covariance block by block, 6 components), k-means with 4 clusters on them and the
// clusters' mean spectra, and the non-equivalent fit of two references, on a stack of three
// phases at 150 energies of SIDE × SIDE pixels held in memory as zela-batch holds it.
#include "calc/analysis.h"
#include "calc/clusterspectra.h"
#include "calc/histogramcounts.h"
#include "calc/kmeansclusters.h"
#include "calc/pixelspectra.h"
#include "calc/principalcomponents.h"
#include "calc/resultmap.h"
#include "calc/spectrumcovariance.h"
#include "data/a2ddata.h"
#include "data/amute.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Spread over 300 eV, this gives steps of 300 / 149, about 2.01 eV.
constexpr int Points = 150;

// Spectrum of phase p (0, 1 or 2): a sloping background, an arctangent step with its edge at 7110,
// 7120 or 7130, and a peak 6 eV above the edge. The peak's height is 0.6, 0.3 or 0, so phase 2 has
// none.
double phase(int p, double e)
{
    const double edge = 7110 + 10.0 * p;
    const double step = 0.5 + std::atan((e - edge) / 3) / M_PI;
    return 0.1 + 2e-4 * (e - 7000) + step +
           (0.6 - 0.3 * p) * std::exp(-0.5 * std::pow((e - edge - 6) / 4, 2));
}

double energy(int k)
{
    // Dividing by Points - 1 puts both ends on the grid: 7000 for k = 0 and 7300 for k = 149.
    return 7000 + 300.0 * k / (Points - 1);
}

// The stack and both ways of looking at it: spectra for the clusters, input for the fit. Both hold
// pointers into maps, and input also into refs, so the object has to stay where it was built.
struct Job
{
    explicit Job(int side)
    {
        for (int r = 0; r < 2; ++r) {
            const QString path = dir.filePath(QStringLiteral("ref%1.dat").arg(r));
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            // The table reaches 50 eV beyond the maps' energies on both sides, so every energy of
            // the stack lies inside it.
            for (double e = 6950; e <= 7350; e += 1)
                f.write(QByteArray::number(e) + ' ' +
                        QByteArray::number(phase(2 * r, e), 'g', 17) + '\n');
            f.close();
            refs[r].readFile(path);
            refs[r].preEdgeEnd = 7070;
            refs[r].edgeEnergy = 7120;
            refs[r].postEdgeStart = 7220;
            refs[r].fitBackground();
        }
        // Sized before the loop takes &m and m.mu.data(); a later resize would invalidate both.
        maps.resize(Points);
        std::uint64_t state = 1;
        for (int k = 0; k < Points; ++k) {
            A2DData& m = maps[std::size_t(k)];
            m.width = m.height = side;
            m.mu.resize(std::size_t(side) * side);
            const double e = energy(k);
            const double values[] = {phase(0, e), phase(1, e), phase(2, e)};
            for (int y = 0; y < side; ++y) {
                for (int x = 0; x < side; ++x) {
                    // A linear congruential generator with a fixed start, so every run gets the
                    // same noise. The unsigned product wraps modulo 2^64 by definition.
                    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
                    // The upper 53 bits divided by 2^53 give a number from 0 up to 1, so the noise
                    // stays within 0.0175 on either side of zero.
                    const double noise = (double(state >> 11) / 9007199254740992.0 - 0.5) * 0.035;
                    // Phases lie in squares of 64 × 64 pixels: (0, 0) has phase 0, (64, 0) phase
                    // 1, (0, 64) phase 2 and (64, 64) phase 0 again.
                    m.mu[std::size_t(x + y * side)] = values[(x / 64 + 2 * (y / 64)) % 3] + noise;
                }
            }
            PointInput p;
            p.used = p.loaded = true;
            p.energy = e;
            p.refMu = {0, 0};
            p.map = &m;
            input.points.push_back(p);
            spectra.push_back(m.mu.data());
            energies.push_back(e);
        }
        for (int r = 0; r < 2; ++r) {
            ReferenceInput ref;
            ref.used = true;
            ref.valence = 2 + r;
            ref.spectrum = &refs[r];
            input.refs.push_back(ref);
        }
        input.nonEquivalent = true;
        input.valenceHistogram = {1.5, 3.5, 51, true};
        input.thicknessHistogram = {-0.5, 2.8, 51, true};
        hists.valence = &h[0];
        hists.thickness = &h[1];
        // The parameter hides the member, hence this->. job() compares this value to decide
        // whether the stack can be kept.
        this->side = side;
    }

    int side = 0;
    QTemporaryDir dir;
    AMutE refs[2];
    std::vector<A2DData> maps;
    std::vector<const double*> spectra;
    std::vector<double> energies;
    AnalysisInput input;
    HistogramCounts h[2];
    MapHistograms hists;
};

Job& job(int side)
{
    // One stack in memory at a time.
    static std::unique_ptr<Job> j;
    if (!j || j->side != side) {
        // Frees the old stack first: make_unique would otherwise build the new one while the old
        // still exists. At a side of 2048 the doubles alone take about 5 GB. A reference from an
        // earlier call is invalid after a change of size.
        j.reset();
        j = std::make_unique<Job>(side);
    }
    return *j;
}

void BM_PcaClusters(benchmark::State& state)
{
    Job& j = job(int(state.range(0)));
    // Set up once outside the loop from the job's pointers, so the job has to outlive it.
    const PixelSpectra spectra(j.spectra, j.energies, j.side, j.side);
    for (auto _ : state) {
        const PrincipalComponents pca(SpectrumCovariance::of(spectra, 0));
        KMeansClusters k = KMeansClusters::run(pca.scores(spectra, 6, 0), 6, 4, 1, 0);
        // The number of clusters comes from the k-means result, not from the 4 asked for, and is
        // checked after the spectra are numbered.
        ClusterSpectra means = ClusterSpectra::of(spectra, k.labels, int(k.sizes.size()), 0);
        means.numberByEdge(k.labels);
        // Assigned, not summed: the report shows the iterations of the last pass, which help to
        // explain the k-means time.
        state.counters["iterations"] = k.iterations;
        if (k.sizes.size() != 4)
            state.SkipWithError("not 4 clusters");
    }
}

void BM_Covariance(benchmark::State& state)
{
    Job& j = job(int(state.range(0)));
    const PixelSpectra spectra(j.spectra, j.energies, j.side, j.side);
    for (auto _ : state)
        benchmark::DoNotOptimize(SpectrumCovariance::of(spectra, 0));
}

void BM_KMeans(benchmark::State& state)
{
    Job& j = job(int(state.range(0)));
    const PixelSpectra spectra(j.spectra, j.energies, j.side, j.side);
    const PrincipalComponents pca(SpectrumCovariance::of(spectra, 0));
    // Components and scores are computed before the loop, so that only the clustering is timed.
    const std::vector<double> scores = pca.scores(spectra, 6, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(KMeansClusters::run(scores, 6, 4, 1, 0));
}

void BM_NeqFit(benchmark::State& state)
{
    Job& j = job(int(state.range(0)));
    for (auto _ : state) {
        // A new result each pass, so its allocation is timed too; the histograms are the job's and
        // are used again.
        ResultMap result;
        QByteArray key;
        if (Analysis(j.input).calcMap(result, j.hists, key).status != MapOutcome::Computed)
            state.SkipWithError("no map");
    }
}

} // namespace

// The sizes alternate between benchmarks, so job() rebuilds its stack at each change, outside the
// timed loops.
BENCHMARK(BM_PcaClusters)->Arg(256)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Covariance)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KMeans)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NeqFit)->Arg(256)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
