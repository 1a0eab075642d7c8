#pragma once

#include <QList>
#include <QString>

class QIODevice;

// The counts of one histogram, without the fields its range is typed into.
//
// from and to of prepare() are the centres of the first and the last bin, so bin k spans
// from + k·width … from + (k + 1)·width afterwards. A bin count below 2 or above MaxBins gives
// an empty histogram (bins 0) that counts nothing.
struct HistogramCounts
{
    // Largest bin count prepare() accepts: a typo such as 1e9 must not allocate gigabytes.
    static constexpr int MaxBins = 1000000;

    // Takes the range and the bin count (as typed: NaN or a fraction is possible) and clears
    // the counts.
    void prepare(double firstCentre, double lastCentre, double binCount, bool automatic);

    // Counts one value: into its bin, below the first bin (also a value whose bin position is
    // not a number), or above the last bin. A value that is not a number (a pixel without a
    // result) counts nowhere. Inline: a map counts millions.
    void add(double v)
    {
        if (bins <= 0 || v != v)
            return; // an empty histogram counts nothing
        const double q = (v - from) / width;
        // floor(q) < 0 exactly when q < 0, floor(q) >= bins when q >= bins; NaN fails both
        // comparisons and counts below.
        if (!(q >= 0)) {
            below++;
        } else if (q >= bins) {
            above++;
        } else {
            int& c = counts[static_cast<int>(q)];
            c++;
            if (c > maxCount)
                maxCount = c;
        }
    }

    // Adds the counts of other, a histogram of the same range and bins.
    void merge(const HistogramCounts& other);

    // bins + 2 lines "start centre end  count", the below line first, the above line last.
    void write(QIODevice& out) const;
    // Writes the histogram next to mapFile (see savePath). Returns whether the file was
    // written; a file of that name is replaced only by a complete one, and only a regular file
    // is replaced.
    bool save(const QString& mapFile, const QString& tag) const;
    // The file of a histogram written next to mapFile: <completeBaseName>_<tag>.<suffix> in
    // the canonical folder of mapFile, without the dot when mapFile has no suffix.
    static QString savePath(const QString& mapFile, const QString& tag);

    double from = 0;  // lower edge of the first bin
    double to = 0;    // upper edge of the last bin
    double width = 0; // bin width
    int bins = 0;
    bool autoRange = false; // the range was chosen automatically
    int maxCount = 0;       // largest bin count so far
    QList<int> counts;      // bins entries
    int below = 0;
    int above = 0;
};
