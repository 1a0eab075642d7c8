#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

class QIODevice;
class OutputFiles;
class ResultMap;
struct HistogramCounts;

// The result map file ("# zelv result map V1.0") and the two histogram files beside it.
class ResultFile
{
    Q_DECLARE_TR_FUNCTIONS(ResultFile)

public:
    // Tags of the valence and the thickness histogram files.
    static const char* const ValenceTag;
    static const char* const ThicknessTag;

    // The text of the result file: the first line, the header lines of the map the result
    // took its geometry from, an empty line, a line naming the columns, then one line per
    // pixel and an empty line after each row. A non-equivalent result has the recorded values
    // (indices of the result list, in increasing order); a four points result x, y, a, its
    // valence and t/ts. The lines are made on threads (0: one per core), each thread writing
    // the block of rows it made once the blocks before it are written. Lines of provenance,
    // each starting with "#", follow the map's header lines.
    static void write(QIODevice& out, const ResultMap& result, const QList<int>& recorded,
                      int threads = 0, const QStringList& provenance = {});
    // The same text in memory.
    static QByteArray text(const ResultMap& result, const QList<int>& recorded);

    // Why nothing can be written from result to path, or empty: no file name, a result of no
    // pixels, or a file of the three that exists and is not a regular file.
    static QString problem(const QString& path, const ResultMap& result);
    // Writes the result file to path and the histograms beside it: all three, or none and the
    // old files kept (see OutputFiles). replace: files that exist are replaced; otherwise each
    // must be new, also when it appears while they are written. False, with the reasons in
    // messages, when nothing was written.
    static bool save(const QString& path, const ResultMap& result, const QList<int>& recorded,
                     const HistogramCounts& valence, const HistogramCounts& thickness, bool replace,
                     QStringList& messages, int threads = 0,
                     const QStringList& provenance = {});
    // Adds the result file and its histograms to a set of files written together.
    static void add(OutputFiles& files, const QString& path, const ResultMap& result,
                    const QList<int>& recorded, const HistogramCounts& valence,
                    const HistogramCounts& thickness, int threads = 0,
                    const QStringList& provenance = {});
    // The histogram files save() writes for path.
    static QStringList histogramPaths(const QString& path);
};
