#include "calc/resultfile.h"

#include "calc/histogramcounts.h"
#include "calc/outputfiles.h"
#include "calc/resultmap.h"

#include <QTextStream>

const char* const ResultFile::ValenceTag = "HGAlpha";
const char* const ResultFile::ThicknessTag = "HGThick";

namespace {

// A number right-aligned in 10 characters, 6 significant digits.
QString field(double v)
{
    return QStringLiteral(" %1").arg(v, 10, 'g', -1);
}

} // namespace

void ResultFile::write(QTextStream& out, const ResultMap& r, const QList<int>& recorded)
{
    out << "# zelv result map V1.0\n";
    for (const QString& line : r.headerLines)
        out << line << '\n';
    out << '\n';

    const qint64 count = r.pixelCount();
    if (r.valid) {
        QString columns = QStringLiteral("# x y");
        for (int i : recorded)
            columns += QLatin1Char(' ') + ResultMap::mapName(i);
        out << columns << '\n';
        for (int y = 0; y < r.height; ++y) {
            for (int x = 0; x < r.width; ++x) {
                const qint64 index = qint64(y) * r.width + x;
                const bool known = index < count;
                QString line =
                    known ? field(r.xAt(index)) + field(r.yAt(index)) : field(0) + field(0);
                for (int i : recorded)
                    line += field(known ? r.value(index, i) : 0.0);
                out << line << '\n';
            }
            out << '\n';
        }
    } else {
        out << "# x y a Valence t/ts\n";
        const QString format = QStringLiteral(" %1 %2    %3 %4 %5\n");
        for (int y = 0; y < r.height; ++y) {
            for (int x = 0; x < r.width; ++x) {
                const qint64 index = qint64(y) * r.width + x;
                const bool known = index < count;
                const double a = known ? r.fractionAt(index) : 0.0;
                out << format.arg(known ? r.xAt(index) : 0.0, 10, 'g', -1)
                           .arg(known ? r.yAt(index) : 0.0, 10, 'g', -1)
                           .arg(a, 10, 'g', -1)
                           .arg(known ? r.mix(a) : 0.0, 10, 'g', -1)
                           .arg(known ? r.amountAt(index) : 0.0, 10, 'g', -1);
            }
            out << '\n';
        }
    }
}

QString ResultFile::problem(const QString& path, const ResultMap& result)
{
    if (path.isEmpty())
        return tr("No file name for the result; nothing was written.");
    if (result.pixelCount() == 0)
        return tr("The result has no pixels; nothing was written.");
    for (const QString& p : QStringList{path} + histogramPaths(path)) {
        const QString problem = OutputFiles::problem(p);
        if (!problem.isEmpty())
            return problem;
    }
    return QString();
}

bool ResultFile::save(const QString& path, const ResultMap& result, const QList<int>& recorded,
                      const HistogramCounts& valence, const HistogramCounts& thickness,
                      bool replace, QStringList& messages)
{
    const QString refused = problem(path, result);
    if (!refused.isEmpty()) {
        messages << refused;
        return false;
    }
    const QStringList histograms = histogramPaths(path);
    OutputFiles files;
    files.add(path, [&](QTextStream& out) { write(out, result, recorded); });
    files.add(histograms.at(0), [&](QTextStream& out) { valence.write(out); });
    files.add(histograms.at(1), [&](QTextStream& out) { thickness.write(out); });
    return files.save(replace ? OutputFiles::Replace : OutputFiles::CreateNew, messages);
}

QStringList ResultFile::histogramPaths(const QString& path)
{
    return {HistogramCounts::savePath(path, QString::fromLatin1(ValenceTag)),
            HistogramCounts::savePath(path, QString::fromLatin1(ThicknessTag))};
}
