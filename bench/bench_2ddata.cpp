// Reading a 1024 × 1024 2dData map, as a TDData0 alone and into an energy-point data set.
#include "data/a2ddata.h"
#include "data/tddata0.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Kept as an int: Side * Side is 1048576, which fits, and the checks below widen one factor to the
// type of the count they compare with.
const int Side = 1024;

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

class TwoDData : public benchmark::Fixture
{
public:
    // Runs before each run of a benchmark, outside the timed loop. The folder lives as long as the
    // fixture, so a repeated run finds the file and skips writing it.
    void SetUp(const benchmark::State&) override
    {
        qInstallMessageHandler(quiet);
        path = dir.filePath(QStringLiteral("map.2dp"));
        if (QFile::exists(path))
            return;
        TDData0 map(Side, Side);
        // Values cycle from 0 to 4.098. As 4099 is no multiple of the side, neighbouring rows
        // differ: row 1 starts at 1.024, row 5 at 1.021.
        for (int i = 0; i < Side * Side; ++i)
            map.setValue(i, 0.001 * (i % 4099));
        map.dataId = QStringLiteral("bench");
        map.save(path);
    }

    QTemporaryDir dir;
    QString path;
};

BENCHMARK_DEFINE_F(TwoDData, ReadMap)(benchmark::State& state)
{
    // The map is constructed and destroyed inside the loop, so its memory is part of the time.
    for (auto _ : state) {
        TDData0 map;
        if (!map.read(path) || map.values.size() != qsizetype(Side) * Side)
            state.SkipWithError("map not read");
        benchmark::DoNotOptimize(map.values.data());
    }
}
BENCHMARK_REGISTER_F(TwoDData, ReadMap)->Unit(benchmark::kMillisecond);

BENCHMARK_DEFINE_F(TwoDData, ReadDataSet)(benchmark::State& state)
{
    for (auto _ : state) {
        A2DData data;
        if (!data.read2dData(path) || data.pixelCount() != qint64(Side) * Side)
            state.SkipWithError("map not read");
        benchmark::DoNotOptimize(data.mu.data());
    }
}
BENCHMARK_REGISTER_F(TwoDData, ReadDataSet)->Unit(benchmark::kMillisecond);

// The same data set loaded again, as a row does when it gets a new file: its memory is reused.
BENCHMARK_DEFINE_F(TwoDData, ReloadDataSet)(benchmark::State& state)
{
    // Declared outside the loop, unlike in ReadDataSet, so each pass reads into the same object.
    A2DData data;
    for (auto _ : state) {
        if (!data.read2dData(path) || data.pixelCount() != qint64(Side) * Side)
            state.SkipWithError("map not read");
        benchmark::DoNotOptimize(data.mu.data());
    }
}
BENCHMARK_REGISTER_F(TwoDData, ReloadDataSet)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
