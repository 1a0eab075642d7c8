#pragma once

#include "calc/analysis.h"
#include "calc/regionspectrum.h"

#include <QObject>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

class DispABase;
class DispMBase;
class MapPainter;
class MouseC;
class QFileDialog;
class QPainter;
class QPushButton;
class QStylePainter;
class QWidget;
class ResultMap;

// The window's region of the maps: Control and a drag (or a click on one cell) in the result or
// data map picks cells of the result map; the "Region" graph shows their mean absorbance at the
// used energy points with the fit over it, "Save spectrum…" writes both as CSV. It owns the
// region, its spectrum and the drag drawing one; the window hands it the result map, its map
// panels and the graph, and asks it to follow when the map changes.
class PanelRegion : public QObject
{
    Q_OBJECT

public:
    // window: the parent of the file dialog; result: the result map, whose cells the region
    // counts; graph: the "Region" graph.
    PanelRegion(QWidget* window, const ResultMap& result, DispABase* graph, DispMBase* resultPanel,
                DispMBase* dataPanel);

    // The cells of the data map shown, (0, 0) without one.
    std::function<QSize()> dataMapCells = [] {
        return QSize();
    };
    // Brings the result map up to the inputs as they are now; false when they are refused.
    std::function<bool()> currentMap = [] {
        return true;
    };
    // The inputs of the map, for the region's fit.
    std::function<AnalysisInput()> input = [] {
        return AnalysisInput();
    };
    // Whether the maps are a stack's frames, whose positions the user reads as image columns
    // and rows.
    std::function<bool()> imageRows = [] {
        return false;
    };

    bool hasRegion() const { return regionSet; }
    const PixelRegion& region() const { return regionCells; }
    // Takes region (corners in any order, clipped to the result map) as if drawn, with its
    // line said; one that misses the map clears it.
    void setRegion(const PixelRegion& region);
    void clear();
    // The region's spectrum again from the result map; announce: its line said too.
    void update(bool announce);
    // The spectrum the "Region" graph shows; no pixels without a region.
    const RegionSpectrum& spectrum() const { return regionData; }
    QPushButton* saveButton() const { return saveB; }
    QFileDialog* saveDialog() const { return dialog; }
    // Writes the region's spectrum as CSV to path, replacing a file there.
    void save(const QString& path);

    // The cells of the map panel (the result or the data map) shows, (0, 0) without one.
    QSize mapCells(const DispMBase* panel) const;

    // The outline of the region (or of the one being drawn) over a map of nx × ny cells.
    void drawOutline(QPainter* p, const MapPainter& cells, int nx, int ny) const;
    // The "Region" graph.
    void draw(DispABase* dab, QStylePainter* p) const;

signals:
    void message(const QString& text);
    // A refusal or failure, red in the log.
    void error(const QString& text);
    void messages(const QStringList& lines);

private:
    // The cell under pos in panel's map, as it was last painted (may lie outside the map).
    static QPoint cellAt(const DispMBase* panel, const QPoint& pos);
    void selecting(DispMBase* panel, MouseC* m);
    void released(DispMBase* panel, MouseC* m);
    void repaint();

    const ResultMap& resultData;
    DispABase* graph;
    DispMBase* resultMap;
    DispMBase* dataMap;
    QPushButton* saveB = nullptr;
    QFileDialog* dialog = nullptr;

    // The region, in cells of the result map.
    bool regionSet = false;
    PixelRegion regionCells;
    RegionSpectrum regionData;
    bool dragging = false; // a Control drag is drawing dragRegion
    PixelRegion dragRegion;
    bool clickPending = false; // a plain press in a map, not yet released
};
