/*
 * Peels one item off the front of a line per call: a "b c" d yields a, then b c, then d, each call
 * working on the rest returned by the one before.
 */
#include "data/takeitem.h"

#include <QDebug>

namespace {

// The ASCII white space of a regular expression's \s: blank, tab, LF, VT, FF and CR.
bool isSpace(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || (u >= u'\t' && u <= u'\r');
}

} // namespace

QString takeItem(const QString& line, QString& item)
{
    item.clear();
    const qsizetype n = line.size();
    qsizetype i = 0;
    while (i < n && isSpace(line.at(i)))
        ++i;
    if (i == n)
        return QString();

    if (line.at(i) == u'"') {
        const qsizetype j = line.indexOf(u'"', i + 1);
        if (j < 0) {
            qDebug().noquote()
                << QStringLiteral("In a line [%1] item is started from quote but not ended by quote")
                       .arg(line);
            item = line.mid(i + 1);
            return QString();
        }
        item = line.mid(i + 1, j - i - 1);
        return line.mid(j + 1);
    }

    qsizetype j = i;
    while (j < n && !isSpace(line.at(j)))
        ++j;
    item = line.mid(i, j - i);
    if (item.endsWith(u'"'))
        qDebug().noquote()
            << QStringLiteral("In a line [%1] item is started from not quote but ended by quote")
                   .arg(line);
    // The separator stays at the front of the rest, so a caller wanting the remainder verbatim
    // drops one character. The loop above skips it when the next item is taken.
    return j < n ? line.mid(j) : QString();
}
