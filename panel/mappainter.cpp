#include "panel/mappainter.h"

#include "plot/cbar.h"
#include "plot/chcoord.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

const QRgb White = qRgb(255, 255, 255);

// The first and one past the last entry of owner that is a cell (not -1).
bool coveredRange(const std::vector<int>& owner, int& from, int& to)
{
    const auto isCell = [](int k) {
        return k >= 0;
    };
    const auto first = std::find_if(owner.begin(), owner.end(), isCell);
    const auto last = std::find_if(owner.rbegin(), owner.rend(), isCell);
    from = static_cast<int>(first - owner.begin());
    to = static_cast<int>(owner.rend() - last);
    return from < to;
}

// The distinct cells of owner, in the order they appear.
std::vector<int> distinctCells(const std::vector<int>& owner)
{
    std::vector<int> cells;
    for (const int k : owner) {
        if (k >= 0 && (cells.empty() || cells.back() != k))
            cells.push_back(k);
    }
    return cells;
}

} // namespace

int MapPainter::Axis::edge(qint64 k) const
{
    const double v = static_cast<double>(k);
    return ChCoord::truncPixel(horizontal ? cc->toScreenX(v) : cc->toScreenY(v));
}

int MapPainter::Axis::cellAt(int s) const
{
    if (cells < 1)
        return -1;
    const int first = edge(0);
    const int last = edge(cells);
    if (first < last) {
        // Cell k spans edge(k) … edge(k + 1) − 1: the last k with edge(k) <= s.
        if (s < first || s >= last)
            return -1;
        int lo = 0;
        int hi = cells - 1;
        while (lo < hi) {
            const int mid = lo + (hi - lo + 1) / 2;
            if (edge(mid) <= s)
                lo = mid;
            else
                hi = mid - 1;
        }
        return lo;
    }
    if (first > last) {
        // Cell k spans edge(k + 1) … edge(k) − 1: the first k with edge(k + 1) <= s.
        if (s < last || s >= first)
            return -1;
        int lo = 0;
        int hi = cells - 1;
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            if (edge(mid + 1) <= s)
                hi = mid;
            else
                lo = mid + 1;
        }
        return lo;
    }
    return -1; // all edges fall on one pixel: no cell is wide enough to show
}

std::vector<int> MapPainter::Axis::coverage() const
{
    std::vector<int> owner(std::max(pixels, 0));
    for (int s = 0; s < pixels; ++s)
        owner[s] = cellAt(s);
    return owner;
}

MapPainter::MapPainter(const ChCoord* cc, const cBar* bar, int nx, int ny, ValueAt valueAt)
    : xAxis{cc, true, std::max(nx, 0), ChCoord::truncPixel(std::abs(cc->sx1 - cc->sx0))}
    , yAxis{cc, false, std::max(ny, 0), ChCoord::truncPixel(std::abs(cc->sy1 - cc->sy0))}
    , bar(bar)
    , valueAt(std::move(valueAt))
{
}

MapPainter::MapPainter(const ChCoord* cc, const ColorTable& table, int nx, int ny,
                       ValueAt valueAt)
    : MapPainter(cc, static_cast<const cBar*>(nullptr), nx, ny, std::move(valueAt))
{
    this->table = table;
}

// A cell's colour: the bar's for its value, its masked colour for none (NaN), as written
// pictures show it.
QRgb MapPainter::cellColor(double v) const
{
    if (table) {
        const Rgb c = table->shownColor(v);
        return qRgb(c.r, c.g, c.b);
    }
    return std::isnan(v) ? bar->maskedColor.rgb() : bar->colorAt(v)->rgb();
}

QRect MapPainter::cellRect(int c, int r) const
{
    const int x0 = xAxis.edge(c);
    const int x1 = xAxis.edge(c + qint64(1));
    const int y0 = yAxis.edge(r);
    const int y1 = yAxis.edge(r + qint64(1));
    return QRect(std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0));
}

void MapPainter::drawOutline(QPainter* p, const QRect& cell, const QColor& outline)
{
    const int x = cell.x();
    const int y = cell.y();
    const int w = cell.width();
    const int h = cell.height();
    p->fillRect(x, y, w, 1, outline);
    p->fillRect(x, y + h - 1, w, 1, outline);
    if (h > 2) {
        p->fillRect(x, y + 1, 1, h - 2, outline);
        p->fillRect(x + w - 1, y + 1, 1, h - 2, outline);
    }
}

void MapPainter::draw(QPainter* p, bool grid, const QColor& outline) const
{
    const std::vector<int> column = xAxis.coverage();
    const std::vector<int> row = yAxis.coverage();
    int x0 = 0;
    int x1 = 0;
    int y0 = 0;
    int y1 = 0;
    if (!coveredRange(column, x0, x1) || !coveredRange(row, y0, y1))
        return;

    // Runs of image columns that show the same cell column.
    struct Run
    {
        int cell;
        int from;
        int to;
    };
    std::vector<Run> runs;
    for (int x = x0; x < x1; ++x) {
        if (runs.empty() || runs.back().cell != column[x])
            runs.push_back({column[x], x - x0, x - x0 + 1});
        else
            runs.back().to++;
    }

    QImage image(x1 - x0, y1 - y0, QImage::Format_RGB32);
    const size_t lineBytes = sizeof(QRgb) * static_cast<size_t>(x1 - x0);
    const qint64 nx = xAxis.cells;
    // Bottom-up when rows grow upward, so that the values are fetched in index order.
    const bool upward = yAxis.edge(0) > yAxis.edge(yAxis.cells);
    for (int i = 0; i < y1 - y0; ++i) {
        const int y = upward ? y1 - 1 - i : y0 + i;
        const int previous = upward ? y + 1 : y - 1;
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y - y0));
        const int r = row[y];
        if (i > 0 && r == row[previous]) {
            std::memcpy(line, image.constScanLine(previous - y0), lineBytes);
            continue;
        }
        for (const Run& run : runs) {
            // Positions no cell covers keep the window's white.
            const QRgb colour =
                r >= 0 && run.cell >= 0 ? cellColor(valueAt(r * nx + run.cell)) : White;
            std::fill(line + run.from, line + run.to, colour);
        }
    }
    p->drawImage(x0, y0, image);

    if (!grid)
        return;
    // An outline lies on its own cell's border pixels, so painting the outlines after all the
    // cells gives the picture of painting each cell with its outline in turn.
    const std::vector<int> columns = distinctCells(column);
    for (const int r : distinctCells(row)) {
        for (const int c : columns)
            drawOutline(p, cellRect(c, r), outline);
    }
}

void MapPainter::drawCells(QPainter* p, bool grid, const QColor& outline) const
{
    const QRect window(0, 0, xAxis.pixels, yAxis.pixels);
    for (int r = 0; r < yAxis.cells; ++r) {
        for (int c = 0; c < xAxis.cells; ++c) {
            const QRect cell = cellRect(c, r);
            if (cell.isEmpty() || !cell.intersects(window))
                continue;
            p->fillRect(cell,
                        QColor(cellColor(valueAt(c + static_cast<qint64>(r) * xAxis.cells))));
            if (grid)
                drawOutline(p, cell, outline);
        }
    }
}
