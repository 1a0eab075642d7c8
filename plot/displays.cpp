/*
 * Builds a window of graph panels from one table and merges their signals into its own. The
 * constructor passes each entry of Places to addDisp(), which titles the panel, puts it into the
 * grid, lists it and connects it. When a panel emits, a relay slot identifies it by sender() and
 * passes it on, so these slots work only when a panel's signal runs them. For drawing, the panel's
 * position in dispList also gives its identity in idList.
 */
#include "plot/displays.h"

#include "plot/dispabase.h"
#include "widgets/screenfit.h"

#include <QLabel>
#include <QStylePainter>

namespace {
struct Place
{
    Displays::DispId id;
    // Only marked for translation here; the constructor's tr() looks it up, in the same context
    // "Displays".
    const char* title;
    // Row comes first here, as in QGridLayout, whereas addDisp() takes the column first. A
    // negative row or column keeps the panel out of the grid.
    int row, column, rowSpan, columnSpan;
};

const int F = Displays::FirstRowSpan;
const int S = Displays::Span;

// Each row's spans must add up to GridColumns, 20: the first has 5 × 4, the second 5 + 10 + 5 and
// the third 4 × 5.
const Place Places[] = {
    {Displays::Ref1, QT_TRANSLATE_NOOP("Displays", "Ref1"), 0, 0, 1, F},
    {Displays::Ref2, QT_TRANSLATE_NOOP("Displays", "Ref2"), 0, F, 1, F},
    {Displays::Ref3, QT_TRANSLATE_NOOP("Displays", "Ref3"), 0, 2 * F, 1, F},
    {Displays::Ref4, QT_TRANSLATE_NOOP("Displays", "Ref4"), 0, 3 * F, 1, F},
    {Displays::Target, QT_TRANSLATE_NOOP("Displays", "Target"), 1, 0, 1, S},
    {Displays::Muts, QT_TRANSLATE_NOOP("Displays", "Muts"), 1, S, 1, 2 * S},
    {Displays::LCFvs4PS, QT_TRANSLATE_NOOP("Displays", "LCF vs multi points"), 1, 3 * S, 1, S},
    {Displays::HistA, QT_TRANSLATE_NOOP("Displays", "Histogram of a"), 2, 0, 1, S},
    {Displays::HistDMut, QT_TRANSLATE_NOOP("Displays", "Histogram of Δμt"), 2, S, 1, S},
    {Displays::DMutVOrA, QT_TRANSLATE_NOOP("Displays", "Amount (Δμt) vs valence or a"), 2, 2 * S, 1, S},
    {Displays::M2M3, QT_TRANSLATE_NOOP("Displays", "M2/M3"), -1, -1, 1, 1},
    {Displays::Region, QT_TRANSLATE_NOOP("Displays", "Region"), 2, 3 * S, 1, S},
    {Displays::ChosenHist, QT_TRANSLATE_NOOP("Displays", "Histogram"), 0, 4 * F, 1, F},
};
} // namespace

Displays::Displays(QWidget* parent)
    : QFrame(parent)
{
    form.setupUi(this);
    setWindowTitle(tr("zela – Graphs"));
    for (const Place& p : Places)
        addDisp(new DispABase(), tr(p.title), p.id, p.column, p.row, p.columnSpan, p.rowSpan);
    // Spans of different widths share the columns: each column its equal part.
    for (int c = 0; c < GridColumns; ++c)
        form.DispL->setColumnStretch(c, 1);
    // Opens no larger than the screen, however long the titles of the language are.
    resize(ScreenFit::fitted(this, size().expandedTo(minimumSizeHint())));
}

Displays::~Displays()
{
    // Panels never placed in the grid have no parent to delete them.
    for (DispABase* d : std::as_const(dispList)) {
        // A panel in the grid is a child widget, which QWidget's destructor deletes after this
        // one; deleting it here as well is not needed. The list is read here, so listed panels
        // must still exist.
        if (d->parent() == nullptr)
            delete d;
    }
}

void Displays::addDisp(DispABase* dab, QString title, int id, int column, int row, int columnSpan,
                       int rowSpan)
{
    // These flags also send titles that the owner sets later into the graph instead of the header.
    dab->xTitleInGraph = true;
    dab->yTitleInGraph = true;
    // The axis titles are painted in the graph: the header's placeholders must not widen it.
    dab->setXYTitle(QString(), QString());
    dab->title()->setText(title);
    // Adding a panel to the grid gives it a parent and so an owner; a panel left out stays without
    // one until the destructor.
    if (column >= 0 && row >= 0)
        form.DispL->addWidget(dab, row, column, rowSpan, columnSpan);
    // The two lists are matched by index, so they must grow together.
    dispList.append(dab);
    idList.append(id);
    connect(dab, &DispABase::draw, this, &Displays::receiveDraw);
    connect(dab, &DispABase::mPressed, this, &Displays::receiveMPressed);
    connect(dab, &DispABase::mDragging, this, &Displays::receiveMDragging);
    connect(dab, &DispABase::mReleased, this, &Displays::receiveMReleased);
}

DispABase* Displays::disp(DispId id) const
{
    // indexOf() gives -1 for an identity that was not added, which becomes null.
    const int i = idList.indexOf(id);
    return i >= 0 ? dispList.at(i) : nullptr;
}

void Displays::receiveDraw(QStylePainter* p)
{
    for (int i = 0; i < dispList.size(); i++) {
        // The search does not stop at a match: a draw is emitted for each entry that holds the
        // sender.
        if (dispList.at(i) == sender())
            emit draw(static_cast<DispId>(idList.at(i)), dispList.at(i), p);
    }
}

void Displays::receiveMPressed(MouseC* m)
{
    emit mPressed(qobject_cast<DispABase*>(sender()), m);
}

void Displays::receiveMDragging(MouseC* m)
{
    emit mDragging(qobject_cast<DispABase*>(sender()), m);
}

void Displays::receiveMReleased(MouseC* m)
{
    emit mReleased(qobject_cast<DispABase*>(sender()), m);
}
