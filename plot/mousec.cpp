/*
 * Stores what the latest mouse events carried, passing each position through eventPos() so that
 * all are rounded alike.
 */
#include "plot/mousec.h"

#include "plot/chcoord.h"

#include <QMouseEvent>

#include <cmath>

MouseC::MouseC(QObject* parent)
    : QObject(parent)
{
}

QPoint MouseC::eventPos(const QMouseEvent* e)
{
    // std::round rounds halves away from zero.
    const QPointF p = e->position();
    return QPoint(ChCoord::truncPixel(std::round(p.x())), ChCoord::truncPixel(std::round(p.y())));
}

void MouseC::recordMove(QMouseEvent* e)
{
    // Must precede the new pos: a move from x 10 to 14 leaves prevPos at 10 and pos at 14.
    prevPos = pos;
    pos = eventPos(e);
    // For move events Qt reports NoButton here, even while a button is held.
    moveButton = e->button();
    moveModifiers = e->modifiers();
}

void MouseC::recordPress(QMouseEvent* e)
{
    prevPos = pos;
    pos = pressPos = eventPos(e);
    pressed = true;
    pressButton = e->button();
    pressModifiers = e->modifiers();
}

void MouseC::recordRelease(QMouseEvent* e)
{
    prevPos = pos;
    pos = releasePos = eventPos(e);
    pressed = false;
    releaseButton = e->button();
    releaseModifiers = e->modifiers();
}

void MouseC::recordDClick(QMouseEvent* e)
{
    dClickPos = eventPos(e);
    dClickButton = e->button();
    dClickModifiers = e->modifiers();
}
