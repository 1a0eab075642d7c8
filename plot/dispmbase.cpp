#include "plot/dispmbase.h"

#include "plot/barscale.h"
#include "plot/cbar.h"
#include "plot/colortablechoice.h"
#include "plot/disparea.h"
#include "plot/popbase.h"
#include "widgets/fieldwidth.h"
#include "widgets/screenfit.h"

#include <QFileDialog>
#include <QLayout>
#include <QLineEdit>
#include <QStatusBar>
#include <QStylePainter>

#include <algorithm>
#include <cmath>

DispMBase::DispMBase(QWidget* parent)
    : QFrame(parent)
{
    form.setupUi(this);
    // Numbers read whole, with their exponent.
    for (QLineEdit* e : {form.XPos, form.YPos, form.Val, form.MaxV, form.MinV})
        FieldWidth::fitNumbers(e);
    pop = new PopBase(this);
    pop->resize(800, 600);
    popLayout = pop->popLayout();

    DispArea* a = area();
    // Map cells stay square.
    a->squareUnits = true;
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

    // Beside the bar, in its row: the values of its colours.
    scale = new BarScale(colorBar());
    form.gridLayout_4->addWidget(scale, 1, 1);
    // Under the map, in the frame that pops out with it.
    status = new QStatusBar();
    status->setSizeGripEnabled(false);
    tables = new ColorTableChoice(colorBar());
    status->addPermanentWidget(tables);
    form.gridLayout_3->addWidget(status, 2, 0, 1, 4);
    connect(this, &DispMBase::cellReadout, status, [this](const QString& text) {
        if (text.isEmpty())
            status->clearMessage();
        else
            status->showMessage(text);
    });
}

void DispMBase::receiveNowPos(double rx, double ry)
{
    form.XPos->setText(QString::number(rx, 'g', 6));
    form.YPos->setText(QString::number(imageRows > 0 ? imageRows - ry : ry, 'g', 6));
}

void DispMBase::showCell(double x, double y, int columns, int rows, double value)
{
    // An image stack's rows count from the top of the image.
    showCell(x, y, columns, rows, value, [this](int column, int row) {
        return QPoint(column, imageRows > 0 ? imageRows - 1 - row : row);
    });
}

void DispMBase::showCell(double x, double y, int columns, int rows, double value,
                         const std::function<QPoint(int column, int row)>& shown)
{
    if (!(x >= 0 && x < columns && y >= 0 && y < rows)) {
        for (QLineEdit* e : {form.XPos, form.YPos, form.Val})
            e->clear();
        emit cellReadout(QString());
        return;
    }
    const QPoint at = shown(int(std::floor(x)), int(std::floor(y)));
    form.XPos->setText(QString::number(at.x()));
    form.YPos->setText(QString::number(at.y()));
    form.Val->setText(QString::number(value, 'g', 6));
    form.Val->setCursorPosition(0);
    emit cellReadout(tr("%1: x %2, y %3: %4")
                         .arg(form.Title->text(), form.XPos->text(), form.YPos->text(),
                              form.Val->text()));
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

int DispMBase::cellPixels(const QSize& cells)
{
    const int longer = std::max({cells.width(), cells.height(), 1});
    return std::clamp(PreferredSide / longer, 1, MaxCellPixels);
}

void DispMBase::fitToCells(const QSize& cells)
{
    // Popped out, the map is in the pop window and this one is not seen.
    if (cells.isEmpty() || cells == fittedCells || !docked)
        return;
    fittedCells = cells;
    ensurePolished();
    // Laid out now at its present size, also while hidden, to measure what surrounds the map.
    layout()->setGeometry(rect());
    form.DispABFrame->layout()->setGeometry(form.DispABFrame->rect());
    // What the window adds around the map: header, colour bar and scale, status bar.
    const QSize around = size() - area()->size();
    // A map of few cells still gets a colour bar tall enough for its scale.
    const QSize map = (cells * cellPixels(cells)).expandedTo(QSize(MinimumSide, MinimumSide));
    const QSize wanted = around + map;
    resize(ScreenFit::fitted(this, wanted.expandedTo(minimumSizeHint())));
    fittedSize = size();
}

void DispMBase::followCells(const QSize& cells)
{
    if (cells.isEmpty() || cells == fittedCells || !isVisible() || !docked || size() != fittedSize)
        return;
    // Called while the map is drawn: resized once the painting is over.
    QMetaObject::invokeMethod(
        this, [this, cells] { fitToCells(cells); }, Qt::QueuedConnection);
}

void DispMBase::showEvent(QShowEvent* e)
{
    QFrame::showEvent(e);
    // Opened before there was a map to fit: the size it opened at is not the user's.
    if (fittedCells.isEmpty())
        fittedSize = size();
}

void DispMBase::initScale(double x0, double y0, double x1, double y1)
{
    area()->initScale(x0, y0, x1, y1);
}

void DispMBase::clearScale()
{
    // Only lifts the lock: the new range comes with the next initScale() call, and no repaint is
    // requested here.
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
    // Emitted after both limits are stored, so that listeners do not see a new minimum beside an
    // old maximum.
    emit bar->newScale();
    // setText() does not emit editingFinished, so the rounded text is not read back here: 1234567
    // shows as 1.23457e+06 while zmax keeps the full value.
    form.MaxV->setText(QString::number(max, 'g', 6));
    form.MaxV->setCursorPosition(0);
    form.MinV->setText(QString::number(min, 'g', 6));
    form.MinV->setCursorPosition(0);
}
