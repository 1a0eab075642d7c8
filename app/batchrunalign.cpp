// zela-batch's alignment of the maps before the calculation: the options --align,
// --align-ref, --align-mode, --shifts-out and --shifts.
#include "align/mapalignment.h"
#include "app/batchprogress.h"
#include "app/batchrun.h"
#include "calc/resultfile.h"
#include "data/a2ddata.h"
#include "data/inputfile.h"
#include "data/xrayenergy.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cmath>
#include <limits>

// Checks here need only the text of the options. A false return can leave some fields of o already
// set, so they mean nothing unless the result is true.
bool BatchRun::parseAlignment(const QCommandLineParser& parser, Options& o, QString& error)
{
    // The parser holds every argument as Latin-1, one character per byte (see parse()).
    auto raw = [&parser](const char* name) {
        return parser.value(QString::fromLatin1(name)).toLatin1();
    };
    auto isSet = [&parser](const char* name) {
        return parser.isSet(QString::fromLatin1(name));
    };

    // Stored first because the checks of --align-ref, --align-mode, --shifts and --shifts-out
    // below all read o.align.
    o.align = isSet("align");
    if (isSet("align-ref")) {
        if (!o.align) {
            error = tr("--align-ref needs --align");
            return false;
        }
        const QString typed = QFile::decodeName(raw("align-ref")).trimmed();
        double e = 0;
        bool keV = false;
        if (!XrayEnergy::fromText(typed, e, &keV)) {
            error = tr("--align-ref: '%1' is no X-ray energy").arg(typed);
            return false;
        }
        o.alignRef = keV ? XrayEnergy::shown(e) : typed;
        if (keV)
            o.notes << QStringLiteral("--align-ref: energy %1 read as keV").arg(typed);
    }
    if (isSet("align-mode")) {
        if (!o.align) {
            error = tr("--align-mode needs --align");
            return false;
        }
        o.alignMode = QString::fromLatin1(raw("align-mode")).trimmed();
        AlignMode mode;
        // The parsed mode is dropped here and only the text is kept. alignMaps() parses it again
        // and can ignore the return value because this check has passed.
        if (!MapAlignment::modeOf(o.alignMode, &mode)) {
            error = tr("--align-mode: '%1' is neither pairwise nor reference").arg(o.alignMode);
            return false;
        }
    }
    if (isSet("shifts")) {
        // This exclusion lets alignMaps() choose between registering and reading shifts by o.align
        // alone.
        if (o.align) {
            error = tr("--shifts and --align exclude each other: the shifts are "
                       "either given or found");
            return false;
        }
        o.shifts = InputFile::fromLocal8Bit(raw("shifts"));
        if (o.shifts.isEmpty()) {
            error = tr("--shifts: no file name");
            return false;
        }
    }
    if (isSet("shifts-out")) {
        if (!o.align) {
            error = tr("--shifts-out needs --align");
            return false;
        }
        const QByteArray bytes = raw("shifts-out");
        o.shiftsOut = QFile::decodeName(bytes);
        if (o.shiftsOut.isEmpty()) {
            error = tr("--shifts-out: no file name");
            return false;
        }
        // Written by name, as RESULT is.
        if (QFile::encodeName(o.shiftsOut) != bytes) {
            // Decoding may lose bytes that the system's encoding does not know. Encoding the name
            // again shows this, as the file would otherwise be written under a different name from
            // the one typed.
            error = tr("--shifts-out: '%1' is not valid in the system's encoding").arg(o.shiftsOut);
            return false;
        }
    }
    return true;
}

bool BatchRun::checkAlignmentFiles(const Options& o, QString& error)
{
    if (!o.shifts.isEmpty()) {
        const QFileInfo info(o.shifts);
        if (!info.exists()) {
            error = tr("no such file %1").arg(quoted(o.shifts));
            return false;
        }
        if (!info.isFile()) {
            error = tr("%1 is not a file").arg(quoted(o.shifts));
            return false;
        }
    }
    if (o.shiftsOut.isEmpty())
        return true;
    const QFileInfo info(o.shiftsOut);
    // For a bare file name this is the current folder.
    if (!info.absoluteDir().exists()) {
        error = tr("no such folder %1").arg(quoted(info.absolutePath()));
        return false;
    }
    // A clash with a result file or a point's file is an error even with --force, because
    // mayWrite(), which takes that option, is asked last.
    for (const QString& path : resultFiles(o)) {
        if (samePath(path, o.shiftsOut)) {
            error = tr("--shifts-out: %1 is a result file").arg(quoted(path));
            return false;
        }
    }
    for (const Point& p : o.points) {
        if (samePath(p.file, o.shiftsOut)) {
            error = tr("--shifts-out: %1 is an input").arg(quoted(p.file));
            return false;
        }
    }
    return mayWrite(o.shiftsOut, o.force, error);
}

// Works on three parallel lists with one entry per used point: rows (index into maps), used
// (energy) and list (the map and its name for messages). The shifts come from registration or from
// the file, then both ways share the cropping at the end. Maps are replaced only after
// applyShifts() has succeeded.
bool BatchRun::alignMaps()
{
    const Options& o = options;
    if (!o.align && o.shifts.isEmpty())
        return true;

    // The used points, in row order.
    std::vector<int> rows;
    std::vector<double> used;
    std::vector<MapAlignment::Map> list;
    // Given as points or as the images of a stack.
    const QString name =
        o.points.isEmpty() ? QStringLiteral("image %1") : QStringLiteral("--point %1");
    for (int i = 0; i < int(maps.size()); ++i) {
        // Point numbers start at 1, indices at 0. With four maps and point 2 unused, rows becomes
        // 0, 2, 3, so k = 1 stands for point 3.
        if (o.unused.contains(i + 1))
            continue;
        rows.push_back(i);
        used.push_back(energies.at(i).toDouble());
        // The list holds plain pointers; maps keeps ownership, so its entries must stay in place
        // until list is no longer needed.
        list.push_back({maps.at(std::size_t(i)).get(), name.arg(i + 1)});
    }
    auto rejected = [this](const QString& message) {
        report({message});
        status = Rejected;
        return false;
    };
    auto printShift = [&](std::size_t k, const AlignShift& s, double peak, bool reference) {
        out << MapAlignment::shiftLine(used[k], coordinates.shown(s), peak, reference) << '\n';
    };

    std::vector<AlignShift> shifts;
    if (o.align) {
        int reference = MapAlignment::highestEnergy(used);
        if (!o.alignRef.isEmpty()) {
            const std::vector<int> at = MapAlignment::near(used, o.alignRef.toDouble());
            // Exactly one used point must match. Two points at the same energy would leave the
            // reference ambiguous.
            if (at.size() != 1) {
                usage(at.empty() ? tr("--align-ref: no used point at %1 eV").arg(o.alignRef)
                                 : tr("--align-ref: more than one used point at "
                                      "%1 eV")
                                       .arg(o.alignRef));
                return false;
            }
            reference = at.front();
        }
        err.flush();
        MapAlignment::Registration how;
        // The default depends on the number of used maps, not of given ones; a typed mode then
        // overrides it.
        how.mode = MapAlignment::defaultMode(int(list.size()));
        if (!o.alignMode.isEmpty())
            MapAlignment::modeOf(o.alignMode, &how.mode);
        how.energies = used;
        AlignResult found;
        {
            BatchProgress progress(QStringLiteral("registering the maps"));
            found = MapAlignment::registerMaps(list, reference, true, o.threads, how);
        }
        // No shifts at all means there is nothing to print or save. A result that has shifts but
        // is not ok goes on, and is rejected only after they are written.
        if (found.shifts.empty())
            return rejected(found.message);
        std::vector<EnergyShift> written;
        for (std::size_t k = 0; k < found.shifts.size(); ++k) {
            out << MapAlignment::registeredLine(used[k], coordinates.shown(found.shifts[k]), found,
                                                k, int(k) == reference)
                << '\n';
            written.push_back({used[k], coordinates.shown(found.shifts[k]), found.peaks[k]});
        }
        out.flush();
        QStringList doubts;
        for (std::size_t k = 0; k < found.shifts.size(); ++k) {
            const QString d = MapAlignment::interpolatedDoubt(list[k].name, found, k);
            if (!d.isEmpty())
                doubts << d;
        }
        report(doubts);
        // Written also when the shifts leave no common area, so that they can be mended.
        QString message;
        if (!o.shiftsOut.isEmpty() && !ShiftsFile::write(o.shiftsOut, written, &message))
            return rejected(message);
        if (!found.ok)
            return rejected(found.message);
        // These stay in the maps' own coordinates, whereas the printed and written ones went
        // through shown().
        shifts = found.shifts;
    } else {
        std::vector<EnergyShift> given;
        QString message;
        if (!ShiftsFile::read(o.shifts, &given, &message)) {
            usage(tr("--shifts: %1").arg(message));
            return false;
        }
        std::vector<double> givenEnergies;
        for (const EnergyShift& g : given)
            givenEnergies.push_back(g.energy);
        // Marks the entries of the file that some used point took. Each used point needs exactly
        // one entry, but a surplus entry only gives a message, so a file made for the whole series
        // still serves when points are left unused.
        std::vector<bool> taken(given.size(), false);
        for (std::size_t k = 0; k < used.size(); ++k) {
            const std::vector<int> at = MapAlignment::near(givenEnergies, used[k]);
            const QString point =
                QStringLiteral("%1 (%2 eV)").arg(name.arg(rows[k] + 1), energies.at(rows[k]));
            if (at.size() != 1) {
                usage(at.empty()
                          ? tr("--shifts: %1 gives no shift for %2").arg(quoted(o.shifts), point)
                          : tr("--shifts: %1 gives more than one shift for %2")
                                .arg(quoted(o.shifts), point));
                return false;
            }
            taken[std::size_t(at.front())] = true;
            // The file holds shifts as the user reads them, and shown() also takes them back to
            // the maps' coordinates. It must therefore be its own inverse, as a change of sign is.
            shifts.push_back(coordinates.shown(given[std::size_t(at.front())].shift));
        }
        for (std::size_t g = 0; g < given.size(); ++g) {
            if (!taken[g]) {
                err << "zela-batch: "
                    << QStringLiteral("--shifts: the shift at %1 eV is for no used point")
                           .arg(given[g].energy, 0, 'g', 12)
                    << Qt::endl;
            }
        }
        // Shifts from a file were not registered in this run, so there is no peak value and NaN is
        // passed.
        for (std::size_t k = 0; k < shifts.size(); ++k)
            printShift(k, shifts[k], std::numeric_limits<double>::quiet_NaN(), false);
        out.flush();
    }

    // The result takes its coordinates from the V point's map or the first used one.
    int geometry = 0;
    // geometry counts used points, as applyShifts() gets only those. With rows 0, 2, 3 and V point
    // 3, it becomes 1. Without a match it stays 0, the first used point.
    for (std::size_t k = 0; k < rows.size(); ++k) {
        if (o.fourPoints && rows[k] + 1 == o.vPoint)
            geometry = int(k);
    }
    err.flush();
    MapAlignment::Aligned aligned;
    {
        BatchProgress progress(QStringLiteral("aligning the maps"));
        aligned = MapAlignment::applyShifts(list, shifts, o.threads, geometry);
    }
    if (!aligned.ok)
        return rejected(aligned.message);
    // The size before cropping, read while the old maps still exist; the loop below destroys those
    // list points to.
    const int width = list.front().data->width;
    const int height = list.front().data->height;
    // Must come before setCrop(), since a new object would lose the crop.
    if (!coordinates.isImage())
        coordinates = ImageCoordinates(width, height, false);
    coordinates.setCrop(aligned.crop);
    const AlignCrop shown = coordinates.shownCrop();
    report({MapAlignment::cropReport(shown, width, height)});
    for (std::size_t k = 0; k < rows.size(); ++k) {
        A2DData& map = aligned.maps[k];
        // The crop line applyShifts added, as the user reads positions.
        map.headerLines.last() = MapAlignment::cropLine(shown);
        // Frees the old map and puts the cropped one in its row. Maps of unused points keep their
        // full size, so sizes may differ within maps from here on.
        maps.at(std::size_t(rows[k])) = std::make_unique<A2DData>(std::move(map));
    }
    return true;
}
