// "Clusters…" through the real panel: the dialog's fields typed, its OK clicked, the label map
// and its legend painted in the result map panel, the clusters' spectra graph and "Save
// cluster spectra…", FILE#N in a reference row, and the choices in the analysis file.
#include "data/aepoint.h"
#include "panel/clusterdialog.h"
#include "panel/clusterlegend.h"
#include "panel/clusterview.h"
#include "panel/fourps.h"
#include "plot/chcoord.h"
#include "plot/dispabase.h"
#include "plot/disparea.h"
#include "plot/dispmbase.h"
#include "selectors/axafsfileselect.h"
#include "session/analysissession.h"
#include "stack/colortable.h"

#include "tests/calc/panelfixture.h"
#include "tests/useractions.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace {

using fixture::Panel;
using UserActions::click;
using UserActions::typeInto;

// A small stack of three phases in bands of the map, at the eight points of the panel.
const int MapW = 12;
const int MapH = 9;
const int Phases = 3;
const double Energies[FourPs::PointCount] = {7090, 7105, 7110, 7115, 7120, 7125, 7130, 7160};
const QRgb MaskedGrey = qRgb(ColorTable::Masked.r, ColorTable::Masked.g, ColorTable::Masked.b);

// Phase of pixel (x, y): patches of 4 × 3 pixels.
int truth(int x, int y)
{
    return (x / 4 + y / 3) % Phases;
}

// An edge step at 7105, 7115 or 7125 eV, plus a small deterministic ripple as noise.
double mut(int x, int y, double e)
{
    const double edge = 7105 + 10.0 * truth(x, y);
    const double step = 0.5 + std::atan((e - edge) / 2) / M_PI;
    return 0.1 + step + 0.002 * std::sin(1.7 * x + 2.3 * y + 0.01 * e);
}

// The mean absorbance of phase p's pixels at energy e, as the test's own sum.
double phaseMean(int p, double e)
{
    double sum = 0;
    int n = 0;
    for (int y = 0; y < MapH; ++y) {
        for (int x = 0; x < MapW; ++x) {
            if (truth(x, y) == p) {
                sum += mut(x, y, e);
                ++n;
            }
        }
    }
    return sum / n;
}

int phaseSize(int p)
{
    int n = 0;
    for (int y = 0; y < MapH; ++y)
        for (int x = 0; x < MapW; ++x)
            n += truth(x, y) == p ? 1 : 0;
    return n;
}

int px(double v)
{
    return ChCoord::truncPixel(v);
}

QPoint cellCentre(const ChCoord* cc, int c, int r)
{
    return QPoint(px(cc->toScreenX(c + 0.5)), px(cc->toScreenY(r + 0.5)));
}

QImage paint(QWidget* w)
{
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QStringList fileLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

struct Loaded
{
    Loaded()
    {
        panel.usePoints(FourPs::PointCount);
        for (int i = 0; i < FourPs::PointCount; ++i) {
            const double e = Energies[i];
            fixture::setNumber(panel.point(i)->Energy, e);
            panel.loadMap(i, fixture::writeMap(dir, QStringLiteral("map%1.dat").arg(i), MapW,
                                               MapH, e,
                                               [e](int x, int y) { return mut(x, y, e); }));
        }
        panel->show();
    }

    // "Clusters…", the fields typed, OK; then the worker's result.
    bool findClusters(const QString& components, int clusters, const QString& seed)
    {
        click(panel->ClustersB);
        ClusterDialog* d = panel->clusterView()->dialog();
        if (!QTest::qWaitForWindowExposed(d))
            return false;
        d->Components->selectAll();
        QTest::keyClicks(d->Components, components);
        d->Clusters->selectAll();
        QTest::keyClicks(d->Clusters, QString::number(clusters));
        d->Seed->selectAll();
        QTest::keyClicks(d->Seed, seed);
        click(d->Buttons->button(QDialogButtonBox::Ok));
        // The click returns before the result: the worker finds it, the window goes on.
        if (!panel->clusterView()->busy() || panel->clusterView()->hasClusters())
            return false;
        return QTest::qWaitFor([this] {
            return !panel->clusterView()->busy() && panel->clusterView()->hasClusters();
        });
    }

    QTemporaryDir dir;
    Panel panel;
};

} // namespace

class TstFourPsClusters : public QObject
{
    Q_OBJECT

private slots:
    void labelMapAndLegend_data();
    void labelMapAndLegend();
    void spectraGraphAndFile();
    void clustersFollowTheirInputs();
    void keptInTheAnalysisFile();
    void tableColumnAsReference_data();
    void tableColumnAsReference();
};

void TstFourPsClusters::labelMapAndLegend_data()
{
    QTest::addColumn<QString>("components");
    QTest::addColumn<int>("lines"); // of the components in the log; 0: at least one
    QTest::newRow("automatic") << QString() << 0;
    QTest::newRow("two components") << QStringLiteral("2") << 2;
}

void TstFourPsClusters::labelMapAndLegend()
{
    QFETCH(QString, components);
    QFETCH(int, lines);
    Loaded f;
    QVERIFY(f.findClusters(components, Phases, QStringLiteral("5")));
    ClusterView* view = f.panel->clusterView();
    QCOMPARE(view->clusterCount(), Phases);
    QVERIFY(view->isShown());

    DispMBase* map = f.panel->resultMapPanel();
    QVERIFY(QTest::qWaitForWindowExposed(map));
    ClusterLegend* legend = view->legend();
    QVERIFY(legend->isVisible());
    QVERIFY(!map->colorBar()->isVisible());

    // Clusters are numbered by their edge: phase p is cluster p + 1.
    const QImage legendImage = paint(legend);
    std::set<QRgb> colours;
    for (int c = 1; c <= Phases; ++c) {
        const QRgb swatch = legendImage.pixel(legend->swatch(c).center());
        QVERIFY(swatch != MaskedGrey);
        colours.insert(swatch);
    }
    QCOMPARE(int(colours.size()), Phases);

    paint(map);
    const ChCoord* cc = map->area()->coord();
    const QImage cells = paint(map->area());
    for (int y = 0; y < MapH; ++y) {
        for (int x = 0; x < MapW; ++x) {
            const QRgb want = legendImage.pixel(legend->swatch(truth(x, y) + 1).center());
            QCOMPARE(cells.pixel(cellCentre(cc, x, y)), want);
        }
    }
    // The read-out gives the cluster under the pointer, over the map window alone.
    f.panel->hide();
    view->spectraWindow()->hide();
    QTest::mouseMove(map->area(), map->area()->rect().center());
    QTest::mouseMove(map->area(), cellCentre(cc, 1, 7));
    QCOMPARE(map->val()->text().toInt(), truth(1, 7) + 1);
    f.panel->show();

    // The components' shares and the sizes in the log, cluster by cluster.
    const QStringList log = f.panel->messages();
    const int pcs = int(std::count_if(log.begin(), log.end(), [](const QString& l) {
        return l.startsWith(QLatin1String("PC")) && l.contains(QLatin1String("% of the variance"));
    }));
    QVERIFY2(lines > 0 ? pcs == lines : pcs >= 1, qPrintable(log.join(QLatin1Char('\n'))));
    for (int p = 0; p < Phases; ++p) {
        const QString line = QStringLiteral("Cluster %1: %2 pixels, edge ").arg(p + 1).arg(phaseSize(p));
        QVERIFY2(std::any_of(log.begin(), log.end(),
                             [&line](const QString& l) { return l.startsWith(line); }),
                 qPrintable(log.join(QLatin1Char('\n'))));
    }

    // A result map chosen takes the panel back, with its colour bar; "Label map" shows the
    // clusters again.
    click(f.panel->MapValence);
    QVERIFY(!view->isShown());
    QVERIFY(map->colorBar()->isVisible());
    QVERIFY(!legend->isVisible());
    view->spectraWindow()->show();
    QVERIFY(QTest::qWaitForWindowExposed(view->spectraWindow()));
    click(view->showMapButton());
    QVERIFY(view->isShown());
    QCOMPARE(paint(map->area()).pixel(cellCentre(cc, 0, 0)),
             legendImage.pixel(legend->swatch(truth(0, 0) + 1).center()));
}

void TstFourPsClusters::spectraGraphAndFile()
{
    Loaded f;
    ClusterView* view = f.panel->clusterView();
    QFileDialog* dialog = view->spectraDialog();
    const QString none = f.dir.filePath(QStringLiteral("none.csv"));
    QCOMPARE(f.panel.newMessages([&] { emit dialog->fileSelected(none); }),
             QStringList{QStringLiteral("There are no cluster spectra to save.")});
    QVERIFY(!QFile::exists(none));

    QVERIFY(f.findClusters(QString(), Phases, QString()));
    QWidget* window = view->spectraWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QVERIFY(window->isAncestorOf(view->saveSpectraButton()));
    QCOMPARE(view->saveSpectraButton()->text(), QStringLiteral("Save cluster spectra…"));

    // Each cluster's curve in the colour of its swatch.
    const QImage legendImage = paint(view->legend());
    const QImage graph = paint(view->spectraGraph()->area());
    for (int c = 1; c <= Phases; ++c) {
        const QRgb colour = legendImage.pixel(view->legend()->swatch(c).center());
        int n = 0;
        for (int y = 0; y < graph.height(); ++y)
            for (int x = 0; x < graph.width(); ++x)
                n += graph.pixel(x, y) == colour ? 1 : 0;
        QVERIFY2(n > 20, qPrintable(QStringLiteral("cluster %1: %2 pixels").arg(c).arg(n)));
    }

    click(view->saveSpectraButton());
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    dialog->reject();
    const QString path = f.dir.filePath(QStringLiteral("clusters.csv"));
    QCOMPARE(f.panel.newMessages([&] { emit dialog->fileSelected(path); }),
             QStringList{QStringLiteral("The cluster spectra are saved as clusters.csv.")});
    const QStringList lines = fileLines(path);
    QCOMPARE(lines.size(), 1 + FourPs::PointCount);
    QCOMPARE(lines.first(), QStringLiteral("energy,cluster 1,cluster 2,cluster 3"));
    for (int k = 0; k < FourPs::PointCount; ++k) {
        const QStringList fields = lines.at(1 + k).split(QLatin1Char(','));
        QCOMPARE(fields.size(), 1 + Phases);
        QCOMPARE(fields.at(0).toDouble(), Energies[k]);
        for (int p = 0; p < Phases; ++p)
            QVERIFY(std::abs(fields.at(1 + p).toDouble() - phaseMean(p, Energies[k])) < 1e-9);
    }
}

void TstFourPsClusters::clustersFollowTheirInputs()
{
    Loaded f;
    QVERIFY(f.findClusters(QString(), Phases, QString()));
    // One point less: the clusters are found again from seven maps.
    const QStringList said = f.panel.newMessages([&] {
        click(f.panel.point(FourPs::PointCount - 1)->UseCB);
        QVERIFY(QTest::qWaitFor([&] { return !f.panel->clusterView()->busy(); }));
    });
    QVERIFY2(said.contains(QStringLiteral("Finding 3 clusters in 12 × 9 pixels at 7 points…")),
             qPrintable(said.join(QLatin1Char('\n'))));
    QCOMPARE(int(f.panel->clusterView()->spectra().energies.size()), FourPs::PointCount - 1);
    // Too few points: no clusters, said in the log.
    for (int i = 1; i < FourPs::PointCount - 1; ++i)
        click(f.panel.point(i)->UseCB);
    QVERIFY(!f.panel->clusterView()->hasClusters());
    QVERIFY(f.panel->messages().contains(
        QStringLiteral("Clusters: at least two used points with maps are needed.")));
}

void TstFourPsClusters::keptInTheAnalysisFile()
{
    Loaded f;
    QCOMPARE(f.panel->analysis().clusters, 0);
    QVERIFY(f.findClusters(QStringLiteral("2"), Phases, QStringLiteral("42")));
    const QString path = f.dir.filePath(QStringLiteral("a.zela"));
    QString error;
    QVERIFY2(f.panel->analysis().save(path, error), qPrintable(error));
    AnalysisSession read;
    QVERIFY2(AnalysisSession::open(path, read, error), qPrintable(error));
    QCOMPARE(read.components, 2);
    QCOMPARE(read.clusters, Phases);
    QCOMPARE(read.seed, QStringLiteral("42"));

    // Opened in another window, the file finds its clusters again.
    Panel other;
    read.clusters = 2;
    other->openAnalysis(read);
    ClusterDialog* d = other->clusterView()->dialog();
    QCOMPARE(d->Components->value(), 2);
    QCOMPARE(d->Clusters->value(), 2);
    QCOMPARE(d->Seed->text(), QStringLiteral("42"));
    QVERIFY(QTest::qWaitFor([&] {
        return !other->clusterView()->busy() && other->clusterView()->hasClusters();
    }));
    QCOMPARE(other->clusterView()->clusterCount(), 2);

    // A new analysis wants no clusters: none, and nothing said about them.
    const QStringList said = other.newMessages([&] { other->resetToDefaults(); });
    QVERIFY(!other->clusterView()->hasClusters());
    QVERIFY(!other->clusterView()->isShown());
    QCOMPARE(other->analysis().clusters, 0);
    for (const QString& line : said)
        QVERIFY2(!line.startsWith(QLatin1String("Clusters")), qPrintable(line));
}

void TstFourPsClusters::tableColumnAsReference_data()
{
    QTest::addColumn<QString>("typed");   // into the reference row, after the folder
    QTest::addColumn<int>("column");      // the table's column it reads, 0: none
    QTest::addColumn<QString>("message"); // said in the log, or empty
    QTest::newRow("column 2") << QStringLiteral("t.csv#2") << 2 << QString();
    QTest::newRow("column 1") << QStringLiteral("t.csv#1") << 1 << QString();
    QTest::newRow("as a file URL") << QStringLiteral("file://DIR/t.csv#3") << 3 << QString();
    QTest::newRow("a file named so") << QStringLiteral("u.csv#2") << 1 << QString();
    QTest::newRow("column 0") << QStringLiteral("t.csv#0") << 0
                              << QStringLiteral("DIR/t.csv#0: there is no column #0; columns "
                                                "count from 1");
}

void TstFourPsClusters::tableColumnAsReference()
{
    QFETCH(QString, typed);
    QFETCH(int, column);
    QFETCH(QString, message);
    QTemporaryDir dir;
    // Column k holds k · (e − 8000) / 1000 + k: three spectra told apart by every value.
    const auto value = [](int k, double e) { return k * (e - 8000) / 1000 + k; };
    // A cluster table, and a spectrum of two columns whose own name ends in #2.
    for (const QString& name : {QStringLiteral("t.csv"), QStringLiteral("u.csv#2")}) {
        const bool table = name == QLatin1String("t.csv");
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Text));
        if (table)
            f.write("energy,cluster 1,cluster 2,cluster 3\n");
        for (int e = 8000; e <= 8400; e += 10) {
            QByteArray line = QByteArray::number(e);
            for (int k = 1; k <= (table ? 3 : 1); ++k)
                line += (table ? "," : " ") + QByteArray::number(value(k, e), 'g', 17);
            f.write(line + '\n');
        }
    }
    Panel panel;
    panel->show();
    AXafsFileSelect* row = panel->spectrum(0);
    const QString path = QString(typed).replace(QStringLiteral("DIR"), dir.path());
    const QStringList said = panel.newMessages([&] {
        typeInto(row->ui().FileName,
                 path.startsWith(QLatin1String("file:")) ? path : dir.filePath(path));
    });
    if (column == 0) {
        QVERIFY(!row->valid);
        QVERIFY2(said.contains(QString(message).replace(QStringLiteral("DIR"), dir.path())),
                 qPrintable(said.join(QLatin1Char('\n'))));
        return;
    }
    QVERIFY2(row->valid, qPrintable(said.join(QLatin1Char('\n'))));
    QCOMPARE(row->points.size(), 41);
    for (int i = 0; i < row->points.size(); ++i) {
        const double e = row->points.at(i).energy;
        QCOMPARE(row->points.at(i).mu, value(column, e));
    }
    // The row and the analysis keep the name as given.
    const QString kept = dir.filePath(path.startsWith(QLatin1String("file:"))
                                          ? QStringLiteral("t.csv#3")
                                          : typed);
    QCOMPARE(panel->analysis().references.at(0).spectrum.file, kept);
    // The input file an output names is the table.
    const QString table = dir.filePath(typed.startsWith(QLatin1String("u.csv"))
                                           ? QStringLiteral("u.csv#2")
                                           : QStringLiteral("t.csv"));
    QCOMPARE(panel->analysis().inputFiles().value(0), table);
}

QTEST_MAIN(TstFourPsClusters)
#include "tst_fourpsclusters.moc"
