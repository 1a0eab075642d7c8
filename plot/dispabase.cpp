#include "plot/dispabase.h"

#include "plot/disparea.h"
#include "plot/drawtext.h"
#include "plot/popbase.h"

#include <QGridLayout>
#include <QStylePainter>

#include <cmath>

namespace {
const double TitleMaxPointSize = 12;
const double TitleGap = 0.15; // of a text row, between the plot area and the x title
} // namespace

DispABase::DispABase(QWidget* parent)
    : QFrame(parent)
{
    form.setupUi(this);
    pop = new PopBase(this);
    pop->resize(800, 600);
    popLayout = pop->popLayout();

    DispArea* a = area();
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
    const ChCoord* cc = area()->coord();
    DrawText dt;
    const QFont font;
    p->setPen(Qt::black);
    const int row = std::abs(cc->textRow());
    const int h = ChCoord::truncPixel(cc->textFill * row);
    if (xTitleInGraph) {
        const QRectF box(ChCoord::truncPixel(cc->px0),
                         cc->py0 + ChCoord::truncPixel(TitleGap * row),
                         ChCoord::truncPixel(std::abs(cc->px1 - cc->px0)), h);
        dt.drawText(p, box, font, Qt::AlignCenter, 1, xTitle, TitleMaxPointSize);
    }
    if (yTitleInGraph) {
        const int height = ChCoord::truncPixel(std::abs(cc->sy1 - cc->sy0));
        p->rotate(270);
        dt.drawText(p, QRectF(-height, h, height, h), font, Qt::AlignCenter, 1, yTitle,
                    TitleMaxPointSize);
        p->rotate(-270);
    }
}
