// zela-batch's image stacks and result images: the frames of --stack as the points, and the
// recorded maps as TIFF, PNG and HDF5 files.
#include "app/batchprogress.h"
#include "app/batchrun.h"
#include "calc/analysis.h"
#include "data/a2ddata.h"
#include "data/inputfile.h"
#include "data/xrayenergy.h"
#include "imaging/resultimages.h"
#include "imaging/resultprovenance.h"
#include "imaging/stackmaps.h"
#include "stack/energylist.h"
#include "stack/hdf5mapwriter.h"
#include "stack/pngmapwriter.h"
#include "stack/tiffmapwriter.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

QString energyList(const QList<double>& energies)
{
    QStringList items;
    for (double e : energies)
        items.append(XrayEnergy::shown(e));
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
    const Stack& s = options.stack;
    StackRequest request;
    request.files = s.files;
    request.energyFile = s.energyFile;
    request.flatFiles = s.flatFiles;
    request.darkFiles = s.darkFiles;
    request.dataset = s.dataset;
    request.energyDataset = s.energyDataset;
    request.flatDataset = s.flatDataset;
    request.darkDataset = s.darkDataset;
    if (!s.signal.isEmpty())
        StackReader::parseSignal(s.signal, request.signal);
    request.flatAverage = s.flatAverage;
    request.darkAverage = s.darkAverage;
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
            usage(QStringLiteral("--pick: %1").arg(error.simplified()));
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

bool BatchRun::writeImages(const AnalysisInput& input)
{
    const Options& o = options;
    if (o.tiffPrefix.isEmpty() && o.pngPrefix.isEmpty() && o.h5File.isEmpty())
        return true;
    const QList<int> indices = ResultImages::exported(result, imageMaps(o));
    const ResultImages images(result, indices);
    const ResultProvenance record = provenance();
    // Each image says in short what it came from, after its crop.
    const QString said = record.shortForm(
        {QStringLiteral("program"), QStringLiteral("signal"), QStringLiteral("mask amount below"),
         QStringLiteral("mask R-factor above")});
    QList<MapView> views = images.views();
    for (MapView& v : views)
        v.description += (v.description.isEmpty() ? QString() : QStringLiteral("\n")) + said;
    QString error;
    bool written = true;
    err.flush();
    {
        BatchProgress progress(QStringLiteral("writing the result images"));
        if (!o.tiffPrefix.isEmpty()) {
            QStringList files;
            written = TiffMapWriter::writeAll(views, o.tiffPrefix, files, error);
        }
        if (written && !o.pngPrefix.isEmpty()) {
            for (int i = 0; i < views.size() && written; ++i) {
                ColorTable colors = ResultImages::pictureColors(result, indices.at(i));
                if (o.pngRange) {
                    colors.zmin = o.pngFrom;
                    colors.zmax = o.pngTo;
                }
                written = PngMapWriter::write(views.at(i), colors,
                                              PngMapWriter::fileName(o.pngPrefix, views.at(i).name),
                                              error);
            }
        }
        if (written && !o.h5File.isEmpty()) {
            const ResultImages::Edge e{edge, preEnd, postStart};
            const QString program =
                QStringLiteral("zela-batch %1").arg(QCoreApplication::applicationVersion());
            MapSetInfo info = ResultImages::describe(input, e, program);
            info.provenance = record.entries();
            written = Hdf5MapWriter::write(views, info, o.h5File, error);
        }
    }
    if (!written) {
        err << "zela-batch: " << error.simplified() << Qt::endl;
        status = Rejected;
    }
    return written;
}
