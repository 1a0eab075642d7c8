/*
 * Turns energy text from a file into eV, and eV into text for display.
 */
#include "data/xrayenergy.h"

#include <QString>

#include <cmath>
#include <limits>

bool XrayEnergy::fromText(const QString& text, double& eV, bool* keV)
{
    bool ok = false;
    double e = text.trimmed().toDouble(&ok);
    // 8.35 becomes 8350, while 100 itself stays eV; the range check follows the conversion.
    const bool converted = ok && e < KeVBelow;
    if (converted)
        e *= EVPerKeV;
    if (keV != nullptr)
        *keV = converted;
    if (!ok || !plausible(e)) {
        eV = std::numeric_limits<double>::quiet_NaN();
        return false;
    }
    eV = e;
    return true;
}

QString XrayEnergy::shown(double eV)
{
    return QString::number(eV, 'g', 12);
}
