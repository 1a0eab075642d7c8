#include "calc/regionspectrum.h"

#include <QString>
#include <QTextStream>

namespace {

// Enough digits that a reader gets the values back to well below any noise of a measurement.
QString number(double v)
{
    return QString::number(v, 'g', 12);
}

} // namespace

void writeRegionCsv(QTextStream& out, const RegionSpectrum& s)
{
    out << "energy,mean absorbance,fitted\n";
    for (std::size_t i = 0; i < s.energies.size(); ++i) {
        const double mean = i < s.mean.size() ? s.mean[i] : RegionSpectrum::NaN;
        const double fitted = i < s.fitted.size() ? s.fitted[i] : RegionSpectrum::NaN;
        out << number(s.energies[i]) << ',' << number(mean) << ',' << number(fitted) << '\n';
    }
}
