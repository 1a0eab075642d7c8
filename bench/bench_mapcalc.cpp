// The map calculation of the analysis panel ("Calc." of the map) on 1024 × 1024 maps at 8 used
// energy points with 2 references: the non-equivalent method with both backgrounds and the
// least-squares four points method. The real panel is built offscreen; the spectra and maps are
// synthetic and loaded through the rows' selectors. The maps carry transmitted and incident
// intensities, so every pixel absorbance takes a logarithm, as with measured text maps.
#include "data/aepoint.h"
#include "panel/fourps.h"
#include "plot/dispmbase.h"
#include "selectors/areffile.h"
#include "selectors/axafsfileselect.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

const int Side = 1024;
const double Energies[FourPs::PointCount] = {8313, 8381, 8390, 8404.5, 8460, 8475, 8520, 8560};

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

// A file arriving as a user's choice in a selector.
void choose(AFileSelect* s, const QString& path)
{
    s->newFile(path);
}

// One panel with its data, shared by all benchmarks (loading 8 maps takes a while).
struct Setup
{
    Setup()
    {
        panel = std::make_unique<FourPs>();
        // Energies first: loading a reference fills its column at every point with one.
        for (int i = 0; i < FourPs::PointCount; ++i) {
            AEPoint* p = panel->energyPoint(i);
            p->UseCB->setChecked(true);
            p->Energy->setText(QString::number(Energies[i]));
        }
        choose(panel->spectrum(0), writeSpectrum(dir, "ref0.dat", 1.0, 0.0));
        choose(panel->spectrum(1), writeSpectrum(dir, "ref1.dat", 1.3, 4.0));
        choose(panel->spectrum(FourPs::TargetIndex), writeSpectrum(dir, "target.dat", 1.1, 2.0));
        for (int i = 0; i < FourPs::PointCount; ++i)
            panel->energyPoint(i)->FileSelect->newFile(writeMap(dir, i, Energies[i]));
    }
    ~Setup()
    {
        Displays* d = panel->displaySet();
        DispMBase* r = panel->resultMapPanel();
        DispMBase* m = panel->dataMapPanel();
        panel.reset();
        delete d;
        delete r;
        delete m;
    }

    bool ready() const
    {
        for (int i = 0; i < FourPs::PointCount; ++i) {
            if (!panel->energyPoint(i)->loaded)
                return false;
        }
        return panel->spectrum(0)->valid && panel->spectrum(1)->valid;
    }

    QTemporaryDir dir;
    std::unique_ptr<FourPs> panel;
};

Setup* setup = nullptr;

enum Method { NeqLinear, NeqVictoreen, FourPointsLS };

void MapCalc(benchmark::State& state, Method method)
{
    if (!setup->ready()) {
        state.SkipWithError("data not loaded");
        return;
    }
    FourPs* p = setup->panel.get();
    if (method == FourPointsLS) {
        p->radioButton->setChecked(true);
    } else {
        p->TypeNonEquiv->setChecked(true);
        (method == NeqLinear ? p->NonEquivBGLinear : p->NonEquivBGVic)->setChecked(true);
    }
    for (auto _ : state)
        p->CalcMapB->click();
    const A2DData& r = p->results();
    if (r.points.size() != qsizetype(Side) * Side || r.valid != (method != FourPointsLS))
        state.SkipWithError("no map computed");
}

BENCHMARK_CAPTURE(MapCalc, NeqLinear, NeqLinear)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MapCalc, NeqVictoreen, NeqVictoreen)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MapCalc, FourPointsLS, FourPointsLS)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quiet);
    QApplication app(argc, argv);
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
