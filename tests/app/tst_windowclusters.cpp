// The window's clusters against zela-batch's on the same maps: "Save image…" of the label map
// is the picture of --clusters --png, "Save cluster spectra…" the file of --cluster-spectra,
// both chosen through their file dialogs; a pixel without a spectrum is grey in both.
#include "data/aepoint.h"
#include "panel/clusterdialog.h"
#include "panel/clusterview.h"
#include "panel/fourps.h"
#include "plot/dispmbase.h"
#include "stack/colortable.h"
#include "tests/app/batchprocess.h"
#include "tests/calc/panelfixture.h"
#include "tests/stack/readback.h"
#include "tests/useractions.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <limits>

namespace {

using UserActions::chooseFile;
using UserActions::click;

const int MapW = 10;
const int MapH = 7;
const int Phases = 3;
const int HoleX = 2; // no spectrum here: NaN at one energy
const int HoleY = 5;
const double Energies[FourPs::PointCount] = {7090, 7104, 7110, 7116, 7121, 7126, 7131, 7170};

int truth(int x, int y)
{
    return (x / 3 + y / 2) % Phases;
}

double mut(int x, int y, double e)
{
    if (x == HoleX && y == HoleY && e == Energies[3])
        return std::numeric_limits<double>::quiet_NaN();
    const double edge = 7105 + 10.0 * truth(x, y);
    return 0.2 + 0.5 + std::atan((e - edge) / 2) / M_PI + 0.003 * std::cos(1.3 * x + 0.7 * y + e);
}

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestWindowClusters : public QObject
{
    Q_OBJECT

private slots:
    void asZelaBatch();
};

void TestWindowClusters::asZelaBatch()
{
    QTemporaryDir dir;
    fixture::Panel panel;
    QStringList args{"-e"};
    panel.usePoints(FourPs::PointCount);
    for (int i = 0; i < FourPs::PointCount; ++i) {
        const double e = Energies[i];
        const QString file =
            fixture::writeMap(dir, QStringLiteral("map%1.dat").arg(i), MapW, MapH, e,
                              [e](int x, int y) { return mut(x, y, e); });
        fixture::setNumber(panel.point(i)->Energy, e);
        panel.loadMap(i, file);
        args << QStringLiteral("--point") << QLatin1Char('=') + file;
    }
    const Run batch = runBatch(args + QStringList{"--clusters", "3", "--seed", "9", "--png",
                                                  dir.filePath("batch"), "--cluster-spectra",
                                                  dir.filePath("batch.csv")});
    QVERIFY2(batch.status == 0, qPrintable(batch.err));

    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
    click(panel->ClustersB);
    ClusterView* view = panel->clusterView();
    ClusterDialog* d = view->dialog();
    QVERIFY(QTest::qWaitForWindowExposed(d));
    d->Clusters->selectAll();
    QTest::keyClicks(d->Clusters, QStringLiteral("3"));
    d->Seed->selectAll();
    QTest::keyClicks(d->Seed, QStringLiteral("9"));
    click(d->Buttons->button(QDialogButtonBox::Ok));
    QVERIFY(QTest::qWaitFor([view] { return !view->busy() && view->hasClusters(); }));
    // The pixel without a spectrum is in no cluster.
    QVERIFY(std::isnan(view->label(HoleX + qint64(HoleY) * MapW)));

    DispMBase* map = panel->resultMapPanel();
    QVERIFY(QTest::qWaitForWindowExposed(map));
    click(map->ui().SaveImageB);
    const QString png = dir.filePath("window.png");
    chooseFile(map->imageDialog(), png);
    readback::Picture shown;
    readback::Picture written;
    QVERIFY(readback::readPng(png, shown));
    QVERIFY(readback::readPng(dir.filePath("batch_Cluster.png"), written));
    QCOMPARE(shown.width, written.width);
    QCOMPARE(shown.height, written.height);
    QVERIFY(shown.rgb == written.rgb);
    // Grey where there is no spectrum, a cluster's colour elsewhere (rows from the top).
    // Square cells, the map at the left with the colour bar beside it.
    QCOMPARE(shown.height % MapH, 0);
    const int cell = shown.height / MapH;
    QVERIFY(cell * MapW < shown.width);
    for (int y = 0; y < MapH; ++y) {
        for (int x = 0; x < MapW; ++x) {
            const Rgb c = shown.at(cell * x + cell / 2, cell * (MapH - 1 - y) + cell / 2);
            QCOMPARE(c == ColorTable::Masked, x == HoleX && y == HoleY);
        }
    }

    QVERIFY(QTest::qWaitForWindowExposed(view->spectraWindow()));
    click(view->saveSpectraButton());
    const QString csv = dir.filePath("window.csv");
    chooseFile(view->spectraDialog(), csv);
    QCOMPARE(contents(csv), contents(dir.filePath("batch.csv")));
    QVERIFY(!contents(csv).isEmpty());
}

QTEST_MAIN(TestWindowClusters)
#include "tst_windowclusters.moc"
