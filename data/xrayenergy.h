#pragma once

class QString;

// What the readers take for the photon energy of an X-ray absorption measurement, in eV. Files
// written in keV are told by their numbers: every energy of a spectrum table, or a map header's
// energy, below KeVBelow is taken as keV. Anything outside Min … Max after that is no energy of
// such a measurement (the highest absorption edges lie near 116 keV).
class XrayEnergy
{
public:
    static constexpr double Min = 10.0;       // eV
    static constexpr double Max = 500000.0;   // eV
    static constexpr double KeVBelow = 100.0; // below this a number is keV
    static constexpr double EVPerKeV = 1000.0;

    // False for NaN and infinities too.
    static bool plausible(double eV) { return eV >= Min && eV <= Max; }
    // The energy in eV of a number read from a file: keV (times 1000) below KeVBelow. keV tells
    // whether it was converted. False when the text is no number or the energy is not plausible;
    // eV is then NaN.
    static bool fromText(const QString& text, double& eV, bool* keV = nullptr);
    // The text an energy-point row shows for an energy read from a file: 12 significant
    // digits, so that a converted keV value reads as the eV it is.
    static QString shown(double eV);
};
