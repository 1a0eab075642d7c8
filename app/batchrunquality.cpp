// zela-batch's mask and region: the options --mask-amount, --mask-rfactor, --roi and --roi-out.
#include "app/batchrun.h"
#include "calc/analysis.h"
#include "calc/outputfiles.h"
#include "calc/resultfile.h"
#include "data/a2ddata.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <algorithm>
#include <cmath>

namespace {

// "X0,Y0,X1,Y1" of cell numbers from 0.
bool readRegion(const QString& text, PixelRegion& region)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return false;
    int v[4] = {};
    for (int k = 0; k < 4; ++k) {
        bool ok = false;
        v[k] = parts.at(k).trimmed().toInt(&ok);
        // An empty part, as in "0,0,,4", fails here as well, because it is no number.
        if (!ok || v[k] < 0)
            return false;
    }
    // Assigned only once all four numbers are good, so a refused text leaves the region as it was.
    region = {v[0], v[1], v[2], v[3]};
    return true;
}

} // namespace

// Reads --roi before --roi-out, because the file is accepted only when a region is set. After
// false, o may be partly filled.
bool BatchRun::parseQuality(const QCommandLineParser& parser, Options& o, QString& error)
{
    // The parser holds every argument as Latin-1, one character per byte (see parse()).
    auto text = [&parser](const char* name) {
        return QFile::decodeName(parser.value(QString::fromLatin1(name)).toLatin1());
    };
    auto isSet = [&parser](const char* name) {
        return parser.isSet(QString::fromLatin1(name));
    };

    const struct
    {
        const char* name;
        double* field;
    } thresholds[] = {{"mask-amount", &o.maskAmount}, {"mask-rfactor", &o.maskRfactor}};
    // Either option alone switches the mask on, and the other threshold then keeps the value it
    // had in o.
    for (const auto& t : thresholds) {
        if (!isSet(t.name))
            continue;
        const QString typed = text(t.name).trimmed();
        bool ok = false;
        *t.field = typed.toDouble(&ok);
        if (!ok || !std::isfinite(*t.field)) {
            error = tr("--%1: '%2' is not a number").arg(QString::fromLatin1(t.name), typed);
            return false;
        }
        o.mask = true;
    }

    if (isSet("roi")) {
        const QString typed = text("roi");
        if (!readRegion(typed, o.region)) {
            error = tr("--roi: '%1' is not X0,Y0,X1,Y1 (column and row numbers "
                       "from 0)")
                        .arg(typed);
            return false;
        }
        o.roi = true;
    }
    if (isSet("roi-out")) {
        if (!o.roi) {
            error = tr("--roi-out needs --roi");
            return false;
        }
        const QByteArray bytes = parser.value(QStringLiteral("roi-out")).toLatin1();
        o.roiOut = QFile::decodeName(bytes);
        // Written by name, as RESULT is.
        if (o.roiOut.isEmpty() || QFile::encodeName(o.roiOut) != bytes) {
            error = tr("--roi-out: '%1' is no file name valid in the system's "
                       "encoding")
                        .arg(o.roiOut);
            return false;
        }
    }
    return true;
}

// Goes by the options and the file system alone, so it can refuse before the calculation. Without
// --roi-out there is nothing to check.
bool BatchRun::checkQualityFiles(const Options& o, QString& error)
{
    if (o.roiOut.isEmpty())
        return true;
    const QFileInfo info(o.roiOut);
    if (!info.absoluteDir().exists()) {
        error = tr("no such folder %1").arg(quoted(info.absolutePath()));
        return false;
    }
    const QStringList others = resultFiles(o) +
                               imageFiles(o) + QStringList{o.shiftsOut};
    for (const QString& path : others) {
        // Outputs that were not asked for are empty names here and must not be compared.
        if (!path.isEmpty() && samePath(path, o.roiOut)) {
            error = tr("--roi-out: %1 is another output").arg(quoted(path));
            return false;
        }
    }
    return mayWrite(o.roiOut, o.force, error);
}

// Picks the map whose size stands for all: the one of vPoint in a four-point run, otherwise the
// first not listed as unused. Points count from 1 and the index returned from 0, so with point 1
// unused the answer is 1. It returns -1 if no map fits, which callers must test before indexing.
int BatchRun::geometryMap() const
{
    const Options& o = options;
    for (int i = 0; i < int(maps.size()); ++i) {
        if (o.fourPoints ? i + 1 == o.vPoint : !o.unused.contains(i + 1))
            return i;
    }
    return -1;
}

// Settles the coordinates that checkRegion and writeRegion rely on, so it has to run before them.
// Without image coordinates or a crop, cells are simply numbered by the size of the geometry map.
void BatchRun::placeMaps()
{
    const int geometry = geometryMap();
    if (geometry < 0)
        return; // the calculation says what is missing
    // Taken by reference, since labelling is meant for the stored map itself.
    A2DData& map = *maps[std::size_t(geometry)];
    // A streamed stack's result takes its positions straight (calcStreamed).
    if (coordinates.isImage() && !streams())
        coordinates.label(map, options.threads);
    else if (coordinates.cellCrop().isEmpty())
        coordinates = ImageCoordinates(map.width, map.height, false);
}

// Tests the typed region against the coordinates set by placeMaps. True can also mean that there
// was no region or no map to test.
bool BatchRun::checkRegion()
{
    const Options& o = options;
    if (!o.roi || geometryMap() < 0)
        return true; // without a map the calculation says what is missing
    const PixelRegion& r = o.region;
    if (coordinates.covers(r))
        return true;
    // The message names the last column and row inclusively: a crop from column 10 with width 5
    // reads "10 to 14".
    const AlignCrop c = coordinates.shownCrop();
    usage(tr("--roi %1,%2,%3,%4: the map has columns %5 to %6 and rows %7 to %8")
              .arg(r.x0)
              .arg(r.y0)
              .arg(r.x1)
              .arg(r.y1)
              .arg(c.x)
              .arg(c.x + c.width - 1)
              .arg(c.y)
              .arg(c.y + c.height - 1));
    return false;
}

// Averages nothing itself: the region's spectrum comes from Analysis and the finished result, so
// this runs after the calculation. The line is printed whether or not a file is wanted, and only a
// failed save gives false.
bool BatchRun::writeRegion(const AnalysisInput& input)
{
    const Options& o = options;
    if (!o.roi)
        return true;
    // The region is typed in the numbers the user sees; cells() turns it into cells of the result.
    // The printed line keeps the typed numbers.
    const RegionSpectrum spectrum =
        Analysis(input).regionSpectrum(result, coordinates.cells(o.region));
    out << Analysis::regionLine(o.region, spectrum) << Qt::endl;
    if (o.roiOut.isEmpty())
        return true;
    OutputFiles files;
    files.add(o.roiOut, [&spectrum](QIODevice& device) {
        QTextStream text(&device);
        writeRegionCsv(text, spectrum);
    });
    return saveFiles(files);
}
