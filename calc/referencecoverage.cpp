#include "calc/referencecoverage.h"

#include "calc/analysisinput.h"
#include "data/amute.h"

#include <cmath>

namespace {
QString shown(double e)
{
    return QString::number(e, 'f', 1);
}

// The energies of the points (used ones; withMaps: holding a map) outside the measured range
// of s, and that range; empty when s covers them.
QStringList outside(const AMutE& s, const AnalysisInput& in, bool withMaps, double& from,
                    double& to)
{
    if (s.points.isEmpty())
        return {};
    // The points are sorted by energy; the analysis works on the shifted scale.
    from = s.points.first().energy - s.energyShift;
    to = s.points.last().energy - s.energyShift;
    // Numbers as read may differ from the table's rounding in the last digits.
    const double slack = 1e-9 * std::max(std::abs(from), std::abs(to));
    QStringList energies;
    for (const PointInput& p : in.points) {
        // A row without an energy (0) is no measurement to cover.
        if (p.used && (p.loaded || !withMaps) && p.energy > 0 &&
            (p.energy < from - slack || p.energy > to + slack))
            energies << shown(p.energy);
    }
    return energies;
}
} // namespace

QStringList ReferenceCoverage::gaps(const AnalysisInput& in, bool allowed)
{
    QStringList lines;
    for (size_t r = 0; r < in.refs.size(); ++r) {
        const ReferenceInput& ref = in.refs[r];
        if (!ref.used || !ref.valid())
            continue;
        double from = 0;
        double to = 0;
        const QStringList energies = outside(*ref.spectrum, in, true, from, to);
        if (energies.isEmpty())
            continue;
        const QString line =
            allowed ? tr("Ref %1 (%2) is measured from %3 to %4 eV; extrapolated at %5 eV.")
                    : tr("Ref %1 (%2) is measured from %3 to %4 eV, not at %5 eV; its values "
                         "there would be extrapolated.");
        lines << line.arg(r + 1).arg(ref.spectrum->fileName, shown(from), shown(to),
                                     energies.join(QStringLiteral(", ")));
    }
    return lines;
}

QString ReferenceCoverage::targetGap(const AnalysisInput& in, bool allowed)
{
    if (in.target == nullptr || !in.target->valid)
        return QString();
    double from = 0;
    double to = 0;
    const QStringList energies = outside(*in.target, in, false, from, to);
    if (energies.isEmpty())
        return QString();
    const QString line =
        allowed ? tr("The target (%1) is measured from %2 to %3 eV; extrapolated at %4 eV.")
                : tr("The target (%1) is measured from %2 to %3 eV, not at %4 eV; its values "
                     "there would be extrapolated.");
    return line.arg(in.target->fileName, shown(from), shown(to),
                    energies.join(QStringLiteral(", ")));
}
