#pragma once

#include "calc/histogramcounts.h"
#include "calc/resultmap.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// One tile of a map computed on its own (zela-batch --tile I/N): the result of its rows, its
// histogram counts and what the calculation said, kept in a binary file next to the result
// until --merge assembles the tiles into the result of the whole map.
class TileFile
{
public:
    // The rows of tile index (1 … count) of a map of height rows: [first, end).
    static void rows(int index, int count, int height, int& first, int& end);
    // <result>.tile-I-of-N
    static QString path(const QString& result, int index, int count);
    // The tile files next to result, whichever their count; count is 0 when there are none
    // and -1 when files of different counts lie there.
    static QStringList found(const QString& result, int& count);

    // Written atomically; false with error.
    bool save(const QString& file, QString& error) const;
    // False with error for a file that is no tile, or one cut short.
    bool load(const QString& file, QString& error);
    // Appends the rows of next (the tile below this one) to this one. False with error when
    // next does not continue it.
    bool append(const TileFile& next, QString& error);

    QByteArray job; // what the tile was computed from (BatchRun::jobKey), compared when merging
    int index = 0;
    int count = 0;
    int firstRow = 0;
    int fullHeight = 0;
    QStringList energies; // the energy field of every point, as the full run shows them
    QStringList messages; // the map calculation's, without the pixel counts
    QString signal;       // the kind a stack's pixels were read as; empty: no stack
    ResultMap result;
    HistogramCounts valence;
    HistogramCounts thickness;
};
