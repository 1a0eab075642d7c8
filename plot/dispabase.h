#pragma once

#include "ui_dispabase.h"

#include <QFrame>
#include <QString>

class DispArea;
class MouseC;
class PopBase;
class QGridLayout;
class QLabel;
class QStylePainter;

// A graph panel: header row (title, axis names, pointer read-out, pop/dock button) and one
// DispArea. The owner connects to draw() and paints with area()->coord(): applyMargins(),
// initScale() with its data range, setXYTitle(), the data, then area()->drawFrame(p, true).
// An owner with nothing to show sets area()->coord()->showTitles to false and returns.
//
// The P/D button moves the frame (header and area) into an 800 × 600 window of its own and
// back; closing that window docks the frame back as well.
// Receivers of draw() include <QStylePainter> to connect to it.
class DispABase : public QFrame
{
    Q_OBJECT

public:
    explicit DispABase(QWidget* parent = nullptr);

    DispArea* area() const { return form.DispA; }
    QLabel* title() const { return form.Title; }
    PopBase* popWindow() const { return pop; }
    // Every widget of the form, by object name.
    const Ui_DispABase& ui() const { return form; }

    // Sets the real range and fixes the scale, unless the scale is already fixed: owners call
    // it on every repaint, so their range applies once and zoom and pan survive.
    void initScale(double x0, double y0, double x1, double y1);
    // Stores the axis titles; the header shows each unless it is painted in the graph.
    void setXYTitle(QString xTitle, QString yTitle);
    bool isDocked() const { return docked; }
    // Puts w into the header, before the P/D button; the panel takes it over.
    void addToHeader(QWidget* w);

    // Painted inside the graph instead of in the header.
    bool xTitleInGraph = false;
    bool yTitleInGraph = false;

public slots:
    // The next repaint starts again from the owner's range (no repaint is requested).
    void clearScale();

signals:
    void draw(QStylePainter* p);
    void mPressed(MouseC* m);
    void mDragging(MouseC* m);
    void mReleased(MouseC* m);
    void mDClicked(MouseC* m);

protected:
    // While popped out, a repaint of the panel also repaints the pop window, so that the
    // owner's update() of the panel reaches the frame shown there.
    void paintEvent(QPaintEvent* e) override;

private slots:
    void receiveNowPos(double rx, double ry);
    void receiveDraw(QStylePainter* p);
    void popDock();
    void drawXYTitle(QStylePainter* p);

private:
    Ui_DispABase form;
    PopBase* pop = nullptr;
    QGridLayout* popLayout = nullptr;
    bool docked = true;
    QString xTitle;
    QString yTitle;
};
