// The calculations of the analysis panel: target and map results, linear combination fitting
// and the result map file.
#include "panel/fourps.h"

void FourPs::calcMap() {}

void FourPs::calcTarget() {}

void FourPs::write() {}

void FourPs::lcf() {}

double FourPs::valenceFromA(double) const
{
    return 0.0;
}

double FourPs::edgeJumpRatio() const
{
    return 0.0;
}

FourPs::FourPsInputs FourPs::collectFourPsInputs() const
{
    return FourPsInputs();
}

void FourPs::threePsTarget() {}

void FourPs::fourPsLSTarget() {}

FourPs::NeqInputs FourPs::collectNeqInputs() const
{
    return NeqInputs();
}

double FourPs::valenceFromFractions(const NeqValues&, int) const
{
    return 0.0;
}

void FourPs::neqTarget(NeqBackground) {}

void FourPs::neqMap(NeqBackground) {}

void FourPs::threePsMap() {}

void FourPs::fourPsLSMap() {}
