/*
 * Bridges the owner's widgets and the bins: prepare() reads the three edits and the button afresh,
 * so a later edit has no effect until the next call.
 */
#include "plot/histgram.h"

#include <QAbstractButton>
#include <QLineEdit>

namespace {
double editNumber(const QLineEdit* e)
{
    return e != nullptr ? e->text().toDouble() : 0;
}
} // namespace

Histgram::Histgram(QObject* parent)
    : QObject(parent)
{
}

double Histgram::editFrom() const
{
    return editNumber(fromEdit);
}

double Histgram::editTo() const
{
    return editNumber(toEdit);
}

double Histgram::editBins() const
{
    return editNumber(binsEdit);
}

bool Histgram::editAuto() const
{
    return autoButton != nullptr && autoButton->isChecked();
}

void Histgram::prepare()
{
    HistogramCounts::prepare(editFrom(), editTo(), editBins(), editAuto());
}
