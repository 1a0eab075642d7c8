#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QTextStream;
class ResultMap;
struct HistogramCounts;

// The result map file ("# zelv result map V1.0") and the two histogram files beside it.
class ResultFile
{
public:
    // Tags of the valence and the thickness histogram files.
    static const char* const ValenceTag;
    static const char* const ThicknessTag;

    // The text of the result file: the first line, the header lines of the map the result
    // took its geometry from, an empty line, a line naming the columns, then one line per
    // pixel and an empty line after each row. A non-equivalent result has the recorded values
    // (indices of the result list, in increasing order); a four points result x, y, a, its
    // valence and t/ts.
    static void write(QTextStream& out, const ResultMap& result, const QList<int>& recorded);

    // Writes the result file to path and the histograms beside it; each file is replaced only
    // by a complete one. False, with a message in messages, when the result file could not be
    // written.
    static bool save(const QString& path, const ResultMap& result, const QList<int>& recorded,
                     const HistogramCounts& valence, const HistogramCounts& thickness,
                     QStringList& messages);
    // The histogram files save() writes for path.
    static QStringList histogramPaths(const QString& path);
};
