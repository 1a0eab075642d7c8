#include "plot/dispabase.h"

#include "plot/disparea.h"
#include "plot/popbase.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QStylePainter>

#include <algorithm>
#include <cmath>

DispABase::DispABase(QWidget* parent)
    : QFrame(parent)
{
    form.setupUi(this);
    pop = new PopBase(this);
    pop->resize(800, 600);
    popLayout = pop->popLayout();

    DispArea* a = area();
    a->labelledAxes = true;
    connect(a, &DispArea::nowPos, this, &DispABase::receiveNowPos);
    connect(a, &DispArea::draw, this, &DispABase::receiveDraw);
    // The panel's draw is not connected to the pop window's update(): while popped out the
    // frame is painted inside the pop window, and such a connection would repaint it forever.
    connect(form.PopDockB, &QPushButton::clicked, this, &DispABase::popDock);
    connect(pop, &PopBase::closed, this, &DispABase::popDock);
    connect(a, &DispArea::mPressed, this, &DispABase::mPressed);
    connect(a, &DispArea::mDragging, this, &DispABase::mDragging);
    connect(a, &DispArea::mReleased, this, &DispABase::mReleased);
    connect(a, &DispArea::mDClicked, this, &DispABase::mDClicked);
}

void DispABase::addToHeader(QWidget* w)
{
    QGridLayout* header = form.gridLayout_2;
    const int column = header->columnCount() - 1; // the P/D button's
    header->removeWidget(form.PopDockB);
    header->addWidget(w, 0, column);
    header->addWidget(form.PopDockB, 0, column + 1);
}

void DispABase::receiveNowPos(double rx, double ry)
{
    form.XPos->setText(QString::number(rx, 'g', 6));
    form.XPos->setCursorPosition(0);
    form.YPos->setText(QString::number(ry, 'g', 6));
    form.YPos->setCursorPosition(0);
}

void DispABase::receiveDraw(QStylePainter* p)
{
    area()->reserveTitles(xTitleInGraph, yTitleInGraph);
    emit draw(p);
    if (area()->coord()->showTitles)
        drawXYTitle(p);
}

void DispABase::initScale(double x0, double y0, double x1, double y1)
{
    area()->initScale(x0, y0, x1, y1);
}

void DispABase::clearScale()
{
    // The next paint falls back to the range 0 … 1, and the owner's initScale() call is accepted
    // again.
    area()->scaleFixed = false;
}

void DispABase::setXYTitle(QString xTitle, QString yTitle)
{
    this->xTitle = xTitle;
    this->yTitle = yTitle;
    form.XTitle->setText(xTitleInGraph ? QString() : xTitle);
    form.YTitle->setText(yTitleInGraph ? QString() : yTitle);
}

void DispABase::paintEvent(QPaintEvent* e)
{
    QFrame::paintEvent(e);
    if (!docked)
        pop->update();
}

void DispABase::popDock()
{
    // Named when it pops out: the owner may title the panel after building it.
    pop->setWindowTitle(tr("zela – %1").arg(form.Title->text()));
    docked = pop->popOrDock(form.DispABFrame, form.gridLayout, docked);
}

void DispABase::drawXYTitle(QStylePainter* p)
{
    // In the area's font, in the rows DispArea::reserveTitles() keeps beside the tick labels.
    const DispArea* a = area();
    const ChCoord* cc = a->coord();
    const int fh = QFontMetrics(a->font()).height();
    p->setPen(Qt::black);
    p->setFont(a->font());
    const int plotLeft = ChCoord::truncPixel(std::min(cc->px0, cc->px1));
    const int plotWidth = ChCoord::truncPixel(std::abs(cc->px1 - cc->px0));
    if (xTitleInGraph) {
        // At the bottom: there also when nothing is drawn and the margins are not fitted.
        const int top = ChCoord::truncPixel(std::max(cc->sy0, cc->sy1)) - DispArea::AxisGap - fh;
        p->drawText(QRect(plotLeft, top, plotWidth, fh), Qt::AlignCenter, xTitle);
    }
    if (yTitleInGraph) {
        const int top = ChCoord::truncPixel(std::min(cc->py0, cc->py1));
        const int height = ChCoord::truncPixel(std::abs(cc->py1 - cc->py0));
        p->save();
        p->rotate(270);
        p->drawText(QRect(-(top + height), DispArea::AxisGap, height, fh), Qt::AlignCenter, yTitle);
        p->restore();
    }
}
