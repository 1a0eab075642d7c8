// zela-batch's image stacks and result images: the frames of --stack as the points, and the
// recorded maps as TIFF, PNG and HDF5 files.
#include "app/batchprogress.h"
#include "app/batchrun.h"
#include "calc/analysis.h"
#include "calc/outputfiles.h"
#include "data/a2ddata.h"
#include "data/inputfile.h"
#include "data/xrayenergy.h"
#include "imaging/resultimages.h"
#include "imaging/resultprovenance.h"
#include "imaging/stackmaps.h"
#include "session/analysissession.h"
#include "session/provenance.h"
#include "stack/energylist.h"
#include "stack/hdf5mapwriter.h"
#include "stack/pngmapwriter.h"
#include "stack/tiffmapwriter.h"

#include <QCoreApplication>
#include <QTextStream>

#include <memory>

namespace {

// Energies listed in full up to this many; beyond, the first and last few around an ellipsis,
// so that a stack of a million pages makes a line and not megabytes.
const int ListedInFull = 100;
const int ListedAtEachEnd = 5;

QString energyList(const QList<double>& energies)
{
    QStringList items;
    const bool cut = energies.size() > ListedInFull;
    for (qsizetype i = 0; i < energies.size(); ++i) {
        if (cut && i == ListedAtEachEnd) {
            items.append(QStringLiteral("…"));
            i = energies.size() - ListedAtEachEnd;
        }
        items.append(XrayEnergy::shown(energies[i]));
    }
    return items.join(QStringLiteral(", "));
}

// "2, 1 (8330, 8320 eV)": the numbers of the stack's images and their energies.
QString images(const QList<int>& indices, const ImageStack& stack)
{
    QList<double> at;
    QStringList numbers;
    for (int k : indices) {
        at.append(stack.energies.at(k));
        numbers.append(QString::number(k + 1));
    }
    return QStringLiteral("%1 (%2 eV)").arg(numbers.join(QStringLiteral(", ")), energyList(at));
}

} // namespace

StackRequest BatchRun::stackRequest() const
{
    // As the analysis file keeps the stack, with the averages of its flats and darks.
    StackRequest request = session(options).stack.request();
    request.flatAverage = options.stack.flatAverage;
    request.darkAverage = options.stack.darkAverage;
    return request;
}

bool BatchRun::readStack()
{
    const Stack& s = options.stack;
    StackRequest request = stackRequest();
    // Streamed, the bands are read when the map is calculated: now only the shape.
    const bool streamed = streams();
    if (streamed)
        request.rows = 0;

    // A pick that does not fit the stack is the command line's fault, not the file's.
    bool pickRefused = false;
    const StackMaps::Choice pickNearest = StackMaps::nearest(s.pick);
    const StackMaps::Choice wanted =
        s.pick.isEmpty() ? StackMaps::all()
                         : [&](const QList<double>& energies, QList<int>& chosen, QString& error) {
                               pickRefused = !pickNearest(energies, chosen, error);
                               return !pickRefused;
                           };
    const StackMaps::Choice choose = StackMaps::without(wanted, s.drop);
    StackMaps::Frames frames;
    QString error;
    bool read = false;
    err.flush();
    {
        BatchProgress progress(QStringLiteral("reading %1").arg(InputFile::shown(s.files.first())));
        read = StackMaps::read(request, choose, frames, error);
    }
    if (!read) {
        if (pickRefused)
            usage(tr("--pick: %1").arg(error.simplified()));
        else
            usage(
                QStringLiteral("--stack %1: %2").arg(quoted(s.files.first()), error.simplified()));
        return false;
    }
    report(frames.stack.notes);
    const ImageStack& shape = frames.stack.stack;
    coordinates = ImageCoordinates(shape.width, shape.height, true);
    stackSignal = StackReader::signalName(frames.stack.signal);
    err << QStringLiteral("zela-batch: --stack: %1 images of %2 x %3 pixels, %4 eV, read as %5")
               .arg(shape.count())
               .arg(shape.width)
               .arg(shape.height)
               .arg(energyList(shape.energies), StackReader::signalName(frames.stack.signal))
        << Qt::endl;
    if (!s.pick.isEmpty())
        err << QStringLiteral("zela-batch: --pick: images %1").arg(images(frames.indices, shape))
            << Qt::endl;
    if (!s.drop.isEmpty()) {
        QList<int> dropped;
        EnergyList::pick(shape.energies, s.drop, dropped, error);
        err << QStringLiteral("zela-batch: --drop-energy: images %1 left out")
                   .arg(images(dropped, shape))
            << Qt::endl;
    }
    if (!checkPointNumbers(options, int(frames.maps.size()), error)) {
        usage(error);
        return false;
    }
    // Streamed, the frames are checked once every band is read.
    if (streamed)
        streamedFrames = frames.indices;
    else if (!checkFrames(frames.stack, frames.indices))
        return false;
    for (size_t j = 0; j < frames.maps.size(); ++j) {
        if (streamed)
            frames.maps[j]->height = shape.height;
        // The energy field, as a row shows the energy of a map read from a file.
        energies.append(XrayEnergy::shown(frames.maps[j]->headerEnergy));
        maps.push_back(std::move(frames.maps[j]));
    }
    return true;
}

void BatchRun::addImages(OutputFiles& files, const AnalysisInput& input)
{
    const Options& o = options;
    if (o.tiffPrefix.isEmpty() && o.pngPrefix.isEmpty() && o.h5File.isEmpty())
        return;
    addDecompositionImages(files);
    // Held by the makers until the set is written: the views point into it.
    const QList<int> indices = ResultImages::exported(result, imageMaps(o));
    const auto images = std::make_shared<ResultImages>(result, indices);
    if (fromSessionFile() && provenance().hasSessionFile())
        images->addDescription(provenance().lines().join(QLatin1Char('\n')));
    const ResultProvenance said = record();
    // Each image says in short what it came from, after its crop.
    const QString brief = said.shortForm(
        {QStringLiteral("program"), QStringLiteral("signal"), QStringLiteral("mask amount below"),
         QStringLiteral("mask R-factor above")});
    QList<MapView> views = images->views();
    for (MapView& v : views)
        v.description += (v.description.isEmpty() ? QString() : QStringLiteral("\n")) + brief;
    if (!o.tiffPrefix.isEmpty()) {
        for (const MapView& v : std::as_const(views)) {
            files.addMade(TiffMapWriter::fileName(o.tiffPrefix, v.name),
                          [images, v](const QString& path, QString& error) {
                              return TiffMapWriter::write(v, path, error);
                          },
                          OutputFiles::Alongside);
        }
    }
    if (!o.pngPrefix.isEmpty()) {
        for (int i = 0; i < views.size(); ++i) {
            ColorTable colors = ResultImages::pictureColors(result, indices.at(i));
            if (o.pngRange) {
                colors.zmin = o.pngFrom;
                colors.zmax = o.pngTo;
            }
            const MapView v = views.at(i);
            files.addMade(PngMapWriter::fileName(o.pngPrefix, v.name),
                          [images, v, colors](const QString& path, QString& error) {
                              return PngMapWriter::write(v, colors, path, error);
                          },
                          OutputFiles::Alongside);
        }
    }
    if (!o.h5File.isEmpty()) {
        const ResultImages::Edge e{edge, preEnd, postStart};
        const QString program =
            QStringLiteral("zela-batch %1").arg(QCoreApplication::applicationVersion());
        MapSetInfo info = ResultImages::describe(input, e, program);
        info.provenance = said.entries();
        info.rootAttributes = provenance().attributes();
        const QList<MapView> all = views + decompositionViews();
        files.addMade(o.h5File, [images, all, info](const QString& path, QString& error) {
            return Hdf5MapWriter::write(all, info, path, error);
        });
    }
}
