#include "plot/cbar.h"

#include <QMouseEvent>
#include <QStylePainter>

#include <cmath>

namespace {
// Colour tables: segments of 256 entries, v = 0 … 255 in each; per channel '0' is 0, 'F' is
// 255, 'v' is v and 'i' is 255 - v. Consecutive segments repeat their common end colour.
const char* const TableTypes[cBar::CBarTypes][3] = {
    {"v00", "Fv0", "FFv"},     // black, red, yellow, white
    {"0v0", "0Fv", "vFF"},     // black, green, cyan, white
    {"00v", "v0F", "FvF"},     // black, blue, magenta, white
    {"iv0", "0iv", nullptr},   // red, green, blue
    {"i0v", "0vi", nullptr},   // red, blue, green
    {"vi0", "i0v", nullptr},   // green, red, blue
    {"0iv", "v0i", nullptr},   // green, blue, red
    {"v0i", "iv0", nullptr},   // blue, red, green
    {"0vi", "vi0", nullptr},   // blue, green, red
    {"ivv", nullptr, nullptr}, // red, cyan
    {"viv", nullptr, nullptr}, // green, magenta
    {"vvi", nullptr, nullptr}, // blue, yellow
};
const int SegmentSize = 256;
const double HandleReach = 10; // a press this close (in pixels) to a handle grabs it

int channel(char form, int v)
{
    switch (form) {
    case 'F':
        return 255;
    case 'v':
        return v;
    case 'i':
        return 255 - v;
    default:
        return 0;
    }
}
} // namespace

cBar::cBar(QWidget* parent)
    : QFrame(parent)
{
    form.setupUi(this);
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
    if (type < 1 || type >= CBarTypes)
        type = 0;
    for (const char* segment : TableTypes[type]) {
        if (segment == nullptr)
            break;
        for (int v = 0; v < SegmentSize; v++)
            table.append(
                new QColor(channel(segment[0], v), channel(segment[1], v), channel(segment[2], v)));
    }
    bottomIndex = 0;
    bottomShown = 0;
    count = topIndex = table.size();
    topShown = count;
    update();
}

QColor* cBar::colorAt(double z) const
{
    const double s = (topShown - bottomShown) / (zmax - zmin) * (z - zmin) + bottomShown;
    // An empty value range makes s infinite or NaN; truncPixel keeps that defined.
    int i = std::clamp(ChCoord::truncPixel(s), 0, count - 1);
    if (invert)
        i = count - 1 - i;
    return table.at(i);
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
        if (grab == 0)
            g = mc.pos.y();
        else if (grab == 1)
            f = mc.pos.y();
        if (g != f) {
            // Entries per pixel; the handle not dragged stays where it is on screen.
            const double l = double(topIndex - bottomIndex) / (g - f);
            topShown = bottomIndex - f * l;
            bottomShown = bottomIndex + (height() - f) * l;
            emit newScale();
        }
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
    int stripe = ChCoord::truncPixel(cc.toScreenDY(1) + 1);
    if (stripe <= 0)
        stripe = 1;
    for (int i = 0; i < count; i++)
        p.fillRect(QRect(0, y(i), w, stripe), *table.at(invert ? count - 1 - i : i));
    p.fillRect(band(y(topShown), y(topIndex)), aboveColor);

    topMarkY = std::clamp(y(topIndex), 0, std::max(h - 1, 0));
    bottomMarkY = std::clamp(y(bottomIndex), 0, std::max(h - 1, 0));
    p.setPen(markColor);
    p.drawLine(0, topMarkY, w, topMarkY);
    p.drawLine(0, bottomMarkY, w, bottomMarkY);
}
