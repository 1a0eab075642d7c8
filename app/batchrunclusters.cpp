// zela-batch's phases without references: --pca, --clusters, --seed (and --fit-range), the
// component and cluster spectra files and the score and cluster maps.
#include "app/batchprogress.h"
#include "app/batchrun.h"
#include "calc/clusterspectra.h"
#include "calc/kmeansclusters.h"
#include "calc/outputfiles.h"
#include "calc/pixelspectra.h"
#include "calc/principalcomponents.h"
#include "calc/spectrumcovariance.h"
#include "data/a2ddata.h"
#include "data/amute.h"
#include "stack/clustercolors.h"
#include "stack/pngmapwriter.h"
#include "stack/tiffmapwriter.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cmath>
#include <limits>

namespace {

// The share of the variance the components clustered on hold, unless --pca says how many.
constexpr double ClusteredVariance = 0.99;
// The most that --clusters accepts.
constexpr int MaxClusters = 64;
// Used for the file names and also to recognise the cluster map when its colours are chosen, so
// both must go through this one constant.
const char* const ClusterMapName = "Cluster";

// Counts from 1 for the user: index 0 is PC1. Printed lines, CSV headings, map names and the file
// names checked in advance share it and so agree.
QString componentName(int i)
{
    return QStringLiteral("PC%1").arg(i + 1);
}

// Takes a share of 1, not of 100: 0.98766 gives "98.77".
QString percent(double share)
{
    return QString::number(100 * share, 'f', 2);
}

} // namespace

bool BatchRun::splitColumn(QString& file, int& column)
{
    return AMutE::splitColumn(file, column);
}

void BatchRun::addClusterOptions(QCommandLineParser& parser)
{
    for (const char* name :
         {"pca", "clusters", "seed", "pca-spectra", "cluster-spectra"})
        parser.addOption(
            QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("value")));
}

// The counts are read before the file options, since a spectra file is allowed only when its count
// is above 0.
bool BatchRun::parseClusters(const QCommandLineParser& parser, Options& o, QString& error)
{
    auto isSet = [&parser](const char* name) { return parser.isSet(QString::fromLatin1(name)); };
    // Turns the parser's Latin-1 characters back into the bytes typed and decodes those in the
    // system's encoding.
    auto text = [&parser](const char* name) {
        return QFile::decodeName(parser.value(QString::fromLatin1(name)).toLatin1());
    };
    const struct
    {
        const char* name;
        int* field;
        int max;
    } counts[] = {{"pca", &o.pca, MaxStackPoints}, {"clusters", &o.clusters, MaxClusters}};
    for (const auto& c : counts) {
        if (!isSet(c.name))
            continue;
        bool ok = false;
        *c.field = text(c.name).trimmed().toInt(&ok);
        // A failed toInt() leaves 0, which is out of range as well. A typed 0 is refused because 0
        // in these fields means that the option was not given, and decompose() relies on that.
        if (!ok || *c.field < 1 || *c.field > c.max) {
            error = tr("--%1: '%2' is not a count (1 to %3)")
                        .arg(QString::fromLatin1(c.name), text(c.name))
                        .arg(c.max);
            return false;
        }
    }
    if (isSet("seed")) {
        bool ok = false;
        o.seed = text("seed").trimmed().toULongLong(&ok);
        // 0 is a valid seed, so only ok can tell a bad text from it.
        if (!ok) {
            error = tr("--seed: '%1' is not a whole number from 0").arg(text("seed"));
            return false;
        }
    }
    // needs is worked out as the table is built, so the table has to stand after the loop that
    // reads the counts.
    const struct
    {
        const char* name;
        QString* field;
        bool needs;
        const char* needed;
    } files[] = {{"pca-spectra", &o.pcaSpectra, o.pca > 0, "--pca"},
                 {"cluster-spectra", &o.clusterSpectra, o.clusters > 0, "--clusters"}};
    for (const auto& f : files) {
        if (!isSet(f.name))
            continue;
        if (!f.needs) {
            error =
                tr("--%1 needs %2").arg(QString::fromLatin1(f.name), QString::fromLatin1(f.needed));
            return false;
        }
        const QByteArray bytes = parser.value(QString::fromLatin1(f.name)).toLatin1();
        *f.field = QFile::decodeName(bytes);
        // The name must encode back to the bytes typed, or the file would be written under another
        // name. An empty name is refused because later code takes it for "no file wanted".
        if (f.field->isEmpty() || QFile::encodeName(*f.field) != bytes) {
            error = tr("--%1: '%2' is not valid in the system's encoding")
                        .arg(QString::fromLatin1(f.name), *f.field);
            return false;
        }
    }
    return true;
}

// Works out from the options alone which map files the run will write, so they can be checked
// before anything is calculated. --pca 2 with --clusters 3 gives the maps PC1, PC2 and Cluster,
// and six files if both prefixes are set. Without --pca no component is listed, though clustering
// still uses some. The names must match those in addDecompositionImages.
QStringList BatchRun::clusterFiles(const Options& o)
{
    QStringList maps;
    for (int i = 0; i < o.pca; ++i)
        maps.append(componentName(i));
    if (o.clusters > 0)
        maps.append(QString::fromLatin1(ClusterMapName));
    QStringList files;
    for (const QString& m : std::as_const(maps)) {
        if (!o.tiffPrefix.isEmpty())
            files.append(TiffMapWriter::fileName(o.tiffPrefix, m));
        if (!o.pngPrefix.isEmpty())
            files.append(PngMapWriter::fileName(o.pngPrefix, m));
    }
    return files;
}

// Refuses a spectra file whose folder is absent, that coincides with another output, or that may
// not be written. It goes by the options and the file system, so it can run ahead of the
// calculation.
bool BatchRun::checkClusterFiles(const Options& o, QString& error)
{
    const QStringList others = QStringList{o.out} + imageFiles(o) +
                               QStringList{o.shiftsOut, o.roiOut};
    for (const QString* csv : {&o.pcaSpectra, &o.clusterSpectra}) {
        if (csv->isEmpty())
            continue;
        const QFileInfo info(*csv);
        if (!info.absoluteDir().exists()) {
            error = tr("no such folder %1").arg(quoted(info.absolutePath()));
            return false;
        }
        // The two spectra files against each other once, with the first.
        const QString other = csv == &o.pcaSpectra ? o.clusterSpectra : QString();
        for (const QString& path : others + QStringList{other}) {
            // Outputs that were not asked for stand in the list as empty names and are passed
            // over.
            if (!path.isEmpty() && samePath(path, *csv)) {
                error = tr("%1 is another output").arg(quoted(path));
                return false;
            }
        }
        if (!mayWrite(*csv, o.force, error))
            return false;
    }
    return true;
}

// Collects the maps in use, with their energies, as one set of spectra. What it passes on are
// pointers into the maps' own mu arrays. There must be at least one map, and energies must run
// parallel to maps.
PixelSpectra BatchRun::pixelSpectra() const
{
    // Absorbance: the spectra the maps hold.
    std::vector<const double*> values;
    std::vector<double> e;
    for (int i = 0; i < int(maps.size()); ++i) {
        // The unused points are numbered from 1, the maps from 0.
        if (options.unused.contains(i + 1))
            continue;
        values.push_back(maps[std::size_t(i)]->mu.data());
        e.push_back(energies.at(i).toDouble());
    }
    const A2DData& first = *maps.front();
    return PixelSpectra(std::move(values), std::move(e), first.width, first.height);
}

// Finds principal components over the fit range, then groups the pixels by their scores. It leaves
// scores and clusterLabels behind, from which decompositionViews makes the maps, so it has to run
// before them. False means a refusal or a file that could not be saved; true also covers the case
// that neither option was given.
bool BatchRun::decompose()
{
    const Options& o = options;
    if (o.pca == 0 && o.clusters == 0)
        return true;
    if (maps.empty()) {
        usage(tr("--pca, --clusters: no maps; give --stack or --point"));
        return false;
    }
    // The spectra are read through bare pointers with the first map's size, so a map that is
    // smaller or holds fewer values than its size says would be read past its end. The product is
    // taken in 64 bits because two int sides can overflow an int.
    for (const std::unique_ptr<A2DData>& m : maps) {
        if (m->width != maps.front()->width || m->height != maps.front()->height ||
            m->pixelCount() != std::int64_t(m->width) * m->height) {
            usage(tr("--pca, --clusters: the maps are not all of one size"));
            return false;
        }
    }
    const PixelSpectra all = pixelSpectra();
    // Two sets are kept: the fit range decides the components and clusters, while the cluster
    // means later use every point in use.
    const PixelSpectra spectra = all.within(o.fitRange.from, o.fitRange.to);
    if (spectra.points() < 2) {
        usage(tr("--pca, --clusters: %1 used points in the fit range; at least 2 "
                 "needed")
                  .arg(spectra.points()));
        return false;
    }
    // There are no more components than energies: with 5 points, --pca 6 is refused.
    if (o.pca > spectra.points()) {
        usage(
            tr("--pca %1: only %2 used points in the fit range").arg(o.pca).arg(spectra.points()));
        return false;
    }
    decomposedWidth = spectra.width();
    decomposedHeight = spectra.height();
    err.flush();
    PrincipalComponents pca;
    {
        // The block ends the progress object before the shares are printed.
        BatchProgress progress(QStringLiteral("principal components"));
        pca = PrincipalComponents(SpectrumCovariance::of(spectra, o.threads));
    }
    // An explicit --pca also sets how many scores the clustering sees: --pca 3 --clusters 4 groups
    // the pixels on three numbers each.
    const int shown = o.pca > 0 ? o.pca : pca.holding(ClusteredVariance);
    double sum = 0;
    for (int i = 0; i < shown; ++i) {
        sum += pca.explained(i);
        out << QStringLiteral("%1: %2 % of the variance (%3 % up to here)")
                   .arg(componentName(i), percent(pca.explained(i)), percent(sum))
            << Qt::endl;
    }
    // The scores lie pixel by pixel, shown values to each. scoreComponents keeps that step width
    // for decompositionViews.
    scores = pca.scores(spectra, shown, o.threads);
    scoreComponents = shown;
    // Saved before the clustering, so a file that cannot be written stops the run before that work
    // starts.
    if (!o.pcaSpectra.isEmpty()) {
        OutputFiles files;
        files.add(o.pcaSpectra, [&](QIODevice& device) {
            QTextStream text(&device);
            text << "energy,mean";
            for (int i = 0; i < shown; ++i)
                text << ',' << componentName(i);
            text << '\n';
            // Fetched once up front, since the file runs by energy and needs a value of every
            // component in each row.
            std::vector<std::vector<double>> components;
            for (int i = 0; i < shown; ++i)
                components.push_back(pca.component(i));
            for (int j = 0; j < spectra.points(); ++j) {
                text << QString::number(spectra.energies()[std::size_t(j)], 'g', 12) << ','
                     << QString::number(pca.mean()[std::size_t(j)], 'g', 12);
                for (const std::vector<double>& c : components)
                    text << ',' << QString::number(c[std::size_t(j)], 'g', 12);
                text << '\n';
            }
        });
        if (!saveFiles(files))
            return false;
    }
    if (o.clusters == 0)
        return true;

    KMeansClusters k;
    ClusterSpectra means;
    {
        BatchProgress progress(QStringLiteral("clusters"));
        // The clusters are sought among the scores, not the spectra. There may be fewer than asked
        // for, so the count is taken from k.sizes from here on.
        k = KMeansClusters::run(scores, shown, o.clusters, o.seed, o.threads);
        // The means over every used energy, so that a cluster's spectrum serves as a reference.
        means = ClusterSpectra::of(all, k.labels, int(k.sizes.size()), o.threads);
        // Has to come before the labels are copied below, so that the map, the printed list and
        // the CSV file use the same numbers. k.sizes is not passed along, so afterwards only its
        // length is used and the sizes come from means.
        means.numberByEdge(k.labels);
    }
    // Maps hold doubles, and users count from 1: label 0 becomes 1, while a pixel with a negative
    // label, in no cluster, stays NaN.
    clusterLabels.assign(k.labels.size(), std::numeric_limits<double>::quiet_NaN());
    for (std::size_t i = 0; i < k.labels.size(); ++i) {
        if (k.labels[i] >= 0)
            clusterLabels[i] = k.labels[i] + 1;
    }
    // Only a remark: the run goes on with the clusters that were found.
    if (int(k.sizes.size()) < o.clusters)
        err << QStringLiteral("zela-batch: --clusters %1: only %2 distinct spectra")
                   .arg(o.clusters)
                   .arg(k.sizes.size())
            << Qt::endl;
    for (std::size_t m = 0; m < means.sizes.size(); ++m)
        out << QStringLiteral("Cluster %1: %2 pixels, edge %3 eV")
                   .arg(m + 1)
                   .arg(means.sizes[m])
                   .arg(ClusterSpectra::edgeOf(means.energies, means.means[m]), 0, 'f', 2)
            << Qt::endl;
    if (o.clusterSpectra.isEmpty())
        return true;
    OutputFiles files;
    files.add(o.clusterSpectra, [&means](QIODevice& device) {
        QTextStream text(&device);
        means.writeCsv(text);
    });
    return saveFiles(files);
}

// Saves and reports in one step for the spectra and region files. The messages are reported on
// success as well, and a failure sets the status, so callers need only pass the false on.
bool BatchRun::saveFiles(const OutputFiles& files)
{
    QStringList messages;
    const bool written =
        files.save(options.force ? OutputFiles::Replace : OutputFiles::CreateNew, messages,
                   options.threads);
    report(messages);
    if (!written)
        status = Rejected;
    return written;
}

// The views point into scores and clusterLabels and copy nothing, so both must stay unchanged for
// as long as a view is in use.
QList<MapView> BatchRun::decompositionViews() const
{
    QList<MapView> views;
    auto view = [&](const QString& name, const double* values, qint64 stride) {
        MapView v;
        v.name = name;
        v.width = decomposedWidth;
        v.height = decomposedHeight;
        v.values = values;
        v.stride = stride;
        views.append(v);
    };
    // Bounded by --pca, so components picked only for the clustering get no map. With three scores
    // per pixel, PC2 reads the values 1, 4, 7 and so on.
    for (int i = 0; i < options.pca && i < scoreComponents; ++i)
        view(componentName(i), scores.data() + i, scoreComponents);
    if (!clusterLabels.empty())
        view(QString::fromLatin1(ClusterMapName), clusterLabels.data(), 1);
    return views;
}

// The images are made later, when files is saved. Each lambda copies its view, but the view still
// points into this object's arrays, which must last until then.
void BatchRun::addDecompositionImages(OutputFiles& files) const
{
    const Options& o = options;
    const QList<MapView> views = decompositionViews();
    for (const MapView& v : views) {
        if (!o.tiffPrefix.isEmpty()) {
            files.addMade(TiffMapWriter::fileName(o.tiffPrefix, v.name),
                          [v](const QString& path, QString& error) {
                              return TiffMapWriter::write(v, path, error);
                          },
                          OutputFiles::Alongside);
        }
        if (o.pngPrefix.isEmpty())
            continue;
        ColorTable colors;
        if (v.name == QLatin1String(ClusterMapName)) {
            // Sized by the number asked for, not the number found.
            colors = ClusterColors::table(o.clusters);
        } else {
            // The automatic range: the lowest and highest score.
            colors.zmin = std::numeric_limits<double>::infinity();
            // Starting with the ends reversed, the first finite score sets both. NaN pixels are
            // left out.
            colors.zmax = -colors.zmin;
            for (int y = 0; y < v.height; ++y) {
                for (int x = 0; x < v.width; ++x) {
                    const double s = v.at(x, y);
                    if (std::isfinite(s)) {
                        colors.zmin = std::min(colors.zmin, s);
                        colors.zmax = std::max(colors.zmax, s);
                    }
                }
            }
            // Catches a map of one value, where both ends are equal, and a map without finite
            // scores, where they are still reversed. Either gets the range 0 to 1.
            if (!(colors.zmin < colors.zmax)) {
                colors.zmin = 0;
                colors.zmax = 1;
            }
        }
        files.addMade(PngMapWriter::fileName(o.pngPrefix, v.name),
                      [v, colors](const QString& path, QString& error) {
                          return PngMapWriter::write(v, colors, path, error);
                      },
                      OutputFiles::Alongside);
    }
}
