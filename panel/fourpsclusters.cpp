// The panel's phases without references: "Clusters…" hands the used points' maps (aligned
// when "Aligned" is ticked) to the cluster worker, again whenever they change while clusters
// are wanted, and the result map panel shows their label map.
#include "panel/fourps.h"
#include "panel/panelalignment.h"
#include "panel/panelregion.h"

#include "data/aepoint.h"
#include "panel/clusterdialog.h"
#include "panel/clusterview.h"
#include "panel/mappainter.h"
#include "plot/disparea.h"
#include "plot/dispmbase.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStylePainter>

#include <limits>

// Accepting the dialog and a changed input key after a calculation both lead to one routine, which
// collects the used, loaded points' maps and energies into a job and hands it to the cluster view
// along with the key of those inputs. That key is what later calculations are compared with, so
// clustering repeats only when it differs. Painting then reads size, colours and labels back from
// the same view.
void FourPs::buildClusters()
{
    clusters = new ClusterView(resultMap, this);
    connect(ClustersB, &QPushButton::clicked, clusters->dialog(), &QDialog::open);
    connect(clusters->dialog(), &QDialog::accepted, this, &FourPs::findClusters);
    connect(clusters, &ClusterView::message, this, &FourPs::showMessage);
    connect(clusters, &ClusterView::error, this, &FourPs::showError);
    connect(clusters, &ClusterView::mapChanged, resultMap, qOverload<>(&QWidget::update));
    connect(clusters, &ClusterView::mapChanged, this, [this] {
        if (clusters->isShown()) {
            resultMap->show();
            clusters->spectraWindow()->show();
        }
    });
    // A map chosen under "Map Select" takes the result map panel back.
    connect(mapGroup, &QButtonGroup::buttonClicked, clusters, [this] { clusters->setShown(false); });
    // An empty key starts nothing here, so calculations alone never begin a first clustering; an
    // equal key means the inputs are the same and the run is spared.
    connect(this, &FourPs::calculated, this, [this] {
        if (!clusters->inputsKey().isEmpty() && clusters->inputsKey() != clusterKey())
            findClusters();
    });
}

// Components, clusters and seed are not part of the key, so changing them takes effect through
// accepting the dialog. The line break after each energy keeps lists apart: 71 and 12 would
// otherwise read like 711 and 2.
QByteArray FourPs::clusterKey() const
{
    QByteArray key = alignment->key();
    key += AlignedCB->isChecked() ? "aligned\n" : "\n";
    for (const AEPoint* p : std::as_const(ePoints)) {
        if (p->UseCB->isChecked() && p->loaded)
            key += p->Energy->text().toUtf8() + '\n';
    }
    return key;
}

void FourPs::findClusters()
{
    const ClusterDialog* d = clusters->dialog();
    ClusterWorker::Job job;
    job.components = d->components();
    job.clusters = d->clusters();
    job.seed = d->seed();
    job.threads = threadCount;
    // Taken once up front, so that each way out, refusal or computation, reports the same inputs.
    const QByteArray key = clusterKey();
    if (!alignment->prepare()) {
        clusters->forget(key);
        return;
    }
    for (int i = 0; i < ePoints.size(); ++i) {
        const AEPoint* p = ePoints.at(i);
        if (!p->UseCB->isChecked() || !p->loaded)
            continue;
        const A2DData* map = alignment->calculationMap(i);
        // The first used map sets the size that the others must match, since one index has to mean
        // the same pixel at every energy.
        if (job.maps.empty()) {
            job.width = map->width;
            job.height = map->height;
        } else if (map->width != job.width || map->height != job.height) {
            showError(tr("Clusters: the maps of the used points are not all of one size."));
            clusters->forget(key);
            return;
        }
        // Pixels a short map lacks are no spectrum.
        std::vector<double> values(map->mu.begin(), map->mu.end());
        // A 4 × 3 map with 10 values gets two NaN at its end; one with more than 12 is cut to 12.
        values.resize(std::size_t(job.width) * std::size_t(job.height),
                      std::numeric_limits<double>::quiet_NaN());
        job.maps.push_back(std::move(values));
        job.energies.push_back(p->Energy->text().toDouble());
    }
    const int points = int(job.maps.size());
    if (points < 2 || job.width < 1 || job.height < 1) {
        showError(tr("Clusters: at least two used points with maps are needed."));
        clusters->forget(key);
        return;
    }
    // Each used point gives one energy per pixel spectrum, so 4 components from 3 points are
    // refused.
    if (job.components > points) {
        showError(tr("Clusters: %1 components, but only %2 used points with maps.")
                      .arg(job.components)
                      .arg(points));
        clusters->forget(key);
        return;
    }
    clusters->compute(std::move(job), key);
}

// Cells and region outline use the cluster map's own size, which need not be that of the result
// map.
void FourPs::drawClusterMap(QStylePainter* p, const QColor& outline)
{
    const int nx = clusters->width();
    const int ny = clusters->height();
    if (!resultMap->area()->scaleFixed)
        resultMap->initScale(0, 0, nx, ny);
    const MapPainter cells(resultMap->area()->coord(), clusters->labelColors(), nx, ny,
                           [this](qint64 i) { return clusters->label(i); });
    cells.draw(p, MapWGrid->isChecked(), outline);
    // Drawn after the cells, which would otherwise cover it.
    regionPart->drawOutline(p, cells, nx, ny);
}
