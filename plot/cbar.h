#pragma once

#include "plot/chcoord.h"
#include "plot/mousec.h"
#include "stack/colortable.h"
#include "ui_cbar.h"

#include <QColor>
#include <QFrame>
#include <QList>

// The colour bar of a map panel: a colour table, the value range zmin … zmax mapped onto it,
// and two handles (green lines) that can be dragged to stretch the table between them. A
// double click undoes the stretch. Table index grows upward on the bar. The tables and the
// arithmetic of values, indices and stretch are ColorTable's.
//
// The fields are public for reading; change them through the operations, which keep them
// consistent and emit newScale() where the map has to be repainted.
class cBar : public QFrame
{
    Q_OBJECT

public:
    // Number of table types; types outside 1 … 15 build type 0.
    static constexpr int CBarTypes = ColorTable::Types;

    explicit cBar(QWidget* parent = nullptr);
    ~cBar() override;

    // Rebuilds the table (see the table types in cbar.cpp) and undoes any stretch.
    void setType(int type);
    // The colour for value z (owned by the bar, valid until the next setType()).
    QColor* colorAt(double z) const;
    // The bar's table, range, stretch and end colours as they are now, for drawing its map
    // without the widget.
    ColorTable colorTable() const;

    ChCoord* coord() { return &cc; }
    MouseC* mouse() { return &mc; }

signals:
    void newScale(); // the colours of values changed: repaint the map

public slots:
    void setAutoScale(bool f);
    // Upper end of the value range; the ends are swapped when it falls below zmin.
    void newZmax(double max);
    // Lower end of the value range; the ends are swapped when it rises above zmax.
    void newZmin(double min);
    int maxCBarTypes();
    // Takes effect at the next repaint of bar and map.
    void setInvertCBar(bool f);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    Ui_cBar form;
    MouseC mc;
    ChCoord cc;

    // Maps table index (real y) to bar pixels, as the bar is painted.
    void setUpCoord();

public:
    QList<QColor*> table; // owned
    // above the upper handle, below the lower handle
    QColor aboveColor{ColorTable::DefaultAbove.r, ColorTable::DefaultAbove.g,
                      ColorTable::DefaultAbove.b};
    QColor belowColor{ColorTable::DefaultBelow.r, ColorTable::DefaultBelow.g,
                      ColorTable::DefaultBelow.b};
    QColor markColor{150, 255, 150}; // the handle lines
    // cells without a value, in a colour of no entry of the table
    QColor maskedColor{ColorTable::Masked.r, ColorTable::Masked.g, ColorTable::Masked.b};
    int type = 0; // the table type last set
    int count = 0;                   // number of colours
    int topIndex = 0;                // table index at the upper handle
    int bottomIndex = 0;             // table index at the lower handle
    int topMarkY = 0;                // screen y of the handle lines as last painted
    int bottomMarkY = 0;
    double zmax = 1.0;      // value mapped to topIndex
    double zmin = 0.0;      // value mapped to bottomIndex
    double topShown = 0;    // table index at the bar's top edge
    double bottomShown = 0; // table index at the bar's bottom edge
    bool autoScale = true;
    bool invert = false; // table used in reverse order
    // Handle a drag moves: 0 upper, 1 lower, 2 none. (The name hides QWidget::grab(); call
    // that as QWidget::grab() on a bar.)
    int grab = 2;
};
