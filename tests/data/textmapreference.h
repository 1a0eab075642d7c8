#pragma once

#include "tests/data/mappixels.h"

#include <QFile>
#include <QList>
#include <QRegularExpression>
#include <QStringList>
#include <QTextStream>

#include <limits>

// What reading the lines of a text map must give, done the slow and plain way: a text stream on
// a file in text mode, simplified lines split at white space, QString's own conversions. Shared
// by the reader's tests and its fuzz target.
struct TextMapReference
{
    QStringList headerLines;
    QList<Pixel> points;
    int width = 0;
    int height = 0;
    QStringList energies; // item 3 of every "ENERGY" line; the last one counts
};

inline TextMapReference referenceRead(const QString& path)
{
    TextMapReference r;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return r;
    QTextStream in(&file);
    const QRegularExpression blanks(QStringLiteral("\\s+"));
    bool first = true;
    bool mapped = false;
    int i0Column = 0;
    int iColumn = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (first)
            mapped = line.startsWith(QLatin1String("# 2003901"));
        first = false;
        const QStringList items = line.simplified().split(blanks);
        const int n = items.size();
        if (items.at(0).startsWith(u'#')) {
            r.headerLines.append(line);
            const QString key = n > 1 ? items.at(1).toUpper() : QString();
            const QString afterColon =
                line.contains(u':') ? line.mid(line.indexOf(u':') + 1) : line;
            if (key == "AXIS" && n >= 8) {
                // An axis count that does not fit gives no size.
                const int last = items.at(7).toInt();
                const int count = last < std::numeric_limits<int>::max() ? last + 1 : 0;
                if (items.at(2).toInt() == 0)
                    r.width = count;
                else if (items.at(2).toInt() == 1)
                    r.height = count;
            } else if (key == "X-NUM" && n >= 3) {
                r.width = items.at(2).toInt();
            } else if (key == "Y-NUM" && n >= 3) {
                r.height = items.at(2).toInt();
            } else if (key == "ENERGY" && n >= 4) {
                r.energies.append(items.at(3));
            } else if (key == "I0" && n >= 3) {
                i0Column = afterColon.toInt();
            } else if (key == "I" && n >= 3) {
                iColumn = afterColon.toInt();
            }
        } else if (mapped) {
            if (i0Column >= 0 && iColumn >= 0 && qint64(i0Column) + 2 < n &&
                qint64(iColumn) + 2 < n) {
                // A pixel without incident beam has no absorbance.
                const double i0 = items.at(i0Column + 2).toDouble();
                const double it = i0 != 0 ? items.at(iColumn + 2).toDouble()
                                          : std::numeric_limits<double>::quiet_NaN();
                r.points.append(pixel(items.at(0).toDouble(), items.at(1).toDouble(), it, i0));
            }
        } else if (n >= 3) {
            r.points.append(pixel(items.at(0).toDouble(), items.at(1).toDouble(),
                                  items.at(2).toDouble(), n >= 4 ? items.at(3).toDouble() : 1.0));
        }
    }
    if (mapped) {
        r.width = r.height = 0;
        if (!r.points.isEmpty()) {
            r.width = r.height = 1;
            for (int i = 1; i < r.points.size(); ++i) {
                r.width += r.points.at(i).y == r.points.at(0).y;
                r.height += r.points.at(i).x == r.points.at(0).x;
            }
        }
    }
    return r;
}
