#include "calc/referencecoverage.h"

#include "calc/analysisinput.h"
#include "data/amute.h"

#include <cmath>

namespace {
QString shown(double e)
{
    return QString::number(e, 'f', 1);
}
} // namespace

QStringList ReferenceCoverage::gaps(const AnalysisInput& in, bool allowed)
{
    QStringList lines;
    for (size_t r = 0; r < in.refs.size(); ++r) {
        const ReferenceInput& ref = in.refs[r];
        if (!ref.used || !ref.valid() || ref.spectrum->points.isEmpty())
            continue;
        const AMutE& s = *ref.spectrum;
        // The points are sorted by energy; the analysis works on the shifted scale.
        const double from = s.points.first().energy - s.energyShift;
        const double to = s.points.last().energy - s.energyShift;
        // Numbers as read may differ from the table's rounding in the last digits.
        const double slack = 1e-9 * std::max(std::abs(from), std::abs(to));
        QStringList outside;
        for (const PointInput& p : in.points) {
            if (p.used && p.loaded && (p.energy < from - slack || p.energy > to + slack))
                outside << shown(p.energy);
        }
        if (outside.isEmpty())
            continue;
        const QString line =
            allowed ? tr("Ref %1 (%2) is measured from %3 to %4 eV; extrapolated at %5 eV.")
                    : tr("Ref %1 (%2) is measured from %3 to %4 eV, not at %5 eV; its values "
                         "there would be extrapolated.");
        lines << line.arg(r + 1).arg(s.fileName, shown(from), shown(to),
                                     outside.join(QStringLiteral(", ")));
    }
    return lines;
}
