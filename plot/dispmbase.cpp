#include "plot/dispmbase.h"

#include "plot/cbar.h"
#include "plot/disparea.h"
#include "plot/popbase.h"

#include <QFileDialog>
#include <QStylePainter>

DispMBase::DispMBase(QWidget* parent)
    : QFrame(parent)
{
    form.setupUi(this);
    pop = new PopBase(this);
    pop->resize(800, 600);
    popLayout = pop->popLayout();

    DispArea* a = area();
    connect(a, &DispArea::nowPos, this, &DispMBase::receiveNowPos);
    connect(a, &DispArea::draw, this, &DispMBase::receiveDraw);
    // The panel's draw is not connected to the pop window's update(): while popped out the
    // frame is painted inside the pop window, and such a connection would repaint it forever.
    connect(form.PopDockB, &QPushButton::clicked, this, &DispMBase::popDock);
    connect(pop, &PopBase::closed, this, &DispMBase::popDock);
    connect(a, &DispArea::nowPos, this, &DispMBase::nowPos);
    connect(a, &DispArea::mPressed, this, &DispMBase::mPressed);
    connect(a, &DispArea::mDragging, this, &DispMBase::mDragging);
    connect(a, &DispArea::mReleased, this, &DispMBase::mReleased);
    connect(a, &DispArea::mDClicked, this, &DispMBase::mDClicked);
    connect(a, &DispArea::mSelecting, this, &DispMBase::mSelecting);
    connect(a, &DispArea::escapePressed, this, &DispMBase::escapePressed);
    // A click into the map takes the keys, so that Escape reaches it.
    a->setFocusPolicy(Qt::ClickFocus);
    // Not modal, as the program's other file dialogs.
    saveDialog = new QFileDialog(this, Qt::Window);
    saveDialog->setAcceptMode(QFileDialog::AcceptSave);
    saveDialog->setFileMode(QFileDialog::AnyFile);
    saveDialog->setNameFilter(tr("PNG picture (*.png)"));
    saveDialog->setDefaultSuffix(QStringLiteral("png"));
    connect(form.SaveImageB, &QPushButton::clicked, saveDialog, &QFileDialog::show);
    connect(saveDialog, &QFileDialog::fileSelected, this, &DispMBase::saveImage);
    connect(form.MaxV, &QLineEdit::editingFinished, this, &DispMBase::newZmax);
    connect(form.MinV, &QLineEdit::editingFinished, this, &DispMBase::newZmin);
    connect(colorBar(), &cBar::newScale, this, qOverload<>(&QWidget::update));
    // Also straight to the area, which may sit in the pop window while this panel is hidden.
    connect(colorBar(), &cBar::newScale, a, qOverload<>(&QWidget::update));
}

void DispMBase::receiveNowPos(double rx, double ry)
{
    form.XPos->setText(QString::number(rx, 'g', 6));
    form.YPos->setText(QString::number(imageRows > 0 ? imageRows - ry : ry, 'g', 6));
}

void DispMBase::receiveDraw(QStylePainter* p)
{
    emit draw(p);
}

void DispMBase::paintEvent(QPaintEvent* e)
{
    QFrame::paintEvent(e);
    if (!docked)
        pop->update();
}

void DispMBase::popDock()
{
    // Named when it pops out: the owner may title the panel after building it.
    pop->setWindowTitle(tr("zela – %1").arg(form.Title->text()));
    docked = pop->popOrDock(form.DispABFrame, form.gridLayout, docked);
}

void DispMBase::initScale(double x0, double y0, double x1, double y1)
{
    area()->initScale(x0, y0, x1, y1);
}

void DispMBase::clearScale()
{
    area()->scaleFixed = false;
}

void DispMBase::newZmax()
{
    colorBar()->newZmax(form.MaxV->text().toDouble());
}

void DispMBase::newZmin()
{
    colorBar()->newZmin(form.MinV->text().toDouble());
}

void DispMBase::setZRange(double min, double max)
{
    if (min > max)
        std::swap(min, max);
    cBar* bar = colorBar();
    bar->zmin = min;
    bar->zmax = max;
    emit bar->newScale();
    form.MaxV->setText(QString::number(max, 'g', 6));
    form.MaxV->setCursorPosition(0);
    form.MinV->setText(QString::number(min, 'g', 6));
    form.MinV->setCursorPosition(0);
}
