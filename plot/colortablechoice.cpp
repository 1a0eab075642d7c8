/*
 * Offers the colour tables as a combo box and applies the pick to one bar. The item index is the
 * table type itself, so Names, the items and cBar::setType() have to share one order. The bar is
 * used through a plain pointer and must outlive any choice made here.
 */
#include "plot/colortablechoice.h"

#include "plot/cbar.h"

namespace {
// Named by their colours from the lowest value up, in the order of the table types.
const char* const Names[] = {
    QT_TRANSLATE_NOOP("ColorTableChoice", "Black–red–yellow–white"),
    QT_TRANSLATE_NOOP("ColorTableChoice", "Black–green–cyan–white"),
    QT_TRANSLATE_NOOP("ColorTableChoice", "Black–blue–magenta–white"),
    QT_TRANSLATE_NOOP("ColorTableChoice", "Red–green–blue"),
    QT_TRANSLATE_NOOP("ColorTableChoice", "Red–blue–green"),
    QT_TRANSLATE_NOOP("ColorTableChoice", "Green–red–blue"),
    QT_TRANSLATE_NOOP("ColorTableChoice", "Green–blue–red"),
    QT_TRANSLATE_NOOP("ColorTableChoice", "Blue–red–green"),
    QT_TRANSLATE_NOOP("ColorTableChoice", "Blue–green–red"),
    QT_TRANSLATE_NOOP("ColorTableChoice", "Red–cyan"),
    QT_TRANSLATE_NOOP("ColorTableChoice", "Green–magenta"),
    QT_TRANSLATE_NOOP("ColorTableChoice", "Blue–yellow"),
    QT_TRANSLATE_NOOP("ColorTableChoice", "Viridis"),
    QT_TRANSLATE_NOOP("ColorTableChoice", "Magma"),
    QT_TRANSLATE_NOOP("ColorTableChoice", "Grey"),
    QT_TRANSLATE_NOOP("ColorTableChoice", "Blue–white–red"),
};
// Checks the number of names only; their order has to be kept by hand.
static_assert(std::size(Names) == std::size_t(ColorTable::Types), "a name for every table");
} // namespace

ColorTableChoice::ColorTableChoice(cBar* bar, QWidget* parent)
    : QComboBox(parent)
    , bar(bar)
{
    setObjectName(QStringLiteral("ColorTableC"));
    for (const char* name : Names)
        addItem(tr(name));
    setToolTip(tr("Colour table of this map"));
    setCurrentIndex(bar->type);
    // activated comes from the user's picks alone, so the setCurrentIndex() call in choose() does
    // not call choose() again.
    connect(this, qOverload<int>(&QComboBox::activated), this, &ColorTableChoice::choose);
}

void ColorTableChoice::choose(int type)
{
    bar->setType(type);
    // Read back from the bar, since setType() stores 0 for a type out of range.
    setCurrentIndex(bar->type);
    // setType() repaints just the bar; without this signal the map would keep its old colours.
    emit bar->newScale();
}
