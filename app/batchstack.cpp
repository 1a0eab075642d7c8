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
#include "imaging/stackmaps.h"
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

} // namespace

bool BatchRun::readStack()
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
    // Held by the makers until the set is written.
    const QList<int> indices = ResultImages::exported(result, imageMaps(o));
    const auto images = std::make_shared<ResultImages>(result, indices);
    if (fromSessionFile() && provenance().hasSessionFile())
        images->addDescription(provenance().lines().join(QLatin1Char('\n')));
    const QList<MapView>& views = images->views();
    if (!o.tiffPrefix.isEmpty()) {
        for (int i = 0; i < views.size(); ++i) {
            files.addMade(TiffMapWriter::fileName(o.tiffPrefix, views.at(i).name),
                          [images, i](const QString& path, QString& error) {
                              return TiffMapWriter::write(images->views().at(i), path, error);
                          });
        }
    }
    if (!o.pngPrefix.isEmpty()) {
        const Analysis analysis(input);
        for (int i = 0; i < views.size(); ++i) {
            const ColorTable colors =
                ResultImages::shownColors(result, indices.at(i), analysis);
            files.addMade(PngMapWriter::fileName(o.pngPrefix, views.at(i).name),
                          [images, i, colors](const QString& path, QString& error) {
                              return PngMapWriter::write(images->views().at(i), colors, path,
                                                         error);
                          });
        }
    }
    if (!o.h5File.isEmpty()) {
        const ResultImages::Edge e{edge, preEnd, postStart};
        const QString program =
            QStringLiteral("zela-batch %1").arg(QCoreApplication::applicationVersion());
        MapSetInfo info = ResultImages::describe(input, e, program);
        info.provenance = provenance().attributes();
        const QList<MapView> decomposed = decompositionViews();
        files.addMade(o.h5File, [images, decomposed, info](const QString& path, QString& error) {
            return Hdf5MapWriter::write(images->views() + decomposed, info, path, error);
        });
    }
}
