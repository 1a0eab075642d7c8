// The map calculation of the analysis core on 1024 × 1024 maps at 8 used energy points with 2
// references: the non-equivalent method with both backgrounds and the least-squares four
// points method, on one thread and on all cores (the argument: 1 or 0), and again with the AVX
// registers left dirty before each calculation. The spectra and maps are synthetic text files, read
// by the data layer. The maps carry transmitted and incident intensities, so every pixel absorbance
// takes a logarithm, as with measured text maps.
#include "calc/analysis.h"
#include "calc/histogramcounts.h"
#include "calc/resultmap.h"
#include "calc/subtractedmu.h"
#include "data/a2ddata.h"
#include "data/amute.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

const int Side = 1024;
const int PointCount = 8;
const double Energies[PointCount] = {8313, 8381, 8390, 8404.5, 8460, 8475, 8520, 8560};

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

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

// A text map with it and i0 whose absorbance varies over the map.
QString writeMap(const QTemporaryDir& dir, int point, double e)
{
    const QString path = dir.filePath(QStringLiteral("map%1.dat").arg(point));
    QByteArray text =
        "# X-NUM 1024\n# Y-NUM 1024\n# ENERGY = " + QByteArray::number(e, 'g', 10) + "\n";
    text.reserve(40 * Side * Side);
    for (int r = 0; r < Side; ++r) {
        for (int c = 0; c < Side; ++c) {
            const double mut = 0.5 + 0.3 * c / Side + 0.2 * r / Side + 0.01 * point +
                               0.001 * ((c * 7919 + r * 104729 + point * 31) % 1000) / 1000.0;
            const double i0 = 4000.0 + ((c * 31 + r * 17) % 1000) / 3.0;
            const double it = i0 * std::exp(-mut);
            text += QByteArray::number(c) + ' ' + QByteArray::number(r) + ' ' +
                    QByteArray::number(it, 'g', 10) + ' ' + QByteArray::number(i0, 'g', 10) + '\n';
        }
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(text);
    return path;
}

// The spectra and maps, read once for all benchmarks (reading 8 maps takes a while), and the
// input of the calculation as the window would hold it.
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
            ReferenceInput in;
            in.used = true;
            in.valence = 2 + r;
            in.spectrum = &refs[r];
            input.refs.push_back(in);
        }
        for (int i = 0; i < PointCount; ++i) {
            loaded = maps[i].readMapFile(writeMap(dir, i, Energies[i])) && loaded;
            PointInput p;
            p.used = true;
            p.vPoint = i == 2;
            p.loaded = true;
            p.energy = Energies[i];
            for (const AMutE& s : refs) {
                double v = 0.0;
                subtractedMuAt(s, p.energy, false, &v);
                p.refMu.push_back(v);
            }
            p.map = &maps[i];
            input.points.push_back(p);
        }
        input.valenceHistogram = {1.5, 3.5, 51, true};
        input.thicknessHistogram = {-0.5, 2.8, 51, true};
    }

    bool ready() const { return loaded && refs[0].valid && refs[1].valid; }

    QTemporaryDir dir;
    AMutE refs[2];
    A2DData maps[PointCount];
    bool loaded = true;
    AnalysisInput input;
};

Setup* setup = nullptr;

enum Method { NeqLinear, NeqVictoreen, FourPointsLS };

#if defined(__x86_64__) && defined(__GNUC__)
// Leaves the upper halves of the AVX registers in use, as code of other libraries may before a
// calculation: a 256-bit instruction and no vzeroupper after it.
__attribute__((target("avx"), noinline)) void dirtyUpperState()
{
    asm volatile("vxorps %%ymm8, %%ymm8, %%ymm8" ::: "xmm8");
}
#else
void dirtyUpperState() {}
#endif

void MapCalc(benchmark::State& state, Method method, bool dirty)
{
    if (!setup->ready()) {
        state.SkipWithError("data not loaded");
        return;
    }
    AnalysisInput input = setup->input;
    input.fourPoints = method == FourPointsLS;
    input.nonEquivalent = !input.fourPoints;
    input.background = method == NeqVictoreen ? NeqBackground::Victoreen : NeqBackground::Linear;
    input.threads = int(state.range(0));
    const Analysis analysis(input);
    ResultMap result;
    HistogramCounts hists[10];
    MapHistograms h;
    h.valence = &hists[0];
    h.thickness = &hists[1];
    for (int r = 0; r < 4; ++r) {
        h.refRatio.push_back(&hists[2 + r]);
        h.refAmount.push_back(&hists[6 + r]);
    }
    bool computed = true;
    for (auto _ : state) {
        if (dirty)
            dirtyUpperState();
        QByteArray key; // a new map every time, as with new inputs
        computed = analysis.calcMap(result, h, key).status == MapOutcome::Computed && computed;
    }
    if (!computed || result.pixelCount() != qint64(Side) * Side ||
        result.valid != (method != FourPointsLS))
        state.SkipWithError("no map computed");
}

BENCHMARK_CAPTURE(MapCalc, NeqLinear, NeqLinear, false)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MapCalc, NeqVictoreen, NeqVictoreen, false)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MapCalc, FourPointsLS, FourPointsLS, false)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond);
// The same with the AVX registers' upper halves left in use before every calculation.
BENCHMARK_CAPTURE(MapCalc, NeqLinearDirtyUpper, NeqLinear, true)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MapCalc, FourPointsLSDirtyUpper, FourPointsLS, true)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond);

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
