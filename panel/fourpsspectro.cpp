// The analysis panel's energy shift of the references: "Fit shift".
#include "calc/analysis.h"
#include "calc/spectroanalysis.h"
#include "panel/fourps.h"
#include "panel/panelregion.h"
#include "selectors/axafsfileselect.h"
#include "widgets/busycursor.h"

#include <QLineEdit>

// Fits one common energy shift of the references to the maps, within the region if there is one,
// and adds it to the dE fields. The inputs are read once, before the fit, and the same copy
// decides afterwards which fields change; a failed fit changes none.
void FourPs::fitEnergyShift()
{
    const AnalysisInput in = analysisInput();
    const Analysis analysis(in);
    SpectroAnalysis::Shift s;
    {
        const BusyCursor busy;
        s = SpectroAnalysis(analysis).fitShift(regionPart->hasRegion() ? &regionPart->region()
                                                                       : nullptr);
    }
    if (!s.found) {
        showMessage(tr("The energy shift was not fitted: %1").arg(s.error));
        return;
    }
    showMessage(tr("Energy shift: %1 ± %2 eV (references to the maps, mean of %3 pixels)")
                    .arg(s.shift, 0, 'f', 3)
                    .arg(s.sigma, 0, 'f', 3)
                    .arg(s.pixels));
    // Into the dE fields of the references the fit took, as if typed there.
    for (const ReferenceInput& r : in.refs) {
        for (int j = 0; j < RefCount; ++j) {
            AXafsFileSelect* f = spectra.at(j);
            if (r.used && r.spectrum == f && f->valid) {
                // The shift is added to the one already in force: 0.5 with a fitted 0.25 becomes
                // 0.75. newDE is emitted by hand, because setting the text from code does not
                // count as an edit.
                f->ui().dE->setText(QString::number(f->energyShift + s.shift, 'g', 8));
                emit f->newDE();
            }
        }
    }
}
