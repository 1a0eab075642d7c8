#pragma once

#include <QtGlobal>

// One measured point of a spectrum. The energy is as read (or computed from the angle); a
// spectrum's energy shift is applied wherever it is used, never stored here.
struct MuPoint
{
    double angle = 0.0;  // monochromator Bragg angle, degrees
    double energy = 0.0; // photon energy, eV
    double mu = 0.0;     // absorbance
};
Q_DECLARE_TYPEINFO(MuPoint, Q_RELOCATABLE_TYPE);
