/*
 * Keeps the clusters found for one set of maps and shows them as a label map in the result map
 * panel and as mean spectra in a graph window. compute() passes a job to the worker, whose found
 * signal leads to take(); this turns the outcome into labels, messages and a legend and then
 * switches the panel to the label map. forget() drops the clusters and makes a result still on its
 * way count for nothing. labels decides whether there are clusters at all, so it is filled and
 * cleared together with found.
 */
#include "panel/clusterview.h"

#include "calc/outputfiles.h"
#include "panel/clusterdialog.h"
#include "panel/clusterlegend.h"
#include "plot/cbar.h"
#include "plot/chcoord.h"
#include "plot/dispabase.h"
#include "plot/disparea.h"
#include "plot/dispmbase.h"
#include "stack/clustercolors.h"
#include "widgets/screenfit.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QPushButton>
#include <QStylePainter>
#include <QTextStream>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace {

const int MarkRadius = 2; // a mean point is a square of 2·r + 1 pixels
const QSize WindowSize(640, 420);

QString percent(double share)
{
    return QString::number(100 * share, 'f', 2);
}

int px(double v)
{
    return ChCoord::truncPixel(v);
}

} // namespace

ClusterView::ClusterView(DispMBase* resultMap, QWidget* parent)
    : QObject(parent)
    , mapPanel(resultMap)
{
    choices = new ClusterDialog(parent);

    window = new QWidget(parent, Qt::Window);
    window->setWindowTitle(tr("zela – Cluster spectra"));
    auto* layout = new QVBoxLayout(window);
    graph = new DispABase();
    graph->xTitleInGraph = true;
    graph->yTitleInGraph = true;
    graph->setXYTitle(QString(), QString());
    graph->title()->setText(tr("Cluster spectra"));
    layout->addWidget(graph);
    showMapB = new QPushButton(tr("Label map"));
    showMapB->setToolTip(tr("Shows the clusters' label map in the result map"));
    graph->addToHeader(showMapB);
    saveB = new QPushButton(tr("Save cluster spectra…"));
    saveB->setToolTip(tr("Writes the energy and each cluster's mean absorbance at the used "
                         "energy points as a CSV file, a reference column per cluster"));
    graph->addToHeader(saveB);
    connect(graph, &DispABase::draw, this, &ClusterView::drawSpectra);
    window->resize(ScreenFit::fitted(window, WindowSize.expandedTo(window->minimumSizeHint())));
    // Pressing it while the label map is already shown still resets the scale and repaints,
    // because setShown(true) announces itself each time there are clusters.
    connect(showMapB, &QPushButton::clicked, this, [this] { setShown(hasClusters()); });

    saveDialog = new QFileDialog(parent, Qt::Window);
    saveDialog->setWindowTitle(tr("zela – Save cluster spectra"));
    saveDialog->setAcceptMode(QFileDialog::AcceptSave);
    saveDialog->setFileMode(QFileDialog::AnyFile);
    saveDialog->setNameFilter(tr("CSV files (*.csv)"));
    saveDialog->setDefaultSuffix(QStringLiteral("csv"));
    // The dialog is shown without blocking; the chosen path arrives later through fileSelected.
    connect(saveB, &QPushButton::clicked, saveDialog, &QFileDialog::show);
    connect(saveDialog, &QFileDialog::fileSelected, this, &ClusterView::saveSpectra);

    // The legend takes the colour bar's place while the label map is shown.
    QWidget* bar = mapPanel->colorBar()->parentWidget();
    legendBox = new ClusterLegend();
    legendBox->hide();
    // The colour bar's container must sit in a QGridLayout. The legend is put into the same cell,
    // and setShown() keeps just one of the two visible.
    auto* grid = qobject_cast<QGridLayout*>(bar->parentWidget()->layout());
    int row = 0;
    int column = 0;
    int rows = 1;
    int columns = 1;
    grid->getItemPosition(grid->indexOf(bar), &row, &column, &rows, &columns);
    grid->addWidget(legendBox, row, column, rows, columns, Qt::AlignTop);

    connect(&worker, &ClusterWorker::found, this, &ClusterView::take);
}

ClusterView::~ClusterView() = default;

// The previous clusters stay readable and on show until take() replaces them; only the key changes
// at once, so that the owner compares against the inputs now being worked on.
void ClusterView::compute(ClusterWorker::Job job, const QByteArray& inputs)
{
    key = inputs;
    waiting = true;
    emit message(tr("Finding %1 clusters in %2 × %3 pixels at %4 points…")
                     .arg(job.clusters)
                     .arg(job.width)
                     .arg(job.height)
                     .arg(job.maps.size()));
    worker.compute(std::move(job));
}

void ClusterView::forget(const QByteArray& inputs)
{
    key = inputs;
    // The worker is not stopped. Clearing this flag is what makes take() ignore the outcome when
    // it arrives.
    waiting = false;
    found = ClusterWorker::Outcome();
    labels.clear();
    legendBox->setSizes({});
    graph->update();
    // Comes after labels is cleared, so that hasClusters() is already false for whoever repaints
    // on mapChanged.
    setShown(false);
}

void ClusterView::take()
{
    // A result of inputs that have changed since is followed by that of the new ones; one of
    // inputs forgotten since is none.
    if (worker.busy() || !waiting)
        return;
    waiting = false;
    found = worker.take();
    const PhaseClusters& p = found.phases;
    // The finder numbers clusters from 0 and marks a pixel without one by a negative value; the
    // map counts from 1 and uses NaN. So 0 becomes 1, 2 becomes 3 and −1 stays NaN.
    labels.assign(p.labels.size(), std::numeric_limits<double>::quiet_NaN());
    for (std::size_t i = 0; i < p.labels.size(); ++i) {
        if (p.labels[i] >= 0)
            labels[i] = p.labels[i] + 1;
    }
    // The shares are fractions and percent() scales them: 0.62 followed by 0.21 reports 21.00 %
    // for PC2 and 83.00 % up to there.
    double sum = 0;
    for (std::size_t i = 0; i < p.explained.size(); ++i) {
        sum += p.explained[i];
        emit message(tr("PC%1: %2 % of the variance (%3 % up to here)")
                         .arg(i + 1)
                         .arg(percent(p.explained[i]), percent(sum)));
    }
    // Fewer groups than asked for may come back. From here on clusterCount() follows the sizes
    // found, not the number in the job.
    if (clusterCount() < found.job.clusters)
        emit message(tr("Only %1 distinct spectra for %2 clusters.")
                         .arg(clusterCount())
                         .arg(found.job.clusters));
    const ClusterSpectra& m = p.means;
    for (int c = 0; c < clusterCount(); ++c)
        emit message(tr("Cluster %1: %2 pixels, edge %3 eV")
                         .arg(c + 1)
                         .arg(m.sizes[std::size_t(c)])
                         .arg(ClusterSpectra::edgeOf(m.energies, m.means[std::size_t(c)]), 0,
                              'f', 2));
    legendBox->setSizes(m.sizes);
    graph->clearScale();
    graph->update();
    shown = false;
    setShown(true);
}

// An index outside the map, or any index while there are no clusters, gives NaN rather than
// reading past the end.
double ClusterView::label(qint64 index) const
{
    if (index < 0 || index >= qint64(labels.size()))
        return std::numeric_limits<double>::quiet_NaN();
    return labels[std::size_t(index)];
}

// The view is given the address of labels, whose contents take() and forget() replace.
MapView ClusterView::labelMap() const
{
    return MapView{QStringLiteral("Cluster"), width(), height(), labels.data(), 1, QString()};
}

ColorTable ClusterView::labelColors() const
{
    return ClusterColors::table(clusterCount());
}

void ClusterView::setShown(bool on)
{
    // Asking for the label map without clusters turns into hiding it, so the panel cannot be left
    // with an empty legend instead of its colour bar.
    on = on && hasClusters();
    const bool changed = on != shown;
    shown = on;
    legendBox->setVisible(on);
    mapPanel->colorBar()->parentWidget()->setVisible(!on);
    // Hiding what is hidden needs no repaint. Showing again does, because a recomputed label map
    // may have taken the old one's place.
    if (!changed && !on)
        return;
    // Its own cells: the scale is set again for the map shown.
    mapPanel->clearScale();
    emit mapChanged();
}

void ClusterView::drawSpectra(QStylePainter* p)
{
    DispArea* area = graph->area();
    ChCoord* cc = area->coord();
    cc->applyMargins();
    graph->setXYTitle(tr("Eng.[eV]"), tr("μt"));
    p->fillRect(0, 0, px(std::abs(cc->sx1 - cc->sx0)), px(std::abs(cc->sy1 - cc->sy0)), Qt::white);
    const ClusterSpectra& s = spectra();
    const std::size_t n = s.energies.size();
    // The range starts inverted, so if no mean is finite ymin stays above ymax and the test below
    // leaves the graph empty. Non-finite means are skipped, as one of them could spoil the scale.
    double ymin = std::numeric_limits<double>::infinity();
    double ymax = -ymin;
    for (const std::vector<double>& mean : s.means) {
        for (double y : mean) {
            if (std::isfinite(y)) {
                ymin = std::min(ymin, y);
                ymax = std::max(ymax, y);
            }
        }
    }
    if (n == 0 || !(ymin <= ymax)) {
        cc->showTitles = false;
        return;
    }
    const auto [xmin, xmax] = std::minmax_element(s.energies.begin(), s.energies.end());
    // Energies from 7100 to 7200 get 5 on each side. A single energy gets 1, since a scale of zero
    // width could not be drawn.
    const double dx = *xmax > *xmin ? 0.05 * (*xmax - *xmin) : 1.0;
    // Means from 0.5 to 1.5 get 0.1 on each side. A flat curve at 2 gets 0.2, and one at 0 gets
    // the floor of 0.1.
    const double dy = ymax > ymin ? 0.1 * (ymax - ymin) : std::max(0.1 * std::abs(ymax), 0.1);
    graph->initScale(*xmin - dx, ymin - dy, *xmax + dx, ymax + dy);

    // The points may come in any order of energy; the lines go along it.
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t(0));
    // Indices are sorted rather than the data, because each mean runs parallel to energies.
    // Energies 7130, 7110, 7120 give the order 1, 2, 0; points of equal energy keep their given
    // order.
    std::stable_sort(order.begin(), order.end(),
                     [&s](std::size_t i, std::size_t j) { return s.energies[i] < s.energies[j]; });
    for (int c = 0; c < clusterCount(); ++c) {
        const Rgb rgb = ClusterColors::of(c + 1);
        const QColor colour(rgb.r, rgb.g, rgb.b);
        const std::vector<double>& mean = s.means[std::size_t(c)];
        p->setPen(QPen(colour, 2));
        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t j = order[k];
            // A point without a value gets no mark, and since a line needs both of its neighbours
            // in energy, the curve breaks there instead of bridging the gap.
            if (!std::isfinite(mean[j]))
                continue;
            const int x = px(cc->toScreenX(s.energies[j]));
            const int y = px(cc->toScreenY(mean[j]));
            p->fillRect(x - MarkRadius, y - MarkRadius, 2 * MarkRadius + 1, 2 * MarkRadius + 1,
                        colour);
            const std::size_t i = k > 0 ? order[k - 1] : j;
            if (k > 0 && std::isfinite(mean[i]))
                p->drawLine(px(cc->toScreenX(s.energies[i])), px(cc->toScreenY(mean[i])), x, y);
        }
    }
    // Drawn last, so the frame lies over the curves and marks.
    area->drawFrame(p, true);
}

// Can also be called without the dialog, so it checks for clusters and for a usable path itself.
// Each failure is reported by a signal and ends the call; success is announced only after save()
// has returned true.
void ClusterView::saveSpectra(const QString& path)
{
    if (!hasClusters()) {
        emit message(tr("There are no cluster spectra to save."));
        return;
    }
    const QString problem = OutputFiles::problem(path);
    if (!problem.isEmpty()) {
        emit error(problem);
        return;
    }
    const ClusterSpectra& means = spectra();
    OutputFiles files;
    files.add(path, [&means](QIODevice& out) {
        QTextStream text(&out);
        means.writeCsv(text);
        // Empties the stream's buffer into the device before the writer returns.
        text.flush();
    });
    // The dialog has asked whether to replace a file that is there.
    QStringList messages;
    if (!files.save(OutputFiles::Replace, messages)) {
        for (const QString& m : std::as_const(messages))
            emit error(m);
        return;
    }
    emit message(tr("The cluster spectra are saved as %1.").arg(QFileInfo(path).fileName()));
}
