#pragma once

#include "panel/clusterworker.h"
#include "stack/colortable.h"
#include "stack/mapview.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <vector>

class ChCoord;
class ClusterDialog;
class ClusterLegend;
class DispABase;
class DispMBase;
class QFileDialog;
class QPushButton;
class QStylePainter;

// The phases of the window's maps: "Clusters…" asks through its dialog, the worker finds them,
// and the label map (1 … K, no value where a pixel is no spectrum) is shown in the result map
// panel with a legend in place of its colour bar, the clusters' mean spectra in a graph
// window of their own whose "Save cluster spectra…" writes them as zela-batch's
// --cluster-spectra does. The owner hands over the maps (compute()) and paints the label map.
class ClusterView : public QObject
{
    Q_OBJECT

public:
    // Dialogs and the graph window are windows of parent's.
    ClusterView(DispMBase* resultMap, QWidget* parent);
    ~ClusterView() override;

    ClusterDialog* dialog() const { return choices; }
    QWidget* spectraWindow() const { return window; }
    DispABase* spectraGraph() const { return graph; }
    QPushButton* saveSpectraButton() const { return saveB; }
    QPushButton* showMapButton() const { return showMapB; }
    QFileDialog* spectraDialog() const { return saveDialog; }
    ClusterLegend* legend() const { return legendBox; }

    // Finds the clusters of job's maps, whose inputs key names (the owner compares it to
    // find out when they change).
    void compute(ClusterWorker::Job job, const QByteArray& key);
    // No clusters for the inputs key names (they cannot be clustered): the label map and
    // spectra go.
    void forget(const QByteArray& key);
    // Between compute() and the label map of its inputs.
    bool busy() const { return waiting; }
    // The inputs of the last compute(); empty before one.
    const QByteArray& inputsKey() const { return key; }

    bool hasClusters() const { return !labels.empty(); }
    int clusterCount() const { return int(found.phases.means.sizes.size()); }
    int width() const { return found.job.width; }
    int height() const { return found.job.height; }
    // Cluster number (from 1) of pixel index, NaN for none.
    double label(qint64 index) const;
    const ClusterSpectra& spectra() const { return found.phases.means; }
    // The label map `Cluster` as the image writers take it, and its colours.
    MapView labelMap() const;
    ColorTable labelColors() const;

    // Whether the result map panel shows the label map rather than the chosen result map.
    bool isShown() const { return shown; }
    void setShown(bool on);

    // Writes the clusters' mean spectra as CSV to path, replacing a file there.
    void saveSpectra(const QString& path);

signals:
    void message(const QString& text);
    void error(const QString& text);
    // The label map is shown, hidden or new: the result map is to be painted again.
    void mapChanged();

private:
    void take();
    void drawSpectra(QStylePainter* p);

    DispMBase* mapPanel;
    ClusterDialog* choices = nullptr;
    QWidget* window = nullptr;
    DispABase* graph = nullptr;
    QPushButton* saveB = nullptr;
    QPushButton* showMapB = nullptr;
    QFileDialog* saveDialog = nullptr;
    ClusterLegend* legendBox = nullptr;
    ClusterWorker worker;
    QByteArray key;
    ClusterWorker::Outcome found;
    std::vector<double> labels; // found's labels as the map shows them
    bool shown = false;
    bool waiting = false;
};
