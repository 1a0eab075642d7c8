#pragma once

#include "stack/colortable.h"

#include <QColor>
#include <QRect>
#include <QtGlobal>

#include <functional>
#include <optional>
#include <vector>

class ChCoord;
class QPainter;
class cBar;

// Paints a map of nx × ny cells in the colours of a colour bar, cells without a value (NaN) in
// the bar's masked colour. With X and Y the coordinate
// mapping truncated to pixels, cell (c, r) covers the screen columns X(c) … X(c + 1) − 1 and
// the rows Y(r + 1) … Y(r) − 1 (in whichever order the ends come), so real rows grow upward
// and neighbouring cells neither overlap nor leave gaps; cells narrower than a pixel cover
// nothing. Only the part inside the window of the mapping is painted.
//
// draw() renders all cells through one image built for this paint (nothing is cached, so
// every paint shows the current data and colour range); drawCells() paints the same picture
// with one rectangle per cell.
class MapPainter
{
public:
    // Value of the cell with pixel index c + r · nx.
    using ValueAt = std::function<double(qint64 index)>;

    MapPainter(const ChCoord* cc, const cBar* bar, int nx, int ny, ValueAt valueAt);
    // The same in the colours of a table of its own (a map of cluster numbers, say).
    MapPainter(const ChCoord* cc, const ColorTable& table, int nx, int ny, ValueAt valueAt);

    // The cells through one image, then, with grid, each cell's outline in outline colour on
    // the cell's own border pixels.
    void draw(QPainter* p, bool grid, const QColor& outline) const;
    // The same picture with one fillRect (and one outline) per cell.
    void drawCells(QPainter* p, bool grid, const QColor& outline) const;

    // The pixels cell (c, r) covers (empty for a cell narrower or lower than a pixel).
    QRect cellRect(int c, int r) const;

private:
    // One axis of the map: cell k spans the pixels between edge(k) and edge(k + 1).
    struct Axis
    {
        const ChCoord* cc;
        bool horizontal;
        int cells;
        int pixels; // of the window along this axis

        int edge(qint64 k) const;
        // The cell covering pixel s, -1 for none. The edges are monotone, so the cell is found
        // by bisection, without walking (or storing) the cells of a huge map.
        int cellAt(int s) const;
        // The cell covering each pixel of the window.
        std::vector<int> coverage() const;
    };

    Axis xAxis;
    Axis yAxis;
    const cBar* bar;
    std::optional<ColorTable> table; // without a bar
    ValueAt valueAt;

    QRgb cellColor(double v) const;

    static void drawOutline(QPainter* p, const QRect& cell, const QColor& outline);
};
