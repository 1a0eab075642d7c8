#pragma once

#include "ui_dispmbase.h"

#include <QFrame>
#include <QPoint>

#include <functional>

class BarScale;
class ColorTableChoice;
class DispArea;
class QFileDialog;
class MouseC;
class PopBase;
class QGridLayout;
class QLabel;
class QLineEdit;
class QStatusBar;
class QStylePainter;
class cBar;

// A map panel: header row (title, pointer position, value read-out "Val", "Save image…",
// pop/dock button),
// one DispArea and the colour bar with its Z max and Z min fields. The owner connects to
// draw() and paints every map pixel with colorBar()->colorAt(value); a change of the colour
// range or stretch repaints the panel.
// Receivers of draw() include <QStylePainter> to connect to it.
class DispMBase : public QFrame
{
    Q_OBJECT

public:
    explicit DispMBase(QWidget* parent = nullptr);

    DispArea* area() const { return form.DispA; }
    cBar* colorBar() const { return form.CBar; }
    QLabel* title() const { return form.Title; }
    // The window's own status bar: the cell under the pointer, and the colour table choice.
    QStatusBar* statusBar() const { return status; }
    ColorTableChoice* tableChoice() const { return tables; }
    BarScale* barScale() const { return scale; }
    // The owner writes the map value under the pointer here.
    QLineEdit* val() const { return form.Val; }
    PopBase* popWindow() const { return pop; }
    // The dialog behind "Save image…"; its chosen file is announced by saveImage().
    QFileDialog* imageDialog() const { return saveDialog; }
    // Every widget of the form, by object name.
    const Ui_DispMBase& ui() const { return form; }
    // Pointer positions read out as rows of an image from its top, for maps of height rows
    // that hold an image's top row last (a stack's); 0: the map's own rows, upward.
    void setImageRows(int height) { imageRows = height; }

    // Sizes the window so that a map of columns × rows shows well: cells of several pixels,
    // a large map as large as the screen allows, a small one in MinimumSide pixels at least. Once per map size, so that a size the user
    // gave the window stays while the maps keep theirs.
    void fitToCells(const QSize& cells);
    // The cell side in pixels fitToCells() asks for: the map near PreferredSide pixels, cells
    // of 1 … MaxCellPixels pixels.
    static int cellPixels(const QSize& cells);
    // For the map being drawn: a shown window whose map changed its size is fitted to the new
    // one as fitToCells() does, unless the user gave the window a size of its own.
    void followCells(const QSize& cells);
    static constexpr int PreferredSide = 640;
    static constexpr int MaxCellPixels = 32;
    static constexpr int MinimumSide = 400; // of the map's room, for maps of few cells

    // As DispABase::initScale: applies the range once, until the scale is cleared.
    void initScale(double x0, double y0, double x1, double y1);
    // Sets the bar's range to min … max (exchanged when min > max), whatever it was, shows it
    // in MaxV and MinV and lets the bar announce the new scale.
    void setZRange(double min, double max);
    bool isDocked() const { return docked; }
    // The read-out of a map cell: its column and row as whole numbers and its value; a pointer
    // beside the map (outside 0 … columns − 1, 0 … rows − 1) empties it.
    void showCell(double x, double y, int columns, int rows, double value);
    // As above for a map whose cells carry the user's positions (a stack's image column and
    // row, also on a crop): shown gives the column and row of a cell.
    void showCell(double x, double y, int columns, int rows, double value,
                  const std::function<QPoint(int column, int row)>& shown);

signals:
    void draw(QStylePainter* p);
    void nowPos(double x, double y);
    void mPressed(MouseC* m);
    void mDragging(MouseC* m);
    void mReleased(MouseC* m);
    void mDClicked(MouseC* m);
    void mSelecting(MouseC* m); // Control and the left button: pressed, or moved while held
    void escapePressed();       // Escape in the map area
    // The read-out of the cell under the pointer as one line ("Result Map: x 3, y 7: 2.5"),
    // empty beside the map; for a status bar.
    void cellReadout(const QString& text);
    // "Save image…" chose path: the owner writes the map as shown there.
    void saveImage(const QString& path);

public slots:
    void clearScale();
    // The bar's new Z max (or Z min) from the MaxV (MinV) text; not a number counts as 0.
    void newZmax();
    void newZmin();

protected:
    // While popped out, a repaint of the panel also repaints the pop window, so that the
    // owner's update() of the panel reaches the frame shown there.
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;

private slots:
    void receiveNowPos(double rx, double ry);
    void receiveDraw(QStylePainter* p);
    void popDock();

private:
    Ui_DispMBase form;
    PopBase* pop = nullptr;
    QFileDialog* saveDialog = nullptr;
    QGridLayout* popLayout = nullptr;
    QStatusBar* status = nullptr;
    ColorTableChoice* tables = nullptr;
    BarScale* scale = nullptr;
    bool docked = true;
    int imageRows = 0;
    QSize fittedCells; // the map size of the last fitToCells()
    QSize fittedSize;  // the window's size it gave; another one is the user's
};
