// Reading files without line ends (64 MiB of one line), as a map, as a spectrum table and as a
// 9809 file: each read must stop once the line passes the limit, in time independent of the
// file's length.
#include "data/a2ddata.h"
#include "data/amute.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// The cast comes before the shift so the product is 64-bit: 64 << 20 is 67108864 bytes.
const qint64 Length = qint64(64) << 20;

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

class LongLine : public benchmark::Fixture
{
public:
    void SetUp(const benchmark::State&) override
    {
        qInstallMessageHandler(quiet);
        // The order matters: each benchmark picks its file by index, 0 for the map, 1 for the
        // table, 2 for the 9809 file. The map and the table begin with complete lines, so the
        // endless line comes only after valid input.
        for (const char* start :
             {"# X-NUM 1\n# Y-NUM 1\n0 0 0.5 2", "8000 0.5\n8010 0.25 ", "9809 "}) {
            const QString path = dir.filePath(QString::number(paths.size()));
            paths.append(path);
            QByteArray text(start);
            // Two bytes are added at a time, and each start has an odd length (29, 19 and 5
            // bytes), so every file ends at 67108865 bytes, without a line end.
            while (text.size() < Length)
                text.append(" 9");
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
                paths.clear();
        }
    }

    QTemporaryDir dir;
    QStringList paths;
};

BENCHMARK_DEFINE_F(LongLine, TextMap)(benchmark::State& state)
{
    for (auto _ : state) {
        A2DData data;
        // Success is the failure here: the reader has to refuse the file. The empty check goes
        // first because at(0) needs an element.
        if (paths.isEmpty() || data.readTextMap(paths.at(0)))
            state.SkipWithError("a map of one 64 MiB line read");
    }
    state.SetBytesProcessed(state.iterations() * Length);
}
BENCHMARK_REGISTER_F(LongLine, TextMap)->Unit(benchmark::kMillisecond);

BENCHMARK_DEFINE_F(LongLine, SpectrumTable)(benchmark::State& state)
{
    for (auto _ : state) {
        AMutE s;
        if (paths.isEmpty() || s.readFile(paths.at(1)))
            state.SkipWithError("a table of one 64 MiB line read");
    }
    // This counts the nominal file size, not the bytes really read, so stopping early shows as a
    // very high rate.
    state.SetBytesProcessed(state.iterations() * Length);
}
BENCHMARK_REGISTER_F(LongLine, SpectrumTable)->Unit(benchmark::kMillisecond);

BENCHMARK_DEFINE_F(LongLine, Spectrum9809)(benchmark::State& state)
{
    for (auto _ : state) {
        AMutE s;
        if (paths.isEmpty() || s.readFile(paths.at(2)))
            state.SkipWithError("a 9809 file of one 64 MiB line read");
    }
    state.SetBytesProcessed(state.iterations() * Length);
}
BENCHMARK_REGISTER_F(LongLine, Spectrum9809)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
