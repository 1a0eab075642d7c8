// One repaint of the analysis panel's map windows (800 × 600, grid off): the result map with a
// 1024 × 1024 non-equivalent result, and the data map with a 1024 × 1024 map loaded into an
// energy point. Also the first repaint (which sets the range from the data), the same with
// "with Grid", the one-rectangle-per-cell painting for comparison, and the scatter graph of the
// same result.
#include "data/aepoint.h"
#include "panel/fourps.h"
#include "panel/mappainter.h"
#include "plot/cbar.h"
#include "plot/dispabase.h"
#include "plot/disparea.h"
#include "plot/dispmbase.h"
#include "selectors/afileselect.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

const int Side = 1024;

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

// The panel with both maps filled, made once for all benchmarks.
struct Maps
{
    Maps()
    {
        ResultMap& d = panel->results();
        d.clear();
        d.valid = true;
        d.resize(Side, Side, true);
        qint64 i = 0;
        for (int r = 0; r < Side; ++r) {
            for (int c = 0; c < Side; ++c, ++i) {
                // The stored values; the quality maps are arrays of their own.
                for (int m = 0; m < ResultMap::ValueCount; ++m)
                    d.values[m][i] = -0.4 + 0.001 * (c + 2 * r) + 0.01 * m + ((c * r) % 17) / 40.0;
            }
        }

        const QString path = dir.filePath(QStringLiteral("map.dat"));
        QByteArray text = "# X-NUM 1024\n# Y-NUM 1024\n";
        text.reserve(32 * Side * Side);
        for (int r = 0; r < Side; ++r) {
            for (int c = 0; c < Side; ++c) {
                const double it = 1000.0 + ((c * 7919 + r * 104729) % 100000) / 37.0;
                text += QByteArray::number(c) + ' ' + QByteArray::number(r) + ' ' +
                        QByteArray::number(it, 'g', 10) + " 4000\n";
            }
        }
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(text);
        file.close();
        panel->energyPoint(0)->FileSelect->newFile(path);

        for (DispMBase* m : {panel->resultMapPanel(), panel->dataMapPanel()}) {
            m->resize(800, 600);
            m->show();
        }
        QApplication::processEvents();
    }

    ~Maps()
    {
        DispMBase* r = panel->resultMapPanel();
        DispMBase* m = panel->dataMapPanel();
        Displays* d = panel->displaySet();
        panel.reset();
        delete r;
        delete m;
        delete d;
    }

    bool ready() const
    {
        return panel->results().pixelCount() == qint64(Side) * Side &&
               panel->energyPoint(0)->loaded;
    }

    QTemporaryDir dir;
    std::unique_ptr<FourPs> panel = std::make_unique<FourPs>();
};

Maps* maps = nullptr;

Maps& theMaps()
{
    if (maps == nullptr)
        maps = new Maps();
    return *maps;
}

// One repaint of the whole map window into an image.
void repaint(benchmark::State& state, bool result, bool grid, bool first)
{
    Maps& m = theMaps();
    if (!m.ready()) {
        state.SkipWithError("maps not filled");
        return;
    }
    m.panel->MapWGrid->setChecked(grid);
    DispMBase* w = result ? m.panel->resultMapPanel() : m.panel->dataMapPanel();
    QImage image(w->size(), QImage::Format_ARGB32_Premultiplied);
    w->render(&image); // the range is set from the data on the first paint
    for (auto _ : state) {
        if (first)
            w->clearScale();
        w->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    m.panel->MapWGrid->setChecked(false);
    state.counters["area_w"] = w->area()->width();
    state.counters["area_h"] = w->area()->height();
}

void BM_ResultMapRepaint(benchmark::State& state)
{
    repaint(state, true, false, false);
}
BENCHMARK(BM_ResultMapRepaint)->Unit(benchmark::kMillisecond);

void BM_DataMapRepaint(benchmark::State& state)
{
    repaint(state, false, false, false);
}
BENCHMARK(BM_DataMapRepaint)->Unit(benchmark::kMillisecond);

void BM_ResultMapFirstRepaint(benchmark::State& state)
{
    repaint(state, true, false, true);
}
BENCHMARK(BM_ResultMapFirstRepaint)->Unit(benchmark::kMillisecond);

void BM_DataMapFirstRepaint(benchmark::State& state)
{
    repaint(state, false, false, true);
}
BENCHMARK(BM_DataMapFirstRepaint)->Unit(benchmark::kMillisecond);

void BM_ResultMapRepaintWithGrid(benchmark::State& state)
{
    repaint(state, true, true, false);
}
BENCHMARK(BM_ResultMapRepaintWithGrid)->Unit(benchmark::kMillisecond);

// The cells of the result map painted one rectangle each, into an image of the map area.
void BM_ResultMapPerCell(benchmark::State& state)
{
    Maps& m = theMaps();
    DispMBase* w = m.panel->resultMapPanel();
    QImage image(w->size(), QImage::Format_ARGB32_Premultiplied);
    w->render(&image);
    const ResultMap& d = m.panel->results();
    const MapPainter cells(w->area()->coord(), w->colorBar(), Side, Side,
                           [&d](qint64 i) { return d.value(i, 11); });
    QImage area(w->area()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        area.fill(Qt::white);
        QPainter p(&area);
        cells.drawCells(&p, false, QColor(200, 200, 200));
        p.end();
        benchmark::DoNotOptimize(area.constBits());
    }
}
BENCHMARK(BM_ResultMapPerCell)->Unit(benchmark::kMillisecond);

// Not a map: the "dMut/v or a" graph draws one dot per result pixel (1 M here).
void BM_ThicknessScatterRepaint(benchmark::State& state)
{
    Maps& m = theMaps();
    DispABase* g = m.panel->displaySet()->disp(Displays::DMutVOrA);
    g->resize(400, 300);
    QImage image(g->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        g->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_ThicknessScatterRepaint)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qInstallMessageHandler(quiet);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete maps;
    return 0;
}
