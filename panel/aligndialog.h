#pragma once

#include "align/stackalign.h"
#include "ui_aligndialog.h"

#include <QDialog>
#include <QList>

// What "Align…" asks before it registers the maps: the reference point (by default the one of
// the highest energy, where the absorber's contrast is largest), the method (pairwise by
// default for three or more points) and whether the maps are taken under a Hann window.
class AlignDialog : public QDialog, public Ui_AlignDialog
{
    Q_OBJECT

public:
    explicit AlignDialog(QWidget* parent = nullptr);

    // The points to choose from (row indices from 0) with their energies; the one of the
    // highest energy is chosen, and the method MapAlignment::defaultMode gives for them.
    void setPoints(const QList<int>& rows, const QList<double>& energies);
    // The row of the chosen reference point, -1 for none.
    int referenceRow() const;
    bool window() const;
    AlignMode mode() const;
};
