/*
 * Offers the alignment's mode, reference point and window option. setPoints() fills the choices,
 * and each item carries its row as data, so that referenceRow() needs no parsing of the 1-based
 * label.
 */
#include "panel/aligndialog.h"

#include "align/mapalignment.h"

#include <QComboBox>

namespace {

// The modes in the order of the Mode box's items.
const QList<AlignMode> modeRows = {AlignMode::Pairwise, AlignMode::Reference};

} // namespace

AlignDialog::AlignDialog(QWidget* parent)
    : QDialog(parent)
{
    setupUi(this);
}

void AlignDialog::setPoints(const QList<int>& rows, const QList<double>& energies)
{
    Reference->clear();
    int highest = -1;
    for (int k = 0; k < rows.size() && k < energies.size(); ++k) {
        Reference->addItem(
            tr("Point %1: %2 eV").arg(rows.at(k) + 1).arg(QString::number(energies.at(k), 'g', 12)),
            rows.at(k));
        // Strictly greater, so the first of equal energies wins: 7100, 7200, 7200 selects index 1.
        // Without points it stays -1 and nothing is selected.
        if (highest < 0 || energies.at(k) > energies.at(highest))
            highest = k;
    }
    Reference->setCurrentIndex(highest);
    Mode->setCurrentIndex(modeRows.indexOf(MapAlignment::defaultMode(int(rows.size()))));
}

int AlignDialog::referenceRow() const
{
    return Reference->currentIndex() < 0 ? -1 : Reference->currentData().toInt();
}

AlignMode AlignDialog::mode() const
{
    return modeRows.value(Mode->currentIndex(), AlignMode::Pairwise);
}

bool AlignDialog::window() const
{
    return HannWindow->isChecked();
}
