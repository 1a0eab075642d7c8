// Reading a 1024 × 1024 plain-variant text map of four columns (about 1 M lines).
#include "data/a2ddata.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

const int Side = 1024;

// Drops every Qt message, so that log output does not add to the measured time.
void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

class TextMap : public benchmark::Fixture
{
public:
    void SetUp(const benchmark::State&) override
    {
        qInstallMessageHandler(quiet);
        path = dir.filePath(QStringLiteral("map.dat"));
        // The library may call SetUp several times for one benchmark; the file stays in dir, so
        // later calls skip the costly text generation.
        if (QFile::exists(path))
            return;
        QByteArray text = "# X-NUM 1024\n# Y-NUM 1024\n# ENERGY = 8340.5\n";
        // A line takes at most 34 bytes: two indices of 4, two numbers of 11, three spaces and the
        // newline.
        text.reserve(40 * Side * Side);
        for (int r = 0; r < Side; ++r) {
            for (int c = 0; c < Side; ++c) {
                // Repeatable values with long fractions: c = 1, r = 0 gives 1000 + 7919 / 37 =
                // 1214.027027.
                const double it = 1000.0 + ((c * 7919 + r * 104729) % 100000) / 37.0;
                const double i0 = 4000.0 + ((c * 31 + r * 17) % 1000) / 3.0;
                text += QByteArray::number(c) + ' ' + QByteArray::number(r) + ' ' +
                        QByteArray::number(it, 'g', 10) + ' ' + QByteArray::number(i0, 'g', 10) +
                        '\n';
            }
        }
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(text);
    }

    QTemporaryDir dir;
    QString path;
};

BENCHMARK_DEFINE_F(TextMap, Read)(benchmark::State& state)
{
    for (auto _ : state) {
        // A fresh object per iteration, so its allocation and release are timed too.
        A2DData data;
        data.readTextMap(path);
        if (data.pixelCount() != qint64(Side) * Side || !data.hasMap())
            state.SkipWithError("map not read");
        benchmark::DoNotOptimize(data.mu.data());
    }
    state.SetBytesProcessed(state.iterations() * QFile(path).size());
}
BENCHMARK_REGISTER_F(TextMap, Read)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
