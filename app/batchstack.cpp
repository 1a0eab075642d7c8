// zela-batch's image stacks and result images: the frames of --stack as the points, and the
// recorded maps as TIFF, PNG and HDF5 files.
#include "app/batchprogress.h"
#include "app/batchrun.h"
#include "calc/analysis.h"
#include "data/a2ddata.h"
#include "data/inputfile.h"
#include "data/xrayenergy.h"
#include "imaging/resultimages.h"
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
    const StackMaps::Choice choose =
        s.pick.isEmpty() ? StackMaps::all()
                         : [&](const QList<double>& energies, QList<int>& chosen, QString& error) {
                               pickRefused = !pickNearest(energies, chosen, error);
                               return !pickRefused;
                           };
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
    err << QStringLiteral("zela-batch: --stack: %1 images of %2 x %3 pixels, %4 eV, read as %5")
               .arg(shape.count())
               .arg(shape.width)
               .arg(shape.height)
               .arg(energyList(shape.energies), StackReader::signalName(frames.stack.signal))
        << Qt::endl;
    if (!s.pick.isEmpty()) {
        QList<double> picked;
        QStringList numbers;
        for (int k : std::as_const(frames.indices)) {
            picked.append(shape.energies.at(k));
            numbers.append(QString::number(k + 1));
        }
        err << QStringLiteral("zela-batch: --pick: images %1 (%2 eV)")
                   .arg(numbers.join(QStringLiteral(", ")), energyList(picked))
            << Qt::endl;
    }
    if (!checkPointNumbers(options, int(frames.maps.size()), error)) {
        usage(error);
        return false;
    }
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
    const QList<MapView>& views = images.views();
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
            const Analysis analysis(input);
            for (int i = 0; i < views.size() && written; ++i) {
                const ColorTable colors =
                    ResultImages::shownColors(result, indices.at(i), analysis);
                written = PngMapWriter::write(views.at(i), colors,
                                              PngMapWriter::fileName(o.pngPrefix, views.at(i).name),
                                              error);
            }
        }
        if (written && !o.h5File.isEmpty()) {
            const ResultImages::Edge e{edge, preEnd, postStart};
            const QString program =
                QStringLiteral("zela-batch %1").arg(QCoreApplication::applicationVersion());
            written = Hdf5MapWriter::write(views, ResultImages::describe(input, e, program),
                                           o.h5File, error);
        }
    }
    if (!written) {
        err << "zela-batch: " << error.simplified() << Qt::endl;
        status = Rejected;
    }
    return written;
}
