/*
 * Turns a widget's paint and mouse events into one coordinate transform, cc, through which an
 * owner draws. Each repaint fits cc to the widget and emits draw(); within that signal the owner
 * calls initScale(), paints its data and ends with drawFrame(), so the tick steps are worked out
 * anew for each paint. The wheel and Shift-drags rewrite the real range in cc, record it in asked
 * and request a repaint, while a plain drag moves a picked marker line by writing to its edit
 * field. The handlers record a button or move event in mc first, because the decisions after it
 * read mc.
 */
#include "plot/disparea.h"

#include "plot/axisticks.h"
#include "plot/graphexporter.h"
#include "plot/markline.h"
#include "plot/marklines.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QStylePainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {
// The modifiers that decide what a left press does; others, such as the keypad's, are masked off
// before comparing.
const Qt::KeyboardModifiers NavModifiers =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
const QColor OutlineColor(150, 150, 150);

// Rectangle spanning x0 … x1 and y0 … y1 in whichever order they come.
QRect spanRect(int x0, int x1, int y0, int y1)
{
    return QRect(std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0));
}
} // namespace

DispArea::DispArea(QWidget* parent)
    : QFrame(parent)
    , graphExporter(new GraphExporter(this))
    , menu(new QMenu(this))
{
    form.setupUi(this);
    // Without tracking, moves would arrive only while a button is held, and nowPos() would stand
    // still under a hovering pointer.
    setMouseTracking(true);
    menu->addAction(graphExporter->action());
}

bool DispArea::leftPress() const
{
    return mc.pressButton == Qt::LeftButton && !(mc.pressModifiers & NavModifiers);
}

bool DispArea::selectPress() const
{
    // Masking and then comparing for equality turns away Control together with Shift or Alt, which
    // a plain bit test would accept.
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
    // A press with Shift ends here too: panning needs only the recorded press, and
    // mouseMoveEvent() does the rest.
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
            // Placed once more at the release position before newPos(), so that its receivers find
            // the final value in the edit field.
            dragMarkLine();
            emit markLines->newPos();
        }
        // The pick is kept in the MarkLines, which other areas may share; left active, it would
        // let a later drag move a line that its own press had not picked.
        markLines->active = false;
        markLines->selected = -1;
    }
    markerDragged = false;
    emit mReleased(&mc);
}

void DispArea::mouseDoubleClickEvent(QMouseEvent* e)
{
    mc.recordDClick(e);
    // The range in cc is not touched here: with scaleFixed cleared, the next paintEvent() starts
    // from 0 … 1 and initScale() replaces that.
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
    // The modifiers are those of the press, so letting go of Shift or Control halfway does not
    // turn one gesture into another.
    const Qt::KeyboardModifiers mods = mc.pressModifiers & NavModifiers;
    if (mods == Qt::ControlModifier) {
        emit mSelecting(&mc);
    } else if (mods == Qt::ShiftModifier) {
        // Both ends move by the same amount, so the point under the pointer follows it.
        const double dx = cc.toRealX(mc.prevPos.x()) - cc.toRealX(mc.pos.x());
        const double dy = cc.toRealY(mc.prevPos.y()) - cc.toRealY(mc.pos.y());
        // Both shifts are taken before the range changes, since toRealX() and toRealY() depend on
        // it. With 0 … 10 across 400 pixels, a move of 40 pixels to the right gives dx = -1 and
        // the range -1 … 9.
        cc.setRealRange(cc.rx0 + dx, cc.ry0 + dy, cc.rx1 + dx, cc.ry1 + dy);
        rememberRange();
        update();
    } else if (mods == Qt::NoModifier) {
        // Once set, this holds until the release, so a line brought back near the press point
        // still follows. mDragging() below does not wait for the distance.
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
    // Being near an edge in one direction only holds that axis still: ex alone zooms y, ey alone
    // zooms x. Near neither, or near both in a corner, the two axes zoom together.
    const bool zoomX = !(ex && !ey);
    const bool zoomY = !(ey && !ex);
    // Scaling each end's distance from the pointer keeps the value under it in place: 0 … 10 with
    // the pointer at 2 zooms out by 1.1 to -0.2 … 10.8.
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
    // Set again for each paint, so an owner that clears it suppresses the titles of that paint
    // only.
    cc.showTitles = true;
    // The first y is the bottom of the widget, so real y grows upward although pixel rows count
    // downward.
    cc.setWindow(0, height(), width(), 0);
    xStep = yStep = 0;
    if (!scaleFixed)
        cc.setRealRange(0, 0, 1, 1);
    else if (squareUnits)
        squareRange();
    // The painter lives on this stack frame: receivers must finish with it before they return.
    emit draw(&p);
}

void DispArea::contextMenuEvent(QContextMenuEvent* e)
{
    menu->popup(e->globalPos());
    e->accept();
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
    // Starts from asked rather than from the range in cc, which may already be widened; otherwise
    // repaints after resizing would widen it again and again.
    const double wx = asked[2] - asked[0];
    const double wy = asked[3] - asked[1];
    // With no plot area, or an asked range of no extent, there is no usable scale for both axes,
    // so the range is taken as it is.
    if (!(pw > 0 && ph > 0 && wx != 0 && wy != 0)) {
        cc.setRealRange(asked[0], asked[1], asked[2], asked[3]);
        return;
    }
    // Pixels per unit: the smaller of the two for both, so that the asked range shows whole.
    const double u = std::min(pw / std::abs(wx), ph / std::abs(wy));
    // Half the real extent the plot area holds at u, with the sign of the asked range so that a
    // reversed axis stays reversed. For 0 … 10 both ways on 400 × 200 pixels, u is 20, hx is 10
    // and hy is 5: x shows -5 … 15 and y 0 … 10.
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
        // Strictly less, so of two lines equally far away the one earlier in the list wins.
        if (best < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    if (best < 0 || !(bestDistance < PickDistance))
        return;
    // A pick still active is announced before the selection passes to another line.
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
    // A relative line's field holds its offset from the reference line: with the pointer at 12.5
    // and the reference at 10, it gets 2.5.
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
    if (!(scaleFixed && zoomed)) {
        if (!scaleFixed)
            zoomed = false;
        cc.setRealRange(x0, y0, x1, y1);
        rememberRange();
        // paintEvent() squares only a range that was fixed before the paint, so one set here is
        // squared here.
        if (squareUnits)
            squareRange();
        scaleFixed = true;
    }
    // Needed even when the range was kept, because paintEvent() has set both tick steps to zero.
    if (labelledAxes)
        fitAxes();
}

void DispArea::reserveTitles(bool xTitle, bool yTitle)
{
    xTitleRow = xTitle;
    yTitleRow = yTitle;
}

// The order matters: the bottom margin depends on the font alone and gives the plot height, that
// gives the y ticks, their widest label gives the left margin, and only then is the width for the
// x ticks known. reserveTitles() must come before it to count in the same paint.
void DispArea::fitAxes()
{
    const QFontMetrics fm(font());
    const int fh = fm.height();
    const double width = std::abs(cc.sx1 - cc.sx0);
    const double height = std::abs(cc.sy1 - cc.sy0);
    // The margins never take more than half the widget.
    const int bottom =
        std::min<int>(TickLength + AxisGap + fh + AxisGap + (xTitleRow ? fh + AxisGap : 0),
                      ChCoord::truncPixel(height / 2));
    cc.py0 = cc.sy0 + std::copysign(bottom, cc.sy1 - cc.sy0);

    const double plotHeight = std::abs(cc.py1 - cc.py0);
    // A plot 300 pixels high with text 15 high has room for 300 / 37.5 = 8 intervals, so 9 is
    // passed.
    yStep = AxisTicks::step(cc.ry0, cc.ry1, 1 + ChCoord::truncPixel(plotHeight / (YTickRows * fh)));
    int labelWidth = 0;
    for (const double v : yTicks())
        labelWidth = std::max(labelWidth, fm.horizontalAdvance(yLabel(v)));
    const int left =
        std::min<int>(AxisGap + (yTitleRow ? fh + AxisGap : 0) + labelWidth + AxisGap + TickLength,
                      ChCoord::truncPixel(width / 2));
    cc.px0 = cc.sx0 + std::copysign(left, cc.sx1 - cc.sx0);

    // Fewer ticks along x until the widest label fits between two of them.
    const double plotWidth = std::abs(cc.px1 - cc.px0);
    // If the labels do not fit even at n = 2, the step found for 2 stays.
    for (int n = std::max(2, 1 + ChCoord::truncPixel(plotWidth / (XTickStartRows * fh))); n >= 2;
         n--) {
        xStep = AxisTicks::step(cc.rx0, cc.rx1, n);
        int widest = 0;
        for (const double v : xTicks())
            widest = std::max(widest, fm.horizontalAdvance(xLabel(v)));
        // The left side is the pixels between two ticks: step 1 over 0 … 10 on 480 pixels gives
        // 48, enough for a label 20 wide plus 1.5 × 15, which is 42.5.
        if (xStep * plotWidth / std::abs(cc.rx1 - cc.rx0) >= widest + XTickSpace * fh)
            break;
    }
}

QVector<double> DispArea::xTicks() const
{
    return AxisTicks::values(cc.rx0, cc.rx1, xStep);
}

QVector<double> DispArea::yTicks() const
{
    return AxisTicks::values(cc.ry0, cc.ry1, yStep);
}

QString DispArea::xLabel(double v) const
{
    // The step and the larger end by magnitude (8 for -8 … 2) are the same for each label of the
    // axis, so only v differs between them.
    return AxisTicks::label(v, xStep, std::max(std::abs(cc.rx0), std::abs(cc.rx1)));
}

QString DispArea::yLabel(double v) const
{
    return AxisTicks::label(v, yStep, std::max(std::abs(cc.ry0), std::abs(cc.ry1)));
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
        // Covers data painted beyond the plot area, which is why the owner draws first. The
        // outline, ticks and labels must follow, or the white would erase them.
        p->fillRect(spanRect(sx0, px0, sy0, sy1), Qt::white);
        p->fillRect(spanRect(sx0, sx1, sy0, py0), Qt::white);
        p->fillRect(spanRect(sx0, sx1, py1, sy1), Qt::white);
        p->fillRect(spanRect(px1, sx1, sy0, sy1), Qt::white);
    }
    p->setPen(OutlineColor);
    p->drawRect(QRect(px0, py1, ChCoord::truncPixel(std::abs(cc.px1 - cc.px0)),
                      ChCoord::truncPixel(std::abs(cc.py1 - cc.py0))));

    if (!labelledAxes)
        return;
    p->setPen(Qt::black);
    p->setFont(font());
    const QFontMetrics fm(font());
    const int fh = fm.height();
    const int plotLeft = std::min(px0, px1);
    const int plotBottom = std::max(py0, py1);
    const int windowRight = std::max(sx0, sx1);
    const int windowBottom = std::max(sy0, sy1);
    const int labelTop = plotBottom + TickLength + AxisGap;
    for (const double v : xTicks()) {
        const int x = ChCoord::truncPixel(cc.toScreenX(v));
        p->drawLine(x, plotBottom + 1, x, plotBottom + TickLength);
        const QString text = xLabel(v);
        const int w = fm.horizontalAdvance(text);
        // Centred under its tick, inside the widget at both ends.
        const int lx = std::max(0, std::min(x - w / 2, windowRight - w));
        p->drawText(QRect(lx, labelTop, w, fh), Qt::AlignCenter, text);
    }
    // Labels end at this common right edge and grow leftward into the width that fitAxes()
    // measured for them.
    const int labelRight = plotLeft - TickLength - AxisGap;
    for (const double v : yTicks()) {
        const int y = ChCoord::truncPixel(cc.toScreenY(v));
        p->drawLine(plotLeft - TickLength, y, plotLeft - 1, y);
        const QString text = yLabel(v);
        const int w = fm.horizontalAdvance(text);
        // Centred on the tick but held inside the widget; if the widget is lower than the text,
        // the top edge wins.
        const int ly = std::max(0, std::min(y - fh / 2, windowBottom - fh));
        p->drawText(QRect(labelRight - w, ly, w, fh), Qt::AlignRight | Qt::AlignVCenter, text);
    }
}
