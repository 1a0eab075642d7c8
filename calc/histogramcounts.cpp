#include "calc/histogramcounts.h"

#include "calc/numbertext.h"
#include "calc/outputfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QIODevice>

#include <charconv>

#include <algorithm>

void HistogramCounts::prepare(double firstCentre, double lastCentre, double binCount,
                              bool automatic)
{
    from = firstCentre;
    to = lastCentre;
    autoRange = automatic;
    below = above = maxCount = 0;
    // The bin width divides by bins - 1, and the count is allocated: below 2 bins (NaN too)
    // or above MaxBins the histogram is left empty, with the range as it stands.
    if (!(binCount >= 2 && binCount < MaxBins + 1.0)) {
        bins = 0;
        width = 0;
        counts.clear();
        return;
    }
    bins = static_cast<int>(binCount);
    width = (to - from) / (bins - 1);
    from -= width / 2;
    to += width / 2;
    counts = QList<int>(bins, 0);
}

void HistogramCounts::merge(const HistogramCounts& other)
{
    below += other.below;
    above += other.above;
    const int n = std::min(bins, int(other.counts.size()));
    for (int k = 0; k < n; ++k) {
        counts[k] += other.counts[k];
        if (counts[k] > maxCount)
            maxCount = counts[k];
    }
}

void HistogramCounts::write(QIODevice& out) const
{
    QByteArray text;
    char line[3 * (NumberText::MaxChars + 1) + 24];
    for (int i = -1; i <= bins; i++) {
        const int count = i < 0 ? below : (i < bins ? counts[i] : above);
        char* p = NumberText::g6(line, from + i * width, 0);
        *p++ = ' ';
        p = NumberText::g6(p, from + (i + 0.5) * width, 0);
        *p++ = ' ';
        p = NumberText::g6(p, from + (i + 1) * width, 0);
        *p++ = ' ';
        *p++ = ' ';
        // One byte stays for the line end.
        p = std::to_chars(p, line + sizeof line - 1, count).ptr;
        *p++ = '\n';
        text.append(line, qsizetype(p - line));
    }
    out.write(text);
}

QString HistogramCounts::savePath(const QString& mapFile, const QString& tag)
{
    const QFileInfo info(mapFile);
    // The canonical path of the directory, not of the file: QFileInfo::canonicalPath() gives
    // "." (the working directory) for a file that does not exist.
    QString dir = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (dir.isEmpty())
        dir = info.absolutePath();
    const QString suffix = info.suffix();
    return QDir(dir).filePath(info.completeBaseName() + "_" + tag +
                              (suffix.isEmpty() ? QString() : "." + suffix));
}

bool HistogramCounts::save(const QString& mapFile, const QString& tag) const
{
    OutputFiles file;
    file.add(savePath(mapFile, tag), [this](QIODevice& out) { write(out); });
    QStringList messages;
    return file.save(OutputFiles::Replace, messages);
}
