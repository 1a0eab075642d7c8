/*
 * Lowers the top and bottom margins and the row spacing of a form's layouts, found by one search
 * from the root widget. The values given are ceilings, so a layout that is already tighter keeps
 * its own. Each layout must pass a window check before it is changed.
 */
#include "widgets/compactlayout.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLayout>
#include <QWidget>

#include <algorithm>

namespace {
void tightenOne(QLayout* l, int rowSpacing, int margin)
{
    QMargins m = l->contentsMargins();
    m.setTop(std::min(m.top(), margin));
    m.setBottom(std::min(m.bottom(), margin));
    l->setContentsMargins(m);
    if (auto* grid = qobject_cast<QGridLayout*>(l)) {
        grid->setVerticalSpacing(std::min(grid->verticalSpacing(), rowSpacing));
    } else if (auto* box = qobject_cast<QBoxLayout*>(l)) {
        // In a horizontal box the spacing is a width between columns, so only its margins shrink.
        const bool vertical =
            box->direction() == QBoxLayout::TopToBottom || box->direction() == QBoxLayout::BottomToTop;
        if (vertical)
            box->setSpacing(std::min(box->spacing(), rowSpacing));
    }
    // The layouts around take the new size also while the form is hidden.
    if (QWidget* owner = l->parentWidget())
        owner->updateGeometry();
}
} // namespace

void CompactLayout::tighten(QWidget* root, int rowSpacing, int margin)
{
    QList<QLayout*> layouts = root->findChildren<QLayout*>();
    if (root->layout() != nullptr && !layouts.contains(root->layout()))
        layouts.append(root->layout());
    for (QLayout* l : std::as_const(layouts)) {
        // Dialogs that are the form's children keep their own look.
        const QWidget* owner = l->parentWidget();
        // The search also finds layouts inside child dialogs, but there window() is the dialog
        // itself.
        if (owner != nullptr && owner->window() == root->window())
            tightenOne(l, rowSpacing, margin);
    }
}
