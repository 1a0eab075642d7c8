// zela-batch's tiles of one large map: --tile I/N computes the rows of one tile into a tile file,
// --merge puts the tiles together and writes what one run over the whole map writes.
#include "app/batchrun.h"
#include "app/tilefile.h"
#include "calc/analysis.h"
#include "calc/resultfile.h"
#include "data/a2ddata.h"

#include <QCommandLineParser>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QTextStream>

namespace {

// The options that change neither the maps nor the files: left out of a job's key.
bool changesNothing(const QByteArray& name)
{
    // Names come without their dashes. "tile" and "merge" must be here: "--tile 1/4", "--tile 2/4"
    // and "--merge" have to give one key, or readTiles would refuse every tile.
    for (const char* n : {"threads", "force", "e", "j", "tile", "merge"}) {
        if (name == n)
            return true;
    }
    return false;
}

// The tiles of the rows that are a map's: the tile count given may be no larger.
bool readTile(const QString& text, int& index, int& count)
{
    const QStringList parts = text.split(QLatin1Char('/'));
    bool iOk = false;
    bool nOk = false;
    // "2/4" is tile 2 of 4; "0/4", "5/4" and "1/2/3" are refused. The outputs may already be
    // overwritten when the answer is false, so they are not to be used then.
    if (parts.size() != 2)
        return false;
    index = parts.at(0).trimmed().toInt(&iOk);
    count = parts.at(1).trimmed().toInt(&nOk);
    return iOk && nOk && count >= 1 && index >= 1 && index <= count;
}

// Keeps rows [first, end) of a map of width columns.
template <typename Vector> void keepRows(Vector& v, int width, int first, int end)
{
    if (v.empty())
        return;
    // Widened before multiplying, so a large map does not overflow int, and clamped to the size of
    // a vector shorter than the map. With 100 columns, rows 10 to 20 keep the elements 1000 to
    // 1999.
    const std::size_t from = std::min(v.size(), std::size_t(first) * std::size_t(width));
    const std::size_t to = std::min(v.size(), std::size_t(end) * std::size_t(width));
    // Swapped with a copy of the exact size, since erasing would keep the old capacity and with it
    // the memory of the whole map.
    Vector(v.begin() + std::ptrdiff_t(from), v.begin() + std::ptrdiff_t(to)).swap(v);
}

} // namespace

// Identifies the options a tile was computed with. The arguments are hashed in their order, so the
// same options typed in another order give another key.
QByteArray BatchRun::jobKey(const QByteArrayList& args)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QByteArray& arg : outputArguments(args)) {
        hash.addData(arg);
        // Ends each argument, so that "ab", "c" and "a", "bc" do not give the same hash.
        hash.addData(QByteArray(1, '\0'));
    }
    return hash.result().toHex();
}

QByteArrayList BatchRun::outputArguments(const QByteArrayList& args)
{
    QByteArrayList kept;
    // Starts behind the program name: the path it was called by plays no part.
    for (int i = 1; i < args.size(); ++i) {
        QByteArray name = args.at(i);
        const bool option = name.startsWith('-');
        while (name.startsWith('-'))
            name.remove(0, 1);
        const int equals = name.indexOf('=');
        const bool inlineValue = equals >= 0;
        if (inlineValue)
            name.truncate(equals);
        // Only arguments with a dash are tested, so a file called "force" is kept.
        if (option && changesNothing(name)) {
            // A value of its own follows the valued ones.
            if (!inlineValue && (name == "threads" || name == "tile"))
                ++i;
            continue;
        }
        kept.append(args.at(i));
    }
    return kept;
}

void BatchRun::addTileOptions(QCommandLineParser& parser)
{
    parser.addOption(QCommandLineOption(QStringLiteral("tile"), QString(), QStringLiteral("I/N")));
    parser.addOption(QCommandLineOption(QStringLiteral("merge")));
}

// Looks at o.roi and o.shiftsOut, which must have been read before. A tileCount of 0 means no
// tile.
bool BatchRun::parseTiles(const QCommandLineParser& parser, Options& o, QString& error)
{
    o.merge = parser.isSet(QStringLiteral("merge"));
    if (parser.isSet(QStringLiteral("tile"))) {
        const QString typed = parser.value(QStringLiteral("tile"));
        if (!readTile(typed, o.tileIndex, o.tileCount)) {
            error = tr("--tile: '%1' is not I/N (tile I of N, 1 <= I <= N)").arg(typed);
            return false;
        }
        if (o.merge) {
            error = tr("--tile and --merge exclude each other: tiles are computed, "
                       "then merged");
            return false;
        }
    }
    const bool tiled = o.tileCount > 0 || o.merge;
    if (tiled && o.roi) {
        error = tr("--roi needs the whole map: not with --tile or --merge");
        return false;
    }
    if (o.tileCount > 0 && !o.shiftsOut.isEmpty()) {
        error = tr("--shifts-out with --tile: every tile would write it; find the "
                   "shifts once without --tile");
        return false;
    }
    return true;
}

QStringList BatchRun::mainOutputs(const Options& o)
{
    // A tile run writes its tile file in place of the results and images; a merge falls through to
    // the list of a run over the whole map.
    if (o.tileCount > 0)
        return {TileFile::path(o.out, o.tileIndex, o.tileCount)};
    // Components and clusters alone write images only.
    if (o.out.isEmpty())
        return imageFiles(o);
    return QStringList{o.out} + ResultFile::histogramPaths(o.out) + imageFiles(o);
}

QStringList BatchRun::outputFiles(const Options& o)
{
    QStringList files = mainOutputs(o);
    for (const QString& side : {o.shiftsOut, o.roiOut}) {
        if (!side.isEmpty())
            files.append(side);
    }
    return files;
}

// Cuts the loaded maps down to the rows of the tile and notes its first row and the full height
// for writeTile. It must run once, after loading, because the heights shrink with it.
bool BatchRun::takeTileRows()
{
    const Options& o = options;
    if (o.tileCount == 0)
        return true;
    // The map the result takes its size from, as the calculation chooses it.
    const A2DData* geometry = nullptr;
    // Stops at the first match: the V point's map for the four-point method, otherwise the first
    // point not marked unused. Index i is point i + 1.
    for (int i = 0; i < int(maps.size()) && geometry == nullptr; ++i) {
        if (o.fourPoints ? i + 1 == o.vPoint : !o.unused.contains(i + 1))
            geometry = maps[std::size_t(i)].get();
    }
    if (geometry == nullptr)
        return true; // the calculation says what is missing
    const int width = geometry->width;
    tileFullHeight = geometry->height;
    // With more tiles than rows some tiles would have no row to compute.
    if (o.tileCount > tileFullHeight) {
        usage(tr("--tile %1/%2: the map has only %3 rows")
                  .arg(o.tileIndex)
                  .arg(o.tileCount)
                  .arg(tileFullHeight));
        return false;
    }
    int end = 0;
    TileFile::rows(o.tileIndex, o.tileCount, tileFullHeight, tileFirstRow, end);
    // Maps of another size take no part (the calculation refuses them where they would).
    for (const std::unique_ptr<A2DData>& map : maps) {
        // Compared with the values noted above and not with geometry, whose own height shrinks in
        // this loop; the maps after it would then seem to be of another size and stay uncut.
        if (map->width != width || map->height != tileFullHeight)
            continue;
        keepRows(map->mu, width, tileFirstRow, end);
        keepRows(map->x, width, tileFirstRow, end);
        keepRows(map->y, width, tileFirstRow, end);
        map->height = end - tileFirstRow;
    }
    return true;
}

// Hands the result over to the tile, so the run's own result is not to be read afterwards.
bool BatchRun::writeTile()
{
    TileFile tile;
    tile.job = options.job;
    tile.index = options.tileIndex;
    tile.count = options.tileCount;
    tile.firstRow = tileFirstRow;
    tile.fullHeight = tileFullHeight;
    tile.energies = energies;
    tile.signal = stackSignal;
    // The pixel counts come last and are the tile's own: the merge counts the whole map.
    tile.messages = mapMessages;
    // Counted before the result is moved away. The messages are cut only if they end with exactly
    // these counts: of seven messages with two counts at the end, five remain. mergedMap adds the
    // counts of the whole map in their place.
    const QStringList counts = Analysis::pixelCountMessages(result, options.mask);
    if (tile.messages.size() >= counts.size() &&
        tile.messages.mid(tile.messages.size() - counts.size()) == counts)
        tile.messages.resize(tile.messages.size() - counts.size());
    tile.result = std::move(result);
    tile.valence = valenceHistogram;
    tile.thickness = thicknessHistogram;
    QString error;
    if (!tile.save(TileFile::path(options.out, tile.index, tile.count), error)) {
        err << "zela-batch: " << error << Qt::endl;
        status = Rejected;
        return false;
    }
    return true;
}

// Joins all tiles of the output into one and takes the points from it. Each failure is reported
// through usage and ends the reading.
bool BatchRun::readTiles()
{
    const Options& o = options;
    int count = 0;
    TileFile::found(o.out, count);
    // 0 means that no tile was found, a negative count that tiles of different divisions lie side
    // by side, which cannot be put together.
    if (count <= 0) {
        usage(count == 0 ? tr("--merge: no tiles %1 to merge")
                               .arg(quoted(o.out + QStringLiteral(".tile-I-of-N")))
                         : tr("--merge: tiles of %1 of different counts lie there; "
                              "remove the old ones")
                               .arg(quoted(o.out)));
        return false;
    }
    tiles = std::make_unique<TileFile>();
    for (int i = 1; i <= count; ++i) {
        const QString file = TileFile::path(o.out, i, count);
        QString error;
        if (!QFileInfo::exists(file)) {
            usage(tr("--merge: tile %1 of %2 is missing: %3").arg(i).arg(count).arg(quoted(file)));
            return false;
        }
        TileFile next;
        // The first tile is loaded into the joined one, the others into a tile of their own and
        // appended in rising order. append runs only after a successful load.
        TileFile& tile = i == 1 ? *tiles : next;
        if (!tile.load(file, error) || (i > 1 && !tiles->append(next, error))) {
            usage(tr("--merge: %1").arg(error));
            return false;
        }
        // The key leaves out --tile and --merge, so it agrees when the remaining options are the
        // same. A foreign tile has already been appended by now, but returning false keeps the
        // joined map from being used.
        if (tile.job != o.job) {
            usage(tr("--merge: %1 was computed with other options").arg(quoted(file)));
            return false;
        }
    }
    // The joined rows must begin at 0 and reach the full height: tiles of 300 and 200 rows cover a
    // map of 500.
    if (tiles->firstRow != 0 || tiles->result.height != tiles->fullHeight) {
        usage(tr("--merge: the tiles of %1 do not cover the map").arg(quoted(o.out)));
        return false;
    }
    // The points as the tiles had them; their maps are not needed any more.
    energies = tiles->energies;
    stackSignal = tiles->signal;
    // Empty maps, one per energy, so that the number of maps still matches the number of points.
    for (int i = 0; i < energies.size(); ++i)
        maps.push_back(std::make_unique<A2DData>());
    return true;
}

// Needs a successful readTiles before it and works once, since it moves the result out and then
// frees the tiles. The histograms and messages must be taken before that.
MapOutcome BatchRun::mergedMap()
{
    MapOutcome out;
    out.status = MapOutcome::Computed;
    result = std::move(tiles->result);
    out.nonEquivalent = result.valid;
    valenceHistogram = tiles->valence;
    thicknessHistogram = tiles->thickness;
    // Counted on the joined result, which must be in place by now, so the numbers are those of the
    // whole map and not of a tile.
    out.messages = tiles->messages + Analysis::pixelCountMessages(result, options.mask);
    tiles.reset();
    return out;
}
