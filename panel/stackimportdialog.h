#pragma once

#include "ui_stackimportdialog.h"

#include <QDialog>
#include <QList>
#include <QString>

class QCheckBox;

// The energies of an image stack, one check box each, for the user to choose those the energy
// points take. Not modal: the owner shows it and reads chosen() when it is accepted.
class StackImportDialog : public QDialog, public Ui_StackImportDialog
{
    Q_OBJECT

public:
    // The energy points there are to fill.
    static constexpr int MaxChosen = 8;

    explicit StackImportDialog(QWidget* parent = nullptr);

    // Lists the energies (eV, in the stack's order) of the stack described by text, the
    // MaxChosen of them nearest to the current energies checked.
    void setStack(const QString& text, const QList<double>& energies, const QList<double>& current);
    // The checked energies' indices, in the order of their energies.
    QList<int> chosen() const;
    const QList<QCheckBox*>& boxes() const { return energyBoxes; }

    // The indices of the at most max energies nearest to any of current (all of them when
    // there are no more); the first max when current is empty. Ties go to the earlier.
    static QList<int> nearest(const QList<double>& energies, const QList<double>& current, int max);

private:
    // At most MaxChosen checked: the others wait until one is unchecked; OK needs one.
    void updateChoice();

    QList<QCheckBox*> energyBoxes;
    QList<double> stackEnergies;
};
