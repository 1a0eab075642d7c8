/*
 * Paints a colour table as a vertical bar, gives values their colours through ColorTable, and lets
 * the mouse stretch the table by two handles. topIndex and bottomIndex are the table indices at
 * the handles, topShown and bottomShown those at the bar's edges; a drag changes how the two pairs
 * relate. Painting and mouse handling both call setUpCoord() before they convert indices to
 * pixels, as cc otherwise keeps the size and edges of an earlier call. newScale() tells listeners
 * that the map's colours have changed.
 */
#include "plot/cbar.h"

#include <QMouseEvent>
#include <QStylePainter>

#include <cmath>

static_assert(cBar::CBarTypes == ColorTable::Types, "the bar offers every table type");

namespace {
const double HandleReach = 10; // a press this close (in pixels) to a handle grabs it

} // namespace

cBar::cBar(QWidget* parent)
    : QFrame(parent)
{
    form.setupUi(this);
    // Fills the table at once, so that colorAt() has entries to choose from before a type is
    // picked.
    setType(0);
}

cBar::~cBar()
{
    qDeleteAll(table);
}

void cBar::setType(int type)
{
    qDeleteAll(table);
    table.clear();
    for (const Rgb& c : ColorTable::entriesOf(type))
        table.append(new QColor(c.r, c.g, c.b));
    const Rgb m = ColorTable::maskedOf(type);
    maskedColor = QColor(m.r, m.g, m.b);
    this->type = type >= 0 && type < CBarTypes ? type : 0;
    bottomIndex = 0;
    bottomShown = 0;
    // The upper handle starts one past the last entry, so the unstretched bar spans count whole
    // entries. The value range is kept, and newScale() is left to the caller.
    count = topIndex = table.size();
    topShown = count;
    update();
}

QColor* cBar::colorAt(double z) const
{
    return table.at(ColorTable::indexAt(z, zmin, zmax, bottomShown, topShown, count, invert));
}

ColorTable cBar::colorTable() const
{
    ColorTable t;
    t.entries.clear();
    for (const QColor* c : table)
        t.entries.push_back({quint8(c->red()), quint8(c->green()), quint8(c->blue())});
    t.topIndex = topIndex;
    t.bottomIndex = bottomIndex;
    t.zmin = zmin;
    t.zmax = zmax;
    t.topShown = topShown;
    t.bottomShown = bottomShown;
    t.invert = invert;
    t.above = {quint8(aboveColor.red()), quint8(aboveColor.green()), quint8(aboveColor.blue())};
    t.below = {quint8(belowColor.red()), quint8(belowColor.green()), quint8(belowColor.blue())};
    t.masked = {quint8(maskedColor.red()), quint8(maskedColor.green()), quint8(maskedColor.blue())};
    return t;
}

void cBar::setAutoScale(bool f)
{
    autoScale = f;
    emit newScale();
}

void cBar::newZmax(double max)
{
    const double old = zmin;
    zmax = max;
    // With a range of 2 to 5, a new maximum of 1 gives 1 to 2: the old lower end becomes the upper
    // one and 5 is dropped. newZmin() mirrors this.
    if (max < zmin) {
        zmax = old;
        zmin = max;
    }
    emit newScale();
}

void cBar::newZmin(double min)
{
    const double old = zmax;
    zmin = min;
    if (min > zmax) {
        zmax = min;
        zmin = old;
    }
    emit newScale();
}

int cBar::maxCBarTypes()
{
    return CBarTypes;
}

void cBar::setInvertCBar(bool f)
{
    invert = f;
}

void cBar::setUpCoord()
{
    cc.setWindow(0, height(), width(), 0);
    cc.setRealRange(0, bottomShown, 1, topShown);
}

void cBar::mousePressEvent(QMouseEvent* e)
{
    mc.recordPress(e);
    setUpCoord();
    if (std::abs(mc.pressPos.y() - cc.toScreenY(topIndex)) < HandleReach)
        grab = 0;
    // Tested second, so the lower handle wins when both are within reach.
    if (std::abs(mc.pressPos.y() - cc.toScreenY(bottomIndex)) < HandleReach)
        grab = 1;
    update();
}

void cBar::mouseReleaseEvent(QMouseEvent* e)
{
    mc.recordRelease(e);
    update();
}

void cBar::mouseDoubleClickEvent(QMouseEvent* e)
{
    mc.recordDClick(e);
    // The edges take the handles' indices, which puts both handles back on the bar's ends; the
    // indices themselves stay.
    bottomShown = bottomIndex;
    topShown = topIndex;
    emit newScale();
    update();
}

void cBar::mouseMoveEvent(QMouseEvent* e)
{
    mc.recordMove(e);
    if (mc.pressed) {
        // Recomputed here, not taken from the last paint, so that several moves between two
        // repaints stretch exactly as if the bar had been painted after each.
        setUpCoord();
        int g = ChCoord::truncPixel(cc.toScreenY(topIndex));
        int f = ChCoord::truncPixel(cc.toScreenY(bottomIndex));
        // Only the grabbed handle follows the pointer. The other is passed at its present pixel,
        // so that stretchTo() gets both positions.
        if (grab == 0)
            g = mc.pos.y();
        else if (grab == 1)
            f = mc.pos.y();
        if (ColorTable::stretchTo(topIndex, bottomIndex, g, f, height(), topShown, bottomShown))
            emit newScale();
    }
    update();
}

void cBar::paintEvent(QPaintEvent*)
{
    QStylePainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const int w = width();
    const int h = height();
    setUpCoord();
    auto y = [this](double index) {
        return ChCoord::truncPixel(cc.toScreenY(index));
    };
    auto band = [w](int y0, int y1) {
        return QRect(0, std::min(y0, y1), w, std::abs(y1 - y0));
    };

    p.fillRect(band(y(bottomIndex), y(bottomShown)), belowColor);
    // Entry i fills its row y(i) and those above it up to the next entry's row, so that a
    // table shorter than the bar leaves no gaps; of entries on one row the last shows.
    for (int i = 0; i < count; i++) {
        // With 100 entries on 200 rows, y(10) is 180 and y(11) is 178, so entry 10 fills rows 179
        // and 180. When entries outnumber the rows the difference can be 0, and the minimum of 1
        // still paints a row.
        const int rows = std::max(1, y(i) - y(i + 1));
        p.fillRect(QRect(0, y(i) - rows + 1, w, rows), *table.at(invert ? count - 1 - i : i));
    }
    p.fillRect(band(y(topShown), y(topIndex)), aboveColor);

    topMarkY = std::clamp(y(topIndex), 0, std::max(h - 1, 0));
    // Unstretched, the lower handle maps to row h, just below the widget; clamping to h - 1 keeps
    // its line visible.
    bottomMarkY = std::clamp(y(bottomIndex), 0, std::max(h - 1, 0));
    p.setPen(markColor);
    p.drawLine(0, topMarkY, w, topMarkY);
    p.drawLine(0, bottomMarkY, w, bottomMarkY);
}
