/*
 * Keeps marker lines in the order added and works out their values from the edit texts at each
 * call.
 */
#include "plot/marklines.h"

#include "plot/markline.h"

#include <QLineEdit>

namespace {
double editNumber(const MarkLine* l)
{
    return l != nullptr ? l->edit->text().toDouble() : 0;
}
} // namespace

MarkLines::MarkLines(QObject* parent)
    : QObject(parent)
{
}

void MarkLines::addLine(MarkLine* line)
{
    lines.append(line);
}

MarkLine* MarkLines::addLine(QLineEdit* edit, int orientation)
{
    auto* l = new MarkLine(edit, orientation, this);
    l->index = lines.size();
    lines.append(l);
    return l;
}

MarkLine* MarkLines::line(int i) const
{
    return i >= 0 && i < lines.size() ? lines.at(i) : nullptr;
}

double MarkLines::value(int i) const
{
    const MarkLine* l = line(i);
    if (l == nullptr)
        return 0;
    double v = editNumber(l);
    // Follows one level only: edits 5 and 2, the second relative to the first, give 7; a reference
    // that is itself relative adds just its own number.
    if (l->relative)
        v += editNumber(line(l->refIndex));
    return v;
}
