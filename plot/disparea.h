#pragma once

#include "plot/chcoord.h"
#include "plot/drawtext.h"
#include "plot/mousec.h"
#include "ui_disparea.h"

#include <QFrame>
#include <QString>
#include <QVector>

class GraphExporter;
class MarkLines;
class QMenu;
class QPainter;
class QStylePainter;

// The painting and mouse-handling area of a graph or map panel. It does not know what it
// shows: on every repaint it resets its window to the widget and emits draw() with its painter,
// and the owner draws with coord(), then calls drawFrame().
//
// The mouse zooms (wheel; over the left or right axis band y only, over the bottom or top band
// x only), pans (Shift and the left button), resets the view (double click: scaleFixed is
// cleared and the owner's range applies again) and picks and drags the lines of markLines.
// Control and the left button select: the owner hears of the press and every move with it held
// (mSelecting) and of the release (mReleased); Escape is announced for the owner to drop what
// was selected. The right button opens a menu with "Export graph…". A
// picked line moves only once the pointer has gone the platform's drag distance with the button
// held, so that a click or a double click never moves one.
class DispArea : public QFrame
{
    Q_OBJECT

public:
    // Wheel zoom factor per step.
    static constexpr double ZoomFactor = 1.1;
    // A press picks the nearest marker line closer than this many pixels.
    static constexpr double PickDistance = 20;

    explicit DispArea(QWidget* parent = nullptr);

    ChCoord* coord() { return &cc; }
    const ChCoord* coord() const { return &cc; }
    MouseC* mouse() { return &mc; }
    const MouseC* mouse() const { return &mc; }
    // "Export graph…" of the area's context menu.
    GraphExporter* exporter() const { return graphExporter; }
    // The context menu; it pops up without blocking, so that mouse tests go on.
    QMenu* contextMenu() const { return menu; }

    // Sets the real range and fixes it, unless the user has zoomed or panned since the scale was
    // last cleared: owners call it on every repaint with their data range, so the view follows
    // new data and the user's zoom and pan survive later repaints.
    void initScale(double x0, double y0, double x1, double y1);

    // Called by the owner at the end of its drawing: white margins (with fillMargins), the grey
    // plot-area outline and, with labelledAxes, the ticks and their labels.
    void drawFrame(QPainter* p, bool fillMargins);

    // Tick marks, outside the plot area, and the gaps around the tick labels, in pixels.
    static constexpr int TickLength = 4;
    static constexpr int AxisGap = 2;
    // Least room between two ticks: text heights along y, and along x beyond the widest label.
    static constexpr double YTickRows = 2.5;
    static constexpr double XTickSpace = 1.5;
    // Along x the ticks start this many text heights apart and thin out until the labels fit.
    static constexpr double XTickStartRows = 4;

    // Graph axes: once the owner has set its range (initScale), the left and bottom margins
    // are set to fit the tick labels in the widget's font (and the titles reserved by
    // reserveTitles), and drawFrame() draws ticks at round numbers.
    bool labelledAxes = false;
    // A row of the widget's font below the x labels and a column left of the y labels.
    void reserveTitles(bool xTitle, bool yTitle);
    // The ticks of this paint, and their labels; none before the owner's initScale.
    QVector<double> xTicks() const;
    QVector<double> yTicks() const;
    QString xLabel(double v) const;
    QString yLabel(double v) const;

signals:
    void nowPos(double rx, double ry); // pointer position in real coordinates, on every move
    void draw(QStylePainter* p);       // draw the content now
    void mPressed(MouseC* m);          // left press without Shift, Control or Alt
    void mDragging(MouseC* m);         // move with such a press held
    void mReleased(MouseC* m);         // any release
    void mDClicked(MouseC* m);         // double click (after scaleFixed was cleared)
    void mSelecting(MouseC* m);        // left press with Control only, and moves with it held
    void escapePressed();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    Ui_DispArea form;
    MouseC mc;
    ChCoord cc;
    GraphExporter* graphExporter;
    QMenu* menu;

public:
    // The real range was set by the owner (initScale) and survives repaints; wheel and pan
    // then change it freely.
    bool scaleFixed = false;
    // For maps: a real unit spans as many pixels across as up, whatever the area's shape; the
    // range asked for is widened along one axis, around its centre, and shows whole.
    bool squareUnits = false;
    // The user has zoomed or panned since the scale was last cleared.
    bool zoomed = false;

    // Marker lines the user may pick and drag here (not owned; several areas may share one).
    MarkLines* markLines = nullptr;

private:
    // With squareUnits, the real range from the one asked for, for the area as it is now.
    void squareRange();
    // The range asked for by the owner, the wheel or a pan.
    double asked[4] = {0, 0, 1, 1};
    void rememberRange();
    // The margins and the tick steps for the range and the widget's font.
    void fitAxes();
    bool xTitleRow = false;
    bool yTitleRow = false;
    double xStep = 0;
    double yStep = 0;

    bool leftPress() const;
    // The left button pressed with Control (and no Shift or Alt).
    bool selectPress() const;
    void pickMarkLine();
    void dragMarkLine();

    // The picked marker line follows the pointer: it has gone the drag distance since the press.
    bool markerDragged = false;
};
