#include "plot/disparea.h"

#include "plot/markline.h"
#include "plot/marklines.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStylePainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {
const Qt::KeyboardModifiers NavModifiers =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
const QColor OutlineColor(150, 150, 150);
const double LabelMaxPointSize = 12;
const double YLabelWidth = 0.95; // of the left margin
const double XLabelGap = 0.15;   // of a text row, between the plot area and the x labels
const int LabelDigits = 4; // significant digits of the range labels

// Rectangle spanning x0 … x1 and y0 … y1 in whichever order they come.
QRect spanRect(int x0, int x1, int y0, int y1)
{
    return QRect(std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0));
}
} // namespace

DispArea::DispArea(QWidget* parent)
    : QFrame(parent)
{
    form.setupUi(this);
    setMouseTracking(true);
}

bool DispArea::leftPress() const
{
    return mc.pressButton == Qt::LeftButton && !(mc.pressModifiers & NavModifiers);
}

bool DispArea::selectPress() const
{
    return mc.pressButton == Qt::LeftButton &&
           (mc.pressModifiers & NavModifiers) == Qt::ControlModifier;
}

void DispArea::mousePressEvent(QMouseEvent* e)
{
    mc.recordPress(e);
    if (selectPress()) {
        emit mSelecting(&mc);
        return;
    }
    if (!leftPress())
        return;
    markerDragged = false;
    if (markLines != nullptr)
        pickMarkLine();
    emit mPressed(&mc);
}

void DispArea::mouseReleaseEvent(QMouseEvent* e)
{
    mc.recordRelease(e);
    if (markLines != nullptr) {
        // A line only picked, never dragged, stays where it is: the release of a click.
        if (markerDragged && markLines->active) {
            dragMarkLine();
            emit markLines->newPos();
        }
        markLines->active = false;
        markLines->selected = -1;
    }
    markerDragged = false;
    emit mReleased(&mc);
}

void DispArea::mouseDoubleClickEvent(QMouseEvent* e)
{
    mc.recordDClick(e);
    scaleFixed = false;
    zoomed = false;
    emit mDClicked(&mc);
    update();
}

void DispArea::mouseMoveEvent(QMouseEvent* e)
{
    mc.recordMove(e);
    emit nowPos(cc.toRealX(mc.pos.x()), cc.toRealY(mc.pos.y()));
    if (!mc.pressed || mc.pressButton != Qt::LeftButton)
        return;
    const Qt::KeyboardModifiers mods = mc.pressModifiers & NavModifiers;
    if (mods == Qt::ControlModifier) {
        emit mSelecting(&mc);
    } else if (mods == Qt::ShiftModifier) {
        // Both ends move by the same amount, so the point under the pointer follows it.
        const double dx = cc.toRealX(mc.prevPos.x()) - cc.toRealX(mc.pos.x());
        const double dy = cc.toRealY(mc.prevPos.y()) - cc.toRealY(mc.pos.y());
        cc.setRealRange(cc.rx0 + dx, cc.ry0 + dy, cc.rx1 + dx, cc.ry1 + dy);
        rememberRange();
        update();
    } else if (mods == Qt::NoModifier) {
        if (!markerDragged &&
            (mc.pos - mc.pressPos).manhattanLength() >= QApplication::startDragDistance())
            markerDragged = true;
        if (markerDragged)
            dragMarkLine();
        emit mDragging(&mc);
    }
}

void DispArea::wheelEvent(QWheelEvent* e)
{
    // Only the sign of the delta matters: a turn toward the user, however small, zooms out.
    const double f = e->angleDelta().y() / 8.0 / 15.0 < 0 ? ZoomFactor : 1 / ZoomFactor;
    const double cx = cc.toRealX(mc.pos.x());
    const double cy = cc.toRealY(mc.pos.y());
    const bool ex = cc.nearPlotXEdge(mc.pos.x());
    const bool ey = cc.nearPlotYEdge(mc.pos.y());
    const bool zoomX = !(ex && !ey);
    const bool zoomY = !(ey && !ex);
    if (zoomX)
        cc.setRealXRange((cc.rx0 - cx) * f + cx, (cc.rx1 - cx) * f + cx);
    if (zoomY)
        cc.setRealYRange((cc.ry0 - cy) * f + cy, (cc.ry1 - cy) * f + cy);
    rememberRange();
    update();
}

void DispArea::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        emit escapePressed();
        e->accept();
        return;
    }
    QFrame::keyPressEvent(e);
}

void DispArea::paintEvent(QPaintEvent*)
{
    QStylePainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    cc.showTitles = true;
    cc.setWindow(0, height(), width(), 0);
    if (!scaleFixed)
        cc.setRealRange(0, 0, 1, 1);
    else if (squareUnits)
        squareRange();
    emit draw(&p);
}

void DispArea::rememberRange()
{
    // Only the wheel and pans call this once the scale is fixed: the user's view from now on.
    if (scaleFixed)
        zoomed = true;
    asked[0] = cc.rx0;
    asked[1] = cc.ry0;
    asked[2] = cc.rx1;
    asked[3] = cc.ry1;
}

void DispArea::squareRange()
{
    const double pw = std::abs(cc.px1 - cc.px0);
    const double ph = std::abs(cc.py1 - cc.py0);
    const double wx = asked[2] - asked[0];
    const double wy = asked[3] - asked[1];
    if (!(pw > 0 && ph > 0 && wx != 0 && wy != 0)) {
        cc.setRealRange(asked[0], asked[1], asked[2], asked[3]);
        return;
    }
    // Pixels per unit: the smaller of the two for both, so that the asked range shows whole.
    const double u = std::min(pw / std::abs(wx), ph / std::abs(wy));
    const double hx = std::copysign(pw / u / 2, wx);
    const double hy = std::copysign(ph / u / 2, wy);
    const double cx = (asked[0] + asked[2]) / 2;
    const double cy = (asked[1] + asked[3]) / 2;
    cc.setRealRange(cx - hx, cy - hy, cx + hx, cy + hy);
}

void DispArea::pickMarkLine()
{
    int best = -1;
    double bestDistance = 0;
    for (int i = 0; i < markLines->lines.size(); i++) {
        const MarkLine* l = markLines->lines.at(i);
        const double v = markLines->value(i);
        const double d = l->isVertical() ? std::abs(cc.toScreenX(v) - mc.pressPos.x())
                                         : std::abs(cc.toScreenY(v) - mc.pressPos.y());
        if (best < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    if (best < 0 || !(bestDistance < PickDistance))
        return;
    if (markLines->active)
        emit markLines->newPos();
    markLines->active = true;
    markLines->selected = best;
}

void DispArea::dragMarkLine()
{
    MarkLine* l =
        markLines != nullptr && markLines->active ? markLines->line(markLines->selected) : nullptr;
    if (l == nullptr)
        return;
    double v = l->isVertical() ? cc.toRealX(mc.pos.x()) : cc.toRealY(mc.pos.y());
    if (l->relative)
        v -= markLines->value(l->refIndex);
    l->edit->setText(QString::number(v, 'g', 6));
    l->edit->setCursorPosition(0);
    emit markLines->moving();
}

void DispArea::initScale(double x0, double y0, double x1, double y1)
{
    // The owner's range follows its data (new spectra, a new edge) until the user zooms or
    // pans.
    if (scaleFixed && zoomed)
        return;
    if (!scaleFixed)
        zoomed = false;
    cc.setRealRange(x0, y0, x1, y1);
    rememberRange();
    if (squareUnits)
        squareRange();
    scaleFixed = true;
}

void DispArea::drawFrame(QPainter* p, bool fillMargins)
{
    const int sx0 = ChCoord::truncPixel(cc.sx0);
    const int sx1 = ChCoord::truncPixel(cc.sx1);
    const int sy0 = ChCoord::truncPixel(cc.sy0);
    const int sy1 = ChCoord::truncPixel(cc.sy1);
    const int px0 = ChCoord::truncPixel(cc.px0);
    const int px1 = ChCoord::truncPixel(cc.px1);
    const int py0 = ChCoord::truncPixel(cc.py0);
    const int py1 = ChCoord::truncPixel(cc.py1);
    if (fillMargins) {
        p->fillRect(spanRect(sx0, px0, sy0, sy1), Qt::white);
        p->fillRect(spanRect(sx0, sx1, sy0, py0), Qt::white);
        p->fillRect(spanRect(sx0, sx1, py1, sy1), Qt::white);
        p->fillRect(spanRect(px1, sx1, sy0, sy1), Qt::white);
    }
    p->setPen(OutlineColor);
    p->drawRect(QRect(px0, py1, ChCoord::truncPixel(std::abs(cc.px1 - cc.px0)),
                      ChCoord::truncPixel(std::abs(cc.py1 - cc.py0))));

    p->setPen(Qt::black);
    const QFont font;
    const double w = cc.sx1 - cc.sx0;
    const int margin = ChCoord::truncPixel(cc.leftMargin * w);
    const int row = std::abs(cc.textRow());
    const int h = ChCoord::truncPixel(cc.textFill * row);
    const double yw = YLabelWidth * margin;
    const double xTop = cc.py0 + ChCoord::truncPixel(XLabelGap * row);
    const int right = Qt::AlignRight | Qt::AlignVCenter;
    const int left = Qt::AlignLeft | Qt::AlignVCenter;
    // Whole, with the exponent where there is one: a number cut short would read as another.
    auto number = [](double v) {
        return QString::number(v, 'g', LabelDigits);
    };
    dt.drawText(p, QRectF(0, cc.py1, yw, h), font, right, 1, number(cc.ry1),
                LabelMaxPointSize);
    dt.drawText(p, QRectF(0, cc.py0 - h, yw, h), font, right, 1, number(cc.ry0),
                LabelMaxPointSize);
    dt.drawText(p, QRectF(cc.px0, xTop, 2 * margin, h), font, left, 1, number(cc.rx0),
                LabelMaxPointSize);
    dt.drawText(p, QRectF(cc.px1 - 2 * margin, xTop, 2 * margin, h), font, right, 1,
                number(cc.rx1), LabelMaxPointSize);
}
