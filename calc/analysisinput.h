#pragma once

#include "calc/constrainedlcf.h"
#include "calc/neqfit.h"

#include <QtNumeric>

#include <vector>

class A2DData;
class AMutE;

// Everything one calculation reads, as plain numbers and pointers to the spectra and maps it
// uses: the window reads it from its fields, zela-batch builds it from the command line.
// Numbers the window shows in fields (the energies and the absorbances of the energy-point
// table, the valences, the histogram ranges) are the numbers as read back from those fields.
//
// The pointed-to spectra and maps are not owned and must outlive every calculation on the
// input.

// One reference row.
struct ReferenceInput
{
    bool used = false;
    double valence = 0.0;
    const AMutE* spectrum = nullptr; // none: the row holds no spectrum

    // The row's spectrum holds data.
    bool valid() const;
};

// One energy point (a row of the energy-point table).
struct PointInput
{
    bool used = false;
    bool vPoint = false; // marked as the V point
    bool lcf = false;    // in the LCF fit range
    bool loaded = false; // holds a usable map
    double energy = 0.0;
    std::vector<double> refMu; // the table's absorbance of each reference row (0 when empty)
    double targetMu = 0.0;     // the table's absorbance of the target
    const A2DData* map = nullptr;
};

// The range and bin count of a histogram, as typed.
struct HistogramRange
{
    double firstCentre = 0.0;
    double lastCentre = 0.0;
    double bins = 0.0;
    bool automatic = false;
};

// Pixels to leave out: a threshold that is NaN is off.
struct MaskInput
{
    bool enabled = false;
    double amountBelow = qQNaN();  // masked when the amount is below
    double rfactorAbove = qQNaN(); // masked when the R-factor is above
};

// Per-pixel spectroscopy (calc/spectroanalysis.h): the LCF map method and the maps that need
// no references. Energies in eV; an open end of a range is infinite.
struct SpectroInput
{
    bool lcfMap = false; // the LCF map method is chosen (in place of the other two)
    double fitFrom = -qInf();
    double fitTo = qInf();
    bool constant = false;
    LcfConstraint constraint = LcfConstraint::None;
    bool referenceFree = false; // Edge-jump, Edge-position, White-line with the other methods
    double whiteFrom = -qInf();
    double whiteTo = qInf();
    // The pixels' normalisation, as the references': pre-edge end, edge, post-edge start.
    double preEnd = 0.0;
    double edge = 0.0;
    double postStart = 0.0;
};

struct AnalysisInput
{
    std::vector<ReferenceInput> refs; // in row order
    const AMutE* target = nullptr;
    std::vector<PointInput> points; // in row order

    bool fourPoints = false;    // the four points method is chosen
    bool nonEquivalent = false; // the non-equivalent method is chosen
    NeqBackground background = NeqBackground::Linear;
    bool refSubtractPost = false;    // the references' absorbance minus the post-edge line
    bool targetSubtractPost = false; // the same for the target

    HistogramRange valenceHistogram;
    HistogramRange thicknessHistogram;

    // A masked pixel is NaN in every result map and counted in no histogram.
    MaskInput mask;

    SpectroInput spectro;

    // Threads for the pixel loops (0: one per core); the results do not depend on it.
    int threads = 0;

    // The quality maps the non-equivalent method fills (ResultMap::qualityBit of each), of
    // those it can give: by default all of them.
    unsigned qualityMaps = ~0u;
    // References may be extrapolated beyond their measured energies (with a note); otherwise
    // the map is refused.
    bool allowExtrapolation = false;
};
