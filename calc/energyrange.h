#pragma once

#include <QString>
#include <QtNumeric>

// A range of energies E1:E2 in eV as a command line gives it (--fit-range, --whiteline-range).
struct EnergyRange
{
    double from = -qInf();
    double to = qInf();

    bool contains(double e) const { return from <= e && e <= to; }

    // "E1:E2", two finite numbers with E1 < E2, either end may be empty for an open end; false,
    // with the reason in error, for anything else.
    static bool parse(const QString& text, EnergyRange& range, QString& error);
};
