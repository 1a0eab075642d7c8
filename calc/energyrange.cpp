/*
 * Turns text such as 10:20 into a range, where an end left blank means unbounded; range is written
 * only once the whole text has passed, otherwise error gives the reason.
 */
#include "calc/energyrange.h"

#include <QStringList>

#include <cmath>

bool EnergyRange::parse(const QString& text, EnergyRange& range, QString& error)
{
    const QStringList ends = text.split(QLatin1Char(':'));
    if (ends.size() != 2) {
        error = QStringLiteral("'%1' is not E1:E2").arg(text);
        return false;
    }
    double v[2] = {-qInf(), qInf()};
    for (int k = 0; k < 2; ++k) {
        const QString end = ends.at(k).trimmed();
        if (end.isEmpty())
            continue;
        bool ok = false;
        v[k] = end.toDouble(&ok);
        if (!ok || !std::isfinite(v[k])) {
            error = QStringLiteral("'%1' is not a number").arg(end);
            return false;
        }
    }
    // Strict, so 5:5 is refused, while a lone colon passes as −∞ to +∞.
    if (!(v[0] < v[1])) {
        error = QStringLiteral("'%1': E1 is not below E2").arg(text);
        return false;
    }
    range = {v[0], v[1]};
    return true;
}
