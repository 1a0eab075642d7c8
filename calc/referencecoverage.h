#pragma once

#include <QCoreApplication>
#include <QStringList>

struct AnalysisInput;

// Whether every used reference (and the target) was measured over the energies of the used
// points. Outside its
// points a reference's absorbance is extrapolated from its end pairs, which gives believable
// but wrong maps (references of another element, another edge).
class ReferenceCoverage
{
    Q_DECLARE_TR_FUNCTIONS(ReferenceCoverage)

public:
    // One line per used reference that leaves out a used point's energy, naming the
    // reference, its range and the energies outside it; empty when all cover them. allowed:
    // the lines say the values are extrapolated, as a note.
    static QStringList gaps(const AnalysisInput& in, bool allowed);
    // The same for the target and the used points; empty when it covers them.
    static QString targetGap(const AnalysisInput& in, bool allowed);
};
