// The largest job: 8 2dData maps of 4096 × 4096 pixels read by the data layer and the
// non-equivalent map (linear background, 2 references) calculated through the analysis core,
// as zela-batch does it; time and peak memory. The maps are written first by TDData0::save into
// a temporary folder (1.2 GB for the largest job).
//
// The memory counters come from getrusage: ru_maxrss is the highest resident size the process
// ever had, so each configuration is best run in a process of its own, e.g.
//   build/bench/bench_load4096 --benchmark_filter='Load/4096/8/'
// job_MB is the peak during the job less the resident size before it.
#include "calc/analysis.h"
#include "calc/histogramcounts.h"
#include "calc/resultmap.h"
#include "calc/subtractedmu.h"
#include "data/a2ddata.h"
#include "data/amute.h"
#include "data/tddata0.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

const int MaxPoints = 8;
const double Energies[MaxPoints] = {8313, 8381, 8390, 8404.5, 8460, 8475, 8520, 8560};

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

double megabytes(double bytes)
{
    return bytes / (1024.0 * 1024.0);
}

// Highest resident size so far, in bytes (Linux gives kilobytes).
double maxResident()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) * 1024.0;
}

// Resident size now, in bytes.
double resident()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return statm.readAll().split(' ').value(1).toDouble() * double(sysconf(_SC_PAGESIZE));
}

// A plain table from 8200 to 8600 eV: a flat pre-edge, a rise whose shape depends on shift,
// and a post-edge level of jump.
QString writeSpectrum(const QTemporaryDir& dir, const QString& name, double jump, double shift)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    for (double e = 8200; e <= 8600; e += 5) {
        const double rise = 1.0 / (1.0 + std::exp(-(e - 8350 - shift) / 6.0));
        const double white = 0.3 * std::exp(-std::pow((e - 8365 - shift) / 10.0, 2));
        const double mu = 0.2 + jump * (rise + white);
        f.write(QByteArray::number(e, 'g', 10) + ' ' + QByteArray::number(mu, 'g', 17) + '\n');
    }
    return path;
}

// The references, and the maps of each size, written once for all benchmarks.
struct Setup
{
    Setup()
    {
        const double jumps[] = {1.0, 1.3};
        const double shifts[] = {0.0, 4.0};
        for (int r = 0; r < 2; ++r) {
            refs[r].readFile(
                writeSpectrum(dir, QStringLiteral("ref%1.dat").arg(r), jumps[r], shifts[r]));
            refs[r].preEdgeEnd = 8300;
            refs[r].edgeEnergy = 8350;
            refs[r].postEdgeStart = 8450;
            refs[r].fitBackground();
        }
    }

    // The 2dData files of side × side pixels at every energy: absorbances of a mixture whose
    // fraction runs along x and whose amount runs along y, with a little noise.
    const QStringList& maps(int side)
    {
        QStringList& paths = written[side];
        if (!paths.isEmpty())
            return paths;
        for (int i = 0; i < MaxPoints; ++i) {
            double mu[2] = {0.0, 0.0};
            for (int r = 0; r < 2; ++r)
                subtractedMuAt(refs[r], Energies[i], false, &mu[r]);
            TDData0 map(side, side);
            for (int y = 0; y < side; ++y) {
                for (int x = 0; x < side; ++x) {
                    const double a = 0.2 + 0.6 * x / side;
                    const double amount = 0.5 + 0.5 * y / side;
                    const double noise = 1e-4 * ((x * 7919 + y * 104729 + i * 31) % 1000) / 1000.0;
                    map.setValue(x + y * side,
                                 amount * (a * mu[0] + (1 - a) * mu[1]) + 0.1 + noise);
                }
            }
            map.dataId = QStringLiteral("bench");
            const QString path = dir.filePath(QStringLiteral("map%1-%2.2dp").arg(side).arg(i));
            if (!map.save(path)) {
                paths.clear();
                return paths;
            }
            paths << path;
        }
        return paths;
    }

    bool ready() const { return refs[0].valid && refs[1].valid; }

    QTemporaryDir dir;
    AMutE refs[2];
    QMap<int, QStringList> written;
};

Setup* setup = nullptr;

// Args: the side of the maps and the number of energy points.
void Load(benchmark::State& state)
{
    const int side = int(state.range(0));
    const int count = int(state.range(1));
    const QStringList& paths = setup->maps(side);
    if (!setup->ready() || paths.size() != MaxPoints) {
        state.SkipWithError("inputs not written");
        return;
    }
    const double maxBefore = maxResident();
    const double before = resident();
    double readSeconds = 0;
    double calcSeconds = 0;
    bool computed = true;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        std::vector<std::unique_ptr<A2DData>> maps;
        for (int i = 0; i < count; ++i) {
            maps.push_back(std::make_unique<A2DData>());
            computed = maps.back()->readMapFile(paths.at(i)) && computed;
        }
        readSeconds += clock.nsecsElapsed() * 1e-9;

        // The input as zela-batch builds it: both references used, every point used, the
        // energies typed (2dData files have none).
        AnalysisInput input;
        for (int r = 0; r < 2; ++r) {
            ReferenceInput ref;
            ref.used = true;
            ref.valence = 2 + r;
            ref.spectrum = &setup->refs[r];
            input.refs.push_back(ref);
        }
        for (int i = 0; i < count; ++i) {
            PointInput p;
            p.used = true;
            p.loaded = true;
            p.energy = Energies[i];
            for (const AMutE& s : setup->refs) {
                double v = 0.0;
                subtractedMuAt(s, p.energy, false, &v);
                p.refMu.push_back(v);
            }
            p.map = maps.at(i).get();
            input.points.push_back(p);
        }
        input.nonEquivalent = true;
        input.background = NeqBackground::Linear;
        input.valenceHistogram = {1.5, 3.5, 51, true};
        input.thicknessHistogram = {-0.5, 2.8, 51, true};

        ResultMap result;
        HistogramCounts hists[10];
        MapHistograms h;
        h.valence = &hists[0];
        h.thickness = &hists[1];
        for (int r = 0; r < 4; ++r) {
            h.refRatio.push_back(&hists[2 + r]);
            h.refAmount.push_back(&hists[6 + r]);
        }
        clock.restart();
        QByteArray key;
        computed = Analysis(input).calcMap(result, h, key).status == MapOutcome::Computed &&
                   result.pixelCount() == qint64(side) * side && computed;
        calcSeconds += clock.nsecsElapsed() * 1e-9;
    }
    if (!computed) {
        state.SkipWithError("no map computed");
        return;
    }
    const double maxAfter = maxResident();
    const double pixels = double(side) * side;
    const double job = maxAfter - before;
    const double iterations = double(state.iterations());
    state.counters["read_s"] = readSeconds / iterations;
    state.counters["calc_s"] = calcSeconds / iterations;
    state.counters["maxrss_before_MB"] = megabytes(maxBefore);
    state.counters["maxrss_after_MB"] = megabytes(maxAfter);
    state.counters["job_MB"] = megabytes(job);
    state.counters["job_B_per_pixel"] = job / pixels;
}

BENCHMARK(Load)
    ->Args({1024, 8})
    ->Args({2048, 4})
    ->Args({2048, 8})
    ->Args({4096, 4})
    ->Args({4096, 8})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    qInstallMessageHandler(quiet);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Setup s;
    setup = &s;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    setup = nullptr;
    return 0;
}
