/*
 * Lists the energies of an image stack as check boxes, checks in advance those nearest to the
 * energies in use, and returns the images picked. setStack() rebuilds the boxes and then calls
 * updateChoice(), which also runs on each toggle and counts through chosen(). Index k means the
 * same image in energyBoxes and stackEnergies, so both are replaced together.
 */
#include "panel/stackimportdialog.h"

#include "data/xrayenergy.h"

#include <QCheckBox>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

StackImportDialog::StackImportDialog(QWidget* parent)
    : QDialog(parent)
{
    setupUi(this);
}

QList<int> StackImportDialog::nearest(const QList<double>& energies, const QList<double>& current,
                                      int max)
{
    const int n = int(energies.size());
    // With an empty current all distances stay infinite and tie, and the stable sort then leaves
    // the first max indices in front.
    std::vector<double> distance(size_t(n), std::numeric_limits<double>::infinity());
    for (int k = 0; k < n; ++k) {
        for (double e : current)
            distance[size_t(k)] = std::min(distance[size_t(k)], std::abs(energies.at(k) - e));
    }
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    // For energies 7100, 7110, 7120, 7130, current 7112 and max 2, the distances are 12, 2, 8, 18,
    // which puts indices 1 and 2 in front.
    std::stable_sort(order.begin(), order.end(), [&distance](int a, int b) {
        return distance[size_t(a)] < distance[size_t(b)];
    });
    QList<int> picked(order.begin(), order.begin() + std::min(n, std::max(max, 0)));
    std::sort(picked.begin(), picked.end());
    return picked;
}

void StackImportDialog::setStack(const QString& text, const QList<double>& energies,
                                 const QList<double>& current)
{
    StackLabel->setText(text);
    qDeleteAll(energyBoxes);
    energyBoxes.clear();
    stackEnergies = energies;
    const QList<int> checked = nearest(energies, current, MaxChosen);
    for (int k = 0; k < energies.size(); ++k) {
        auto* box =
            new QCheckBox(tr("%1 eV (image %2)").arg(XrayEnergy::shown(energies.at(k))).arg(k + 1));
        // Set before toggled is connected, so that updateChoice() does not run on a half-built
        // list; the call after the loop does it once.
        box->setChecked(checked.contains(k));
        box->setToolTip(tr("Takes this image into an energy point; at most %1 are taken")
                            .arg(MaxChosen));
        // Before the closing spacer.
        EnergyBoxes->insertWidget(EnergyBoxes->count() - 1, box);
        connect(box, &QCheckBox::toggled, this, &StackImportDialog::updateChoice);
        energyBoxes.append(box);
    }
    updateChoice();
}

QList<int> StackImportDialog::chosen() const
{
    QList<int> indices;
    for (int k = 0; k < energyBoxes.size(); ++k) {
        if (energyBoxes.at(k)->isChecked())
            indices.append(k);
    }
    // The stack need not ascend in energy; images of equal energy keep their stack order.
    std::stable_sort(indices.begin(), indices.end(),
                     [this](int a, int b) { return stackEnergies.at(a) < stackEnergies.at(b); });
    return indices;
}

void StackImportDialog::updateChoice()
{
    const int count = int(chosen().size());
    // Checked boxes stay enabled at the limit, or no place could be freed again.
    for (QCheckBox* box : std::as_const(energyBoxes))
        box->setEnabled(box->isChecked() || count < MaxChosen);
    CountLabel->setText(tr("%1 of at most %2 energies checked").arg(count).arg(MaxChosen));
    Buttons->button(QDialogButtonBox::Ok)->setEnabled(count > 0);
}
