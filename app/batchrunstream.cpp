// zela-batch's streamed stacks: the map of a stack calculated in bands of image rows, each band
// read, turned into absorbance and fitted by one thread, all threads at once, within the
// memory --memory SIZE allows. Every pixel is fitted as from the whole stack, so the maps are
// the same bytes for every budget and thread count.
#include "app/batchrun.h"
#include "data/a2ddata.h"
#include "imaging/stackmaps.h"
#include "imaging/streamedfit.h"

#include <QCommandLineParser>
#include <QTextStream>

namespace {

const qint64 MiB = qint64(1) << 20;

// "512M", "1G", "2048K", "1.5G" or bytes; binary units.
bool readSize(const QString& text, qint64& bytes)
{
    QString t = text.trimmed().toUpper();
    if (t.endsWith(QLatin1Char('B')))
        t.chop(1);
    double unit = 1;
    const struct
    {
        char suffix;
        double factor;
    } units[] = {{'K', 1024.0},
                 {'M', 1024.0 * 1024},
                 {'G', 1024.0 * 1024 * 1024},
                 {'T', 1024.0 * 1024 * 1024 * 1024}};
    for (const auto& u : units) {
        if (t.endsWith(QLatin1Char(u.suffix))) {
            unit = u.factor;
            t.chop(1);
            break;
        }
    }
    bool ok = false;
    const double v = t.toDouble(&ok) * unit;
    if (!ok || !(v >= double(MiB)) || v > 9e18)
        return false;
    bytes = qint64(v);
    return true;
}

} // namespace

bool BatchRun::parseMemory(const QCommandLineParser& parser, Options& o, QString& error)
{
    if (!parser.isSet(QStringLiteral("memory")))
        return true;
    const QString typed = parser.value(QStringLiteral("memory"));
    if (!readSize(typed, o.memory)) {
        error = tr("--memory: '%1' is no size of 1M or more (e.g. 512M, 2G)").arg(typed.trimmed());
        return false;
    }
    return true;
}

bool BatchRun::streams() const
{
    const Options& o = options;
    // Whatever needs every map at once reads the whole stack: alignment, regions, tiles, the
    // map LCF's spectra and shift, the decompositions.
    return !o.stack.files.isEmpty() && !o.align && o.shifts.isEmpty() && !o.roi &&
           o.tileCount == 0 && !o.merge && !o.lcfMap && !o.fitShift && o.normalisedOut.isEmpty() &&
           o.pca == 0 && o.clusters == 0;
}

MapOutcome BatchRun::calcStreamed(const AnalysisInput& input, const MapHistograms& histograms,
                                  StackResult& frames)
{
    const Options& o = options;
    StreamedFit::Job job;
    job.request = stackRequest();
    job.choose = StackMaps::without(
        o.stack.pick.isEmpty() ? StackMaps::all() : StackMaps::nearest(o.stack.pick), o.stack.drop);
    job.input = input;
    job.width = maps.front()->width;
    job.height = maps.front()->height;
    job.record = o.record;
    job.threads = o.threads;
    job.memory = o.memory;
    const StreamedFit fit(job);
    if (fit.limited())
        err << QStringLiteral("zela-batch: --memory %1 MiB: bands of %2 rows, %3 at a time")
                   .arg(fit.budget() / MiB)
                   .arg(fit.rowsPerBand())
                   .arg(fit.workers())
            << Qt::endl;
    const MapOutcome outcome = fit.run(histograms, result, frames);
    if (outcome.status != MapOutcome::Computed)
        return outcome;
    // The positions the user reads, written straight into the result on every thread.
    if (coordinates.isImage()) {
        result.x.resize(size_t(result.pixels));
        result.y.resize(size_t(result.pixels));
        coordinates.label(job.width, job.height, result.x.data(), result.y.data(), o.threads);
    }
    return outcome;
}
