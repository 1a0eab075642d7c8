#pragma once

#include "align/stackalign.h"

#include <QString>

#include <limits>
#include <vector>

// The shift of one map, named by the map's energy.
struct EnergyShift
{
    double energy = 0.0; // eV
    AlignShift shift;
    double peak = std::numeric_limits<double>::quiet_NaN(); // registration's peak; NaN: none
};

// Shifts as CSV: the header line "energy,dx,dy", then one line per map with its energy (eV)
// and shift (px, sign as in stackalign.h), numbers with a decimal point, as short as they can
// be while reading back to the same double. Shifts that all have a peak are written with a
// fourth column, "energy,dx,dy,peak". Reading takes either layout, skips blank lines and lines
// starting with '#', and refuses the whole file (with the line's number) on a line that is not
// as many finite numbers as the header names, on an energy listed twice and on a file without
// shifts.
class ShiftsFile
{
public:
    static QString toCsv(const std::vector<EnergyShift>& shifts);
    // name: how messages call the text (a file name).
    static bool fromCsv(const QString& text, const QString& name, std::vector<EnergyShift>* shifts,
                        QString* message);

    static bool write(const QString& path, const std::vector<EnergyShift>& shifts,
                      QString* message);
    static bool read(const QString& path, std::vector<EnergyShift>* shifts, QString* message);
};
