#pragma once

#include <QObject>

// Maps real (data) coordinates of one plot to screen pixels of its widget and back.
//
// The window (sx0 … sx1, sy0 … sy1) is the whole widget, the plot area (px0 … px1, py0 … py1)
// the part inside the margins, and rx/ry the real values shown at the plot-area edges. The
// panels set the window as (0, height, width, 0), so real y grows upward on screen. Nothing
// is clamped: values outside the real range map outside the plot area, and a zero-width real
// range or plot area gives infinite or NaN positions. Every conversion of such a position to
// an int pixel must go through truncPixel(), which is defined for every double.
//
// The fields are public so that owners can read and set them directly while drawing (for
// example showTitles = false when there is nothing to show); each also has a getter.
class ChCoord : public QObject
{
    Q_OBJECT

public:
    // Largest magnitude truncPixel() returns: far beyond any screen, small enough that
    // rectangle arithmetic on the result cannot overflow an int.
    static constexpr int PixelLimit = 1 << 24;

    explicit ChCoord(QObject* parent = nullptr);

    // trunc(v) toward zero as an int, safe for any double: NaN gives 0, values beyond
    // ±PixelLimit (infinities included) give ±PixelLimit.
    static int truncPixel(double v);

    // Window and plot area both become (x0, y0) … (x1, y1).
    void setWindow(double x0, double y0, double x1, double y1);
    // Plot area from the window and the four margin fractions.
    void applyMargins();
    void setRealRange(double x0, double y0, double x1, double y1);
    void setRealXRange(double x0, double x1);
    void setRealYRange(double y0, double y1);

    double toScreenX(double x) const;
    double toScreenY(double y) const;
    // A length along y in pixels (the y slope times d, no offset).
    double toScreenDY(double d) const;
    double toRealX(double s) const;
    double toRealY(double s) const;

    // Whether screen position s lies in the band of width plotEdgeBand times the plot-area
    // size inside either edge, or outside the plot area.
    bool nearPlotXEdge(double s) const;
    bool nearPlotYEdge(double s) const;

    // Grid step: the first of base, 2·base, 5·base, 10·base, … (8 decades) that is more than
    // minPixels pixels long; base·1e8 when none is.
    double tickStepX(double base, int minPixels) const;
    double tickStepY(double base, int minPixels) const;

    // One text row in pixels, trunc((py1 - py0) / textRows): negative for the panels' upward y.
    int textRow() const;

    double getSx0() const { return sx0; }
    double getSx1() const { return sx1; }
    double getSy0() const { return sy0; }
    double getSy1() const { return sy1; }
    double getPx0() const { return px0; }
    double getPx1() const { return px1; }
    double getPy0() const { return py0; }
    double getPy1() const { return py1; }
    double getRx0() const { return rx0; }
    double getRx1() const { return rx1; }
    double getRy0() const { return ry0; }
    double getRy1() const { return ry1; }
    double getPlotEdgeBand() const { return plotEdgeBand; }
    double getLeftMargin() const { return leftMargin; }
    double getRightMargin() const { return rightMargin; }
    double getTopMargin() const { return topMargin; }
    double getBottomMargin() const { return bottomMargin; }
    int getTextRows() const { return textRows; }
    double getTextFill() const { return textFill; }
    bool getShowTitles() const { return showTitles; }

    double sx0 = 0, sx1 = 1; // window: screen x of the left and right edge
    double sy0 = 0, sy1 = 1; // window: screen y of the bottom and top edge
    double px0 = 0, px1 = 1; // plot area: screen x of the left and right edge
    double py0 = 0, py1 = 1; // plot area: screen y of the bottom and top edge
    double rx0 = 0, rx1 = 1; // real x at px0 and px1
    double ry0 = 0, ry1 = 1; // real y at py0 and py1
    double plotEdgeBand = 0.1;
    double leftMargin = 0.1;
    double rightMargin = 0.05;
    double topMargin = 0.05;
    double bottomMargin = 0.1;
    int textRows = 20;      // the plot-area height holds this many text rows
    double textFill = 0.85; // part of a text row a text's height may use
    bool showTitles = true; // the panel paints its axis titles after the owner has drawn

private:
    static bool nearEdge(double s, double e0, double e1, double band);
    static double tickStep(double base, int minPixels, double pixelsPerUnit);
};
