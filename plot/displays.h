#pragma once

#include "ui_displays.h"

#include <QFrame>
#include <QList>
#include <QString>

class DispABase;
class MouseC;
class QStylePainter;

// The window of analysis graphs: one graph panel per DispId in a grid. It relays the repaint
// requests and mouse signals of all its panels, each with the panel (and for draw() its
// identity), so that one owner slot can draw every graph.
// Receivers of draw() include <QStylePainter> to connect to it.
class Displays : public QFrame
{
    Q_OBJECT

public:
    // int-based, so that any identity a caller passes (also one outside the list) is a value.
    enum DispId : int {
        Ref1 = 0,
        Ref2 = 1,
        Ref3 = 2,
        Ref4 = 3,
        Target = 4,
        Muts = 5,
        LCFvs4PS = 6,
        HistA = 7,
        HistDMut = 8,
        DMutVOrA = 9,
        M2M3 = 10,       // exists and is relayed, but is never placed in the grid
        Region = 11,     // the mean spectrum of a region of the maps and its fit
        ChosenHist = 12, // the histogram of the map chosen under "Hist."
    };
    Q_ENUM(DispId)

    // The grid's columns: the first row holds five panels of FirstRowSpan columns (the
    // references and the chosen histogram, whose titles are short enough for five on a
    // laptop's screen), the other rows four of Span, each row's panels alike in width.
    static constexpr int FirstRowSpan = 4;
    static constexpr int Span = 5;
    static constexpr int GridColumns = 4 * Span;
    static_assert(5 * FirstRowSpan == GridColumns, "the first row fills the grid");

    explicit Displays(QWidget* parent = nullptr);
    ~Displays() override;

    // Titles the panel, places it in the grid at (row, column) with the spans unless column or
    // row is negative, lists it with id and relays its signals.
    void addDisp(DispABase* dab, QString title, int id, int column, int row, int columnSpan,
                 int rowSpan);
    // The first panel with identity id, or null.
    DispABase* disp(DispId id) const;

    const QList<DispABase*>& panels() const { return dispList; }
    const QList<int>& ids() const { return idList; }

signals:
    void draw(Displays::DispId id, DispABase* dab, QStylePainter* p);
    void mPressed(DispABase* dab, MouseC* m);
    void mDragging(DispABase* dab, MouseC* m);
    void mReleased(DispABase* dab, MouseC* m);

private slots:
    void receiveDraw(QStylePainter* p);
    void receiveMPressed(MouseC* m);
    void receiveMDragging(MouseC* m);
    void receiveMReleased(MouseC* m);

private:
    Ui_Displays form;
    QList<DispABase*> dispList; // in creation order
    QList<int> idList;          // identity of the panel at the same index
};
