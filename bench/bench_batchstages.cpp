// The stages of a zela-batch job, 1024 × 1024 and 2048 × 2048 pixels at 8 energies: reading
// the maps (2dData files, text maps), the non-equivalent map calculation, and writing the
// result file (Valence and Total-dMut, as by default). The maps are made once per size in a
// temporary folder.
#include "calc/analysis.h"
#include "calc/histogramcounts.h"
#include "calc/resultfile.h"
#include "calc/resultmap.h"
#include "calc/workpool.h"
#include "data/a2ddata.h"
#include "data/amute.h"
#include "data/tddata0.h"

#include <QCoreApplication>
#include <QFile>
#include <QIODevice>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace {

// The last four energies lie above the post-edge start of 8450 set in Job, the first one between
// the pre-edge end (8300) and the edge (8350). A map's index is its index here.
const double Energies[] = {8313, 8381, 8390, 8404.5, 8460, 8475, 8520, 8560};
// Must equal the length of Energies, which the loops index up to Points - 1.
const int Points = 8;

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

// Absorption of a made-up reference: a smooth step of height jump at 8350 + shift, with a peak 15
// above the middle of the step.
double reference(double e, double jump, double shift)
{
    // Exactly zero below the pre-edge end, so the table has a flat pre-edge without any
    // background.
    if (e < 8300)
        return 0.0;
    // At e = 8350 with jump 1 and shift 0 the step gives 0.5 and the peak 0.3 * exp(-2.25), about
    // 0.53 together.
    const double rise = 1.0 / (1.0 + std::exp(-(e - 8350 - shift) / 6.0));
    return jump * (rise + 0.3 * std::exp(-std::pow((e - 8365 - shift) / 10.0, 2)));
}

// A device that takes everything and keeps nothing: the formatting alone.
class Discard : public QIODevice
{
public:
    // Opened here because QIODevice refuses writes to a device that is not open.
    Discard() { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    // Reporting all n bytes as written keeps QIODevice from seeing a short write or an error.
    qint64 writeData(const char*, qint64 n) override { return n; }
};

// The inputs of one map size, as files and in memory. input and hists point into refs, maps and h
// of the same object, so a Job must not be copied or moved; job() keeps it on the heap.
struct Job
{
    explicit Job(int side)
        : side(side)
    {
        for (int r = 0; r < 2; ++r) {
            const QString path = dir.filePath(QStringLiteral("ref%1.dat").arg(r));
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            for (double e = 8200; e <= 8600; e += 2.5)
                f.write(QByteArray::number(e) + ' ' +
                        QByteArray::number(reference(e, 1.0 + 0.3 * r, 4.0 * r), 'g', 17) + '\n');
            // Closing flushes QFile's buffer; without it readFile could see an incomplete table.
            f.close();
            refs[r].readFile(path);
            refs[r].preEdgeEnd = 8300;
            refs[r].edgeEnergy = 8350;
            refs[r].postEdgeStart = 8450;
            refs[r].fitBackground();
        }
        for (int k = 0; k < Points; ++k) {
            TDData0 map(side, side);
            QByteArray text = "# X-NUM " + QByteArray::number(side) + "\n# Y-NUM " +
                              QByteArray::number(side) + "\n";
            // About 168 MB at a side of 2048, reserved at once so that the text does not have to
            // be moved again and again as it grows.
            text.reserve(qsizetype(side) * side * 40);
            for (int y = 0; y < side; ++y) {
                for (int x = 0; x < side; ++x) {
                    // The first reference's share grows along x from 0.3 towards 0.7, the second's
                    // falls along y from 0.7 towards 0.4. A constant 0.05 and a repeatable ripple
                    // below 0.001 are added. The int products stay near 230 million at a side of
                    // 2048, far from overflow.
                    const double mu = (0.3 + 0.4 * x / side) * reference(Energies[k], 1, 0) +
                                      (0.7 - 0.3 * y / side) * reference(Energies[k], 1.3, 4) +
                                      0.05 + 0.001 * (((x * 7919 + y * 104729 + k) % 1000) / 1e3);
                    map.setValue(x + y * side, mu);
                    // The text line holds x, y, the transmitted and the incoming intensity. With
                    // i0 between 4000 and 4333 and i0 * exp(-mu) behind it, the logarithm of their
                    // ratio gives back the mu of the binary map, to the 10 digits written.
                    const double i0 = 4000.0 + ((x * 31 + y * 17) % 1000) / 3.0;
                    text += QByteArray::number(x) + ' ' + QByteArray::number(y) + ' ' +
                            QByteArray::number(i0 * std::exp(-mu), 'g', 10) + ' ' +
                            QByteArray::number(i0, 'g', 10) + '\n';
                }
            }
            binary.append(dir.filePath(QStringLiteral("map%1.2dp").arg(k)));
            map.save(binary.last());
            textual.append(dir.filePath(QStringLiteral("map%1.dat").arg(k)));
            QFile f(textual.last());
            f.open(QIODevice::WriteOnly);
            f.write(text);
        }
        // Sized before the addresses of its elements go into input.points; growing it later would
        // leave those pointers dangling.
        maps.resize(Points);
        for (int k = 0; k < Points; ++k)
            maps[k].readMapFile(binary.at(k));
        for (int r = 0; r < 2; ++r) {
            ReferenceInput ref;
            ref.used = true;
            ref.valence = 2 + r;
            ref.spectrum = &refs[r];
            input.refs.push_back(ref);
        }
        for (int k = 0; k < Points; ++k) {
            PointInput p;
            p.used = p.loaded = true;
            p.energy = Energies[k];
            p.refMu = {0, 0};
            p.map = &maps[k];
            input.points.push_back(p);
        }
        input.nonEquivalent = true;
        input.valenceHistogram = {1.5, 3.5, 51, true};
        input.thicknessHistogram = {-0.5, 2.8, 51, true};
        hists.valence = &h[0];
        hists.thickness = &h[1];
        QByteArray key;
        // One calculation up front fills result, which BM_Format and BM_WriteFile then write
        // without timing the calculation.
        Analysis(input).calcMap(result, hists, key);
    }

    int side;
    QTemporaryDir dir;
    AMutE refs[2];
    QStringList binary;
    QStringList textual;
    std::vector<A2DData> maps;
    AnalysisInput input;
    ResultMap result;
    HistogramCounts h[2];
    MapHistograms hists;
};

// Builds the job on first use of a size and keeps it until the process ends. The benchmarks call
// it before their timed loop, so making the files does not count.
Job& job(int side)
{
    static std::map<int, std::unique_ptr<Job>> jobs;
    // A reference into the map: assigning to j stores the new job there.
    std::unique_ptr<Job>& j = jobs[side];
    if (!j)
        j = std::make_unique<Job>(side);
    return *j;
}

// Reads the eight maps, on threads as zela-batch does.
void readMaps(benchmark::State& state, bool text)
{
    Job& j = job(int(state.range(0)));
    const QStringList& files = text ? j.textual : j.binary;
    for (auto _ : state) {
        std::vector<A2DData> maps(Points);
        // Each task writes only the element of its own index in a vector already sized, so the
        // threads need no lock.
        WorkPool::run(Points, 0, [&](int k) { maps[std::size_t(k)].readMapFile(files.at(k)); });
        if (maps.back().pixelCount() != qint64(j.side) * j.side)
            state.SkipWithError("map not read");
    }
}

void BM_Read2dData(benchmark::State& state)
{
    readMaps(state, false);
}
void BM_ReadTextMaps(benchmark::State& state)
{
    readMaps(state, true);
}

// The map calculation, into a new result each time as a run makes it.
void BM_Calculate(benchmark::State& state)
{
    Job& j = job(int(state.range(0)));
    for (auto _ : state) {
        ResultMap result;
        QByteArray key;
        if (Analysis(j.input).calcMap(result, j.hists, key).status != MapOutcome::Computed)
            state.SkipWithError("no map");
    }
}

void BM_Format(benchmark::State& state)
{
    Job& j = job(int(state.range(0)));
    for (auto _ : state) {
        // A new device per pass, which receives the text and drops it, so that no disk time is
        // included.
        Discard out;
        ResultFile::write(out, j.result, {NeqValence, NeqTotal});
    }
}

void BM_WriteFile(benchmark::State& state)
{
    Job& j = job(int(state.range(0)));
    for (auto _ : state) {
        // The file object goes out of scope inside the loop, so flushing and closing count as part
        // of the write. Truncate makes each pass start from an empty file of the same name.
        QFile out(j.dir.filePath(QStringLiteral("result.dat")));
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        ResultFile::write(out, j.result, {NeqValence, NeqTotal});
    }
}

BENCHMARK(BM_Read2dData)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadTextMaps)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Calculate)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Format)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteFile)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qInstallMessageHandler(quiet);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Initialize has taken its own options out of argv; whatever is left is unknown and ends the
    // program with 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
