/*
 * Turns the arguments of zela-batch into an Options value, checks them against the files on disk,
 * then loads, calculates and writes the analysis. Control starts in run: parse fills Options,
 * checkFiles looks for missing inputs and unwanted overwriting, and execute takes the loaded data
 * through its steps. Those steps share the batch's members: the spectra, the maps with their
 * energies, the result with its histograms, and the exit status. Parsing and checking report a
 * refusal through an error text, while the steps of a running batch report it through status, so a
 * step that returns false has to have set that first.
 */
#include "app/batchrun.h"

#include "app/batchprogress.h"
#include "app/startup.h"
#include "app/tilefile.h"
#include "calc/analysis.h"
#include "calc/outputfiles.h"
#include "calc/resultfile.h"
#include "calc/workpool.h"
#include "data/a2ddata.h"
#include "data/amute.h"
#include "data/inputfile.h"
#include "data/xrayenergy.h"
#include "imaging/resultimages.h"
#include "session/analysissession.h"
#include "session/provenance.h"
#include "stack/pngmapwriter.h"
#include "stack/stackreader.h"
#include "stack/tiffmapwriter.h"

#include <QByteArrayList>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTextStream>
#include <QTranslator>

#include <sys/stat.h>

#include <cmath>

namespace {

// QT_TRANSLATE_NOOP marks the literal for the translation tools and leaves it untranslated; parse
// looks it up later with tr, once run has installed the translator. The context named here must
// stay the one tr uses, and a changed English text finds no translation until the catalogue has it
// too.
const char* const HelpText = QT_TRANSLATE_NOOP(
    "BatchRun",
    "Usage: zela-batch [options] --out RESULT\n"
    "Runs the analysis of the zela window without a window: the options take the place of\n"
    "the window's fields and boxes, the map and the target are calculated and RESULT is\n"
    "written with its two histogram files next to it, exactly as the window writes them.\n"
    "\n"
    "  --ref VALENCE=FILE     a reference spectrum and its valence; up to 4, in row order;\n"
    "                         the given rows are used, the others unused\n"
    "  --target FILE          the target spectrum\n"
    "  --point ENERGY=MAP     an energy point and its map file (text map or 2dData); up to 8,\n"
    "                         in row order; the given points are used; ENERGY in eV (keV\n"
    "                         below 100); an empty ENERGY (=MAP) takes the energy from the\n"
    "                         map file's ENERGY header\n"
    "  --stack FILE           an image stack in place of --point: a multi-page TIFF, an\n"
    "                         HDF5 file, or one TIFF per energy (--stack for each, in order);\n"
    "                         every image is a point, all of them used unless --pick\n"
    "  --energies FILE        the stack's energy list (default: FILE with .txt for its\n"
    "                         suffix, else the energies in the TIFF names, e.g. 7112.5eV)\n"
    "  --flat FILE, --dark FILE\n"
    "                         TIFF flat (I0) and dark images of the stack; repeatable; one\n"
    "                         image, or one per energy\n"
    "  --flat-average, --dark-average\n"
    "                         the flat or dark images are exposures: average them into one\n"
    "                         (an HDF5 dataset whose \"axes\" attribute starts with\n"
    "                         \"exposure\" says so itself)\n"
    "  --signal intensity|transmission|absorbance\n"
    "                         what the stack's pixels are (default: intensity with a flat,\n"
    "                         else absorbance)\n"
    "  --dataset PATH, --energy-dataset PATH, --flat-dataset PATH, --dark-dataset PATH\n"
    "                         HDF5 datasets of the stack, its energies, flat and dark\n"
    "  --pick E[,E...]        only the stack images nearest these energies, as the points in\n"
    "                         this order (each within half the stack's energy step)\n"
    "  --drop-energy E[,E...] leave out the stack images nearest these energies (a frame\n"
    "                         without a measurement must be left out, or --unused)\n"
    "  --v-point N            the V point (1 ... 8; with --stack the N-th point) of\n"
    "                         --method points, which needs one\n"
    "  --lcf-points N[,N...]  the points of the LCF fit range (needs --target)\n"
    "  --unused N[,N...]      points that are loaded but not used\n"
    "  --edge E0              the edge energy (default: the edge found in the last reference)\n"
    "  --pre-end DE           pre-edge end, from the edge (default -50)\n"
    "  --post-start DE        post-edge start, from the edge (default 100)\n"
    "  --method neq|points|lcf-map\n"
    "                         non-equivalent method (default), four points method, or\n"
    "                         linear combination fitting of each pixel's normalised spectrum\n"
    "                         (up to 8 references)\n"
    "  --fit-range E1:E2      the energies lcf-map fits and --pca, --clusters take (eV; default\n"
    "                         all used points)\n"
    "  --lcf-constant         lcf-map: fit a constant besides the references\n"
    "  --constraint none|nonneg|sum1|nonneg-sum1\n"
    "                         lcf-map: bounds of the fractions (default none)\n"
    "  --shift DE             evaluate the references DE eV higher (a known energy offset)\n"
    "  --fit-shift            lcf-map: fit that offset on the mean normalised spectrum of\n"
    "                         all pixels (or of --roi), print it and apply it\n"
    "  --whiteline-range E1:E2\n"
    "                         where the White-line map looks for the highest point\n"
    "  --normalised-out FILE  the pixels' normalised spectra as HDF5 /normalised\n"
    "                         (energies x rows x columns, float32) with /energies\n"
    "  --background linear|victoreen\n"
    "                         background of the non-equivalent method (default linear)\n"
    "  --ref-post             subtract the post-edge line from the references\n"
    "  --target-post          subtract the post-edge line from the target\n"
    "  --record NAME[,NAME...]\n"
    "                         result maps to write: alpha1 ... alpha4, dMut1 ... dMut4, Mut0,\n"
    "                         C1, C2, Valence, Total-dMut, and how far each pixel's fit can be\n"
    "                         trusted: Residual, R-factor, Valence-sigma, E50; with any\n"
    "                         method Edge-jump, Edge-position, White-line, White-line-sigma;\n"
    "                         lcf-map: alpha5 ... alpha8, LCF-constant (default\n"
    "                         Valence,Total-dMut)\n"
    "  --mask-amount T        leave out (NaN in every map, counted in no histogram) the\n"
    "                         pixels whose amount (Total-dMut, or t/ts) is below T\n"
    "  --mask-rfactor T       the same for the pixels whose R-factor is above T\n"
    "  --roi X0,Y0,X1,Y1      the cells from column X0, row Y0 to column X1, row Y1 of the\n"
    "                         map (from 0; for a stack, columns from the left and rows from\n"
    "                         the top of its images, also after --align): prints their number\n"
    "                         and the mean and standard deviation of their valence and\n"
    "                         amount (masked cells left out)\n"
    "  --roi-out FILE         write the region's mean absorbance at each used point and the\n"
    "                         method's fit of it as CSV (energy,mean absorbance,fitted)\n"
    "  --pca N                principal components of the used points' spectra (their\n"
    "                         absorbance) over --fit-range: prints each one's share of the\n"
    "                         variance; the score maps PC1 ... PCN go to --tiff, --png, --h5\n"
    "  --pca-spectra FILE     write the mean spectrum and the N components as CSV\n"
    "  --clusters K           k-means clusters of the pixels on the first N components (by\n"
    "                         default as many as hold 99 % of the variance), numbered by the\n"
    "                         edge of their mean spectra; prints their sizes; map Cluster\n"
    "  --seed S               seed of the clusters' k-means++ start (default 1)\n"
    "  --cluster-spectra FILE write the energies and each cluster's mean absorbance as CSV;\n"
    "                         --ref VALENCE=FILE#N takes cluster N of such a file\n"
    "  --hist-valence FROM:TO:BINS, --hist-thickness FROM:TO:BINS\n"
    "                         histogram bins, FROM and TO the centres of the first and last\n"
    "                         (default: the automatic ranges, 51 bins)\n"
    "  --threads N            threads for the calculations (default 0: one per core); the\n"
    "                         results do not depend on it\n"
    "  --memory SIZE          memory for the rows of a stack read at a time, e.g. 512M, 2G\n"
    "                         (default: half the available memory); the results do not\n"
    "                         depend on it\n"
    "  --align                register the maps of the used points to one another and\n"
    "                         calculate on the aligned maps, cropped to the area all\n"
    "                         cover; prints each point's shift in pixels\n"
    "  --align-ref ENERGY     the reference point of --align (default: the highest used\n"
    "                         energy)\n"
    "  --align-mode MODE      how --align registers: pairwise (each map against its\n"
    "                         neighbours in energy, solved together; the default for three\n"
    "                         or more maps) or reference (each map against the reference)\n"
    "  --shifts-out FILE      write the shifts --align found as CSV (energy,dx,dy,peak)\n"
    "  --shifts FILE          align by the shifts of such a file instead: each used point\n"
    "                         takes the shift given within 0.05 eV of its energy\n"
    "  --allow-extrapolation  calculate also where a reference has no measured points (its\n"
    "                         values extrapolated, said); refused otherwise\n"
    "  --force                replace an existing RESULT and its histogram files (regular\n"
    "                         files only; all three are put in place together)\n"
    "  --out RESULT           the result map file to write (may be left out when --tiff,\n"
    "                         --png or --h5 is given, and by --pca and --clusters without\n"
    "                         --ref, which then calculate nothing else)\n"
    "  --session FILE.zela    run the analysis saved in FILE (by the window or by\n"
    "                         --save-session); the options given besides replace its values\n"
    "  --save-session FILE    write the analysis these options describe as FILE (.zela); without\n"
    "                         --out nothing else is done\n"
    "  --tiff PREFIX          also each recorded map as PREFIX_<map>.tif (32-bit float)\n"
    "  --png PREFIX           also each recorded map as PREFIX_<map>.png (colour table 0,\n"
    "                         from the 0.5th to the 99.5th percentile of its finite values)\n"
    "  --png-range LO:HI      the pictures' range instead\n"
    "  --h5 FILE              also every recorded map in one HDF5 file, /maps/<map>\n"
    "  --tile I/N             compute only the rows of tile I of N (1 <= I <= N) into\n"
    "                         RESULT.tile-I-of-N; nothing else is written\n"
    "  --merge                put the tiles RESULT.tile-I-of-N together and write what one\n"
    "                         run over the whole map writes (the same options as the tiles)\n"
    "  --jobs MANIFEST.tsv    run one job per line: an output prefix, a tab, then options as\n"
    "                         here, or a session file (.zela); --task N runs line N only,\n"
    "                         --parallel N runs N at a time, --redo runs jobs already done;\n"
    "                         each job writes PREFIX.dat and a log PREFIX.log.json\n"
    "  -e, -j                 English or Japanese (default) messages\n"
    "  -h, --help             this text\n"
    "  --version              the program's version\n"
    "\n"
    "Standard output: the shifts of --align or --shifts, the target result, the LCF\n"
    "result and the --roi line. Standard error: the lines the window writes into its\n"
    "message box. Exit status: 0 the map was computed and written, 1 a calculation was\n"
    "rejected or the files could not be written (the old ones are kept), 2 usage error.\n");

bool readNumber(const QString& text, double& v)
{
    bool ok = false;
    v = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(v);
}

// Point numbers count from 1. With max 8, "0", "9" and "2.0" are all refused, the last because
// toInt takes whole numbers only. n holds the converted value even when the range test fails.
bool readPointNumber(const QString& text, int& n, int max)
{
    bool ok = false;
    n = text.trimmed().toInt(&ok);
    return ok && n >= 1 && n <= max;
}

// The numbers points may have: 1 … max.
QString pointRange(int max)
{
    // For a stack the limit passed in is only a ceiling, not the number of its images, so the
    // message then names just the lower end.
    return max == BatchRun::MaxPoints ? BatchRun::tr("1 to %1").arg(max) : BatchRun::tr("from 1");
}

// "N[,N...]" of point numbers 1 … max.
bool readPointList(const QString& option, const QString& text, int max, QList<int>& list,
                   QString& error)
{
    // Empty parts are kept by the split, so "3," or an empty text yields an item that is no number
    // and is refused instead of being skipped.
    for (const QString& item : text.split(QLatin1Char(','))) {
        int n = 0;
        if (!readPointNumber(item, n, max)) {
            error = BatchRun::tr("--%1: '%2' is not a point number (%3)")
                        .arg(option, item, pointRange(max));
            return false;
        }
        // The list grows over repeated options, in the order first given: --unused 2,5 followed by
        // --unused 5,7 gives 2, 5, 7.
        if (!list.contains(n))
            list.append(n);
    }
    return true;
}

// Checks FROM:TO:BINS completely before it touches h, so a refused text leaves h as it was.
// "2:3:51" describes 51 bins with centres from 2 to 3, which makes them 0.02 apart.
bool readHistogram(const QString& option, const QString& text, BatchRun::Histogram& h,
                   QString& error)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    double from = 0;
    double to = 0;
    bool binsOk = false;
    // value(2) returns an empty text when there are fewer than three parts, so this line needs no
    // size check of its own. The condition below tests the size before it uses at(0) and at(1),
    // which would assert on a short list.
    const int bins = parts.value(2).trimmed().toInt(&binsOk);
    if (parts.size() != 3 || !readNumber(parts.at(0), from) || !readNumber(parts.at(1), to) ||
        !binsOk) {
        error = BatchRun::tr("--%1: '%2' is not FROM:TO:BINS").arg(option, text);
        return false;
    }
    if (!(from < to)) {
        error = BatchRun::tr("--%1: FROM must be below TO").arg(option);
        return false;
    }
    // Two is the least that fits the meaning of the range: a single bin cannot have its centre at
    // both FROM and TO.
    if (bins < 2 || bins > HistogramCounts::MaxBins) {
        error =
            BatchRun::tr("--%1: BINS must be 2 to %2").arg(option).arg(HistogramCounts::MaxBins);
        return false;
    }
    // The limits are stored as the user's trimmed text, not as the numbers converted above; those
    // served only for the checks.
    h.set = true;
    h.from = parts.at(0).trimmed();
    h.to = parts.at(1).trimmed();
    h.bins = parts.at(2).trimmed();
    return true;
}

// The arguments reach the parser as Latin-1, one character per byte, so that nothing of a file
// name is lost; a value is turned back into its bytes and decoded only then.
QString decoded(const QString& raw)
{
    // toLatin1 undoes the fromLatin1 of parse byte for byte. With UTF-8 file names an "é" arrives
    // as two characters, for the bytes C3 and A9, and becomes one character again here.
    return QFile::decodeName(raw.toLatin1());
}

// The parser's message: its own (translated) text around the raw argument it names.
QString decodedError(const QString& text)
{
    // Builds one byte string out of two kinds of characters: those below 0x100 are taken as raw
    // argument bytes, the others as translated text and written as UTF-8. Decoding the whole
    // afterwards joins the bytes of a file name back into its characters.
    QByteArray bytes;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() < 0x100) {
            bytes.append(char(c.unicode()));
        } else {
            // A character outside the 16-bit range is stored as two surrogates, and half of a pair
            // has no UTF-8 form. Both are therefore converted together, and the index then skips
            // the second.
            const qsizetype n = c.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            bytes.append(text.mid(i, n).toUtf8());
            i += n - 1;
        }
    }
    return QFile::decodeName(bytes);
}

// A file named on the command line: by its bytes, also when they are not valid in the
// system's encoding.
QString inputPath(const QString& raw)
{
    // Used for files that are read, where decoded serves for plain values. A path from here goes
    // into a message through quoted, which asks InputFile for a form fit to show.
    return InputFile::fromLocal8Bit(raw.toLatin1());
}

// "VALENCE=FILE" or "ENERGY=MAP" of the raw argument: the text before the first "=" and the
// file after it. No byte of a multi-byte character is "=", so the split is the same on bytes.
bool splitPair(const QString& option, const QString& raw, QString& number, QString& file,
               QString& error)
{
    // The first "=" splits, so a file name may contain further ones: "7112=a=b.dat" gives the
    // number "7112" and the file "a=b.dat".
    const int at = raw.indexOf(QLatin1Char('='));
    // Nothing after the "=" is an error, but nothing before it is allowed here, since --point uses
    // that form to take the energy from the map's header. For --ref the empty valence is refused
    // afterwards by readNumber.
    if (at < 0 || at == raw.size() - 1) {
        error = BatchRun::tr("--%1: '%2' has no =FILE").arg(option, decoded(raw));
        return false;
    }
    number = decoded(raw.left(at)).trimmed();
    file = inputPath(raw.mid(at + 1));
    return true;
}

// An energy typed on the command line, read as the readers read one from a file: keV below
// 100 converted, and nothing outside the energies of X-ray absorption. The text becomes the
// energy in eV, as the field shows it; keV tells whether it was converted.
bool readEnergy(QString& text, bool& keV)
{
    // The text is replaced only when it was converted: "7.112" becomes 7112 eV as XrayEnergy
    // writes it, while "7112.50" stays as typed. Callers that want to quote the user's own text
    // must copy it before the call.
    double e = 0;
    if (!XrayEnergy::fromText(text, e, &keV))
        return false;
    if (keV)
        text = XrayEnergy::shown(e);
    return true;
}

} // namespace

// Works in three stages: the session is expanded into options, each option is read into its field,
// and then the options are checked against one another. It stops at the first problem with its
// text in error, and o may then be partly filled. The parser sees the expanded arguments, while
// the language, the recorded command line and the job key come from args as given.
bool BatchRun::parse(const QByteArrayList& args, Options& o, QString& error)
{
    // Clears what an earlier use left in o. This has to come before expandSession, which is handed
    // the same o.
    o = Options();
    QByteArrayList expanded = args;
    if (!expandSession(expanded, o, error))
        return false;
    QStringList latin1;
    for (const QByteArray& arg : std::as_const(expanded))
        latin1.append(QString::fromLatin1(arg));
    // As recorded in the outputs: without what changes none of them (threads, tiles).
    for (const QByteArray& arg : outputArguments(args))
        o.commandLine.append(QFile::decodeName(arg));
    QCommandLineParser parser;
    // "-e" is the whole switch, as in the window; "-edge" is no bundle of letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // QCommandLineParser refuses to add a name it already has, so an option belongs either here or
    // in one of the add...Options helpers below, not in both. An option that is registered nowhere
    // makes parse fail as unknown.
    const QStringList valued = {
        QStringLiteral("ref"),          QStringLiteral("target"),
        QStringLiteral("point"),        QStringLiteral("v-point"),
        QStringLiteral("lcf-points"),   QStringLiteral("unused"),
        QStringLiteral("edge"),         QStringLiteral("pre-end"),
        QStringLiteral("post-start"),   QStringLiteral("method"),
        QStringLiteral("background"),   QStringLiteral("record"),
        QStringLiteral("hist-valence"), QStringLiteral("hist-thickness"),
        QStringLiteral("out"),          QStringLiteral("threads"),
        QStringLiteral("align-ref"),    QStringLiteral("shifts"),
        QStringLiteral("shifts-out"),   QStringLiteral("mask-amount"),
        QStringLiteral("mask-rfactor"), QStringLiteral("roi"),
        QStringLiteral("roi-out"),      QStringLiteral("align-mode"),
        QStringLiteral("save-session"), QStringLiteral("memory"),
    };
    for (const QString& name : valued)
        parser.addOption(QCommandLineOption(name, QString(), QStringLiteral("value")));
    // "e" and "j" are registered so that the parser accepts them; their effect comes from english,
    // which looks at the arguments itself because the order of the two matters.
    for (const char* flag : {"ref-post", "target-post", "force", "e", "j", "version", "align"})
        parser.addOption(QCommandLineOption(QString::fromLatin1(flag)));
    // Two names of one option: asking isSet for "help" also answers for -h.
    parser.addOption(QCommandLineOption(QStringList{QStringLiteral("h"), QStringLiteral("help")}));
    addImageOptions(parser);
    addTileOptions(parser);
    addClusterOptions(parser);
    addCheckOptions(parser);
    addSpectroOptions(parser);

    // Unlike process, parse does not print or end the program on an unknown option or a missing
    // value. It returns false, so the message can go out through run with its own exit status.
    if (!parser.parse(latin1)) {
        error = decodedError(parser.errorText());
        return false;
    }
    // Words that belong to no option are refused, which catches a stray space: "--ref 2= a.dat"
    // gives --ref the value "2=" and leaves "a.dat" over.
    if (!parser.positionalArguments().isEmpty()) {
        error = tr("unexpected argument '%1'").arg(decoded(parser.positionalArguments().first()));
        return false;
    }
    // Every value but the files, decoded.
    auto value = [&parser](const QString& name) {
        // For an option given several times the parser returns the last value, and an empty text
        // for one not given. Options that may be repeated go through values instead.
        return decoded(parser.value(name));
    };
    auto values = [&parser](const QString& name) {
        QStringList list;
        for (const QString& raw : parser.values(name))
            list.append(decoded(raw));
        return list;
    };
    // Answered before the checks of the single options, so that --help works beside an incomplete
    // command line. An unknown option has already been refused above.
    if (parser.isSet(QStringLiteral("help"))) {
        o.help = true;
        o.helpText = tr(HelpText);
        return true;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        o.version = true;
        return true;
    }

    o.english = english(args);

    const QStringList refs = parser.values(QStringLiteral("ref"));
    // The method is looked at here ahead of its own check, because the number of references
    // depends on it. An unknown method falls back to the smaller limit and is refused further
    // down.
    const int maxRefs =
        parser.value(QStringLiteral("method")) == QLatin1String("lcf-map") ? MaxLcfMapRefs : MaxRefs;
    if (refs.size() > maxRefs) {
        error = tr("more than %1 references").arg(maxRefs);
        return false;
    }
    for (const QString& text : refs) {
        Ref r;
        double v = 0;
        if (!splitPair(QStringLiteral("ref"), text, r.valence, r.file, error))
            return false;
        // A column of 0 stands for an ordinary spectrum file: readInputs asks for a table column
        // only when the number is above 0. A typed "#0" would be taken for that, so it is an
        // error.
        if (!splitColumn(r.file, r.column)) {
            error = tr("--ref: '%1' has no column #0; clusters count from 1").arg(decoded(text));
            return false;
        }
        // The valence stays in text form and v serves only for this test. An empty valence, as in
        // "=a.dat", fails here as well.
        if (!readNumber(r.valence, v)) {
            error = tr("--ref: valence '%1' is not a number").arg(r.valence);
            return false;
        }
        o.refs.append(r);
    }
    if (parser.isSet(QStringLiteral("target")))
        o.target = inputPath(parser.value(QStringLiteral("target")));

    const QStringList points = parser.values(QStringLiteral("point"));
    if (points.size() > MaxPoints) {
        error = tr("more than %1 points").arg(MaxPoints);
        return false;
    }
    for (const QString& text : points) {
        Point p;
        if (!splitPair(QStringLiteral("point"), text, p.energy, p.file, error))
            return false;
        // readEnergy may overwrite p.energy with the converted value; the error and the note
        // should quote what was typed.
        const QString typed = p.energy;
        bool keV = false;
        // An empty energy is let through: readInputs fills it from the map's ENERGY header, or
        // refuses the point when there is none.
        if (!p.energy.isEmpty() && !readEnergy(p.energy, keV)) {
            error = tr("--point: energy '%1' is no X-ray energy").arg(typed);
            return false;
        }
        if (keV) {
            // p is appended only after this, so the size plus one is the point's own number. The
            // note is kept in o.notes because parse has no stream to write to; run prints it.
            o.notes << QStringLiteral("--point %1: energy %2 read as keV")
                           .arg(o.points.size() + 1)
                           .arg(typed);
        }
        o.points.append(p);
    }

    // Has to run after the points are collected, since it refuses them together with --stack, and
    // before the point numbers below, whose limit depends on whether a stack was named.
    if (!parseImageOptions(parser, o, error))
        return false;
    // A stack gives a point for every image it is read with.
    const int maxPoint = o.stack.files.isEmpty() ? MaxPoints : MaxStackPoints;
    if (parser.isSet(QStringLiteral("v-point")) &&
        !readPointNumber(value(QStringLiteral("v-point")), o.vPoint, maxPoint)) {
        error = tr("--v-point: '%1' is not a point number (%2)")
                    .arg(value(QStringLiteral("v-point")), pointRange(maxPoint));
        return false;
    }
    for (const QString& text : values(QStringLiteral("lcf-points"))) {
        if (!readPointList(QStringLiteral("lcf-points"), text, maxPoint, o.lcfPoints, error))
            return false;
    }
    for (const QString& text : values(QStringLiteral("unused"))) {
        if (!readPointList(QStringLiteral("unused"), text, maxPoint, o.unused, error))
            return false;
    }

    // Both values are distances from the edge, so they are not put through the keV rule of
    // readEnergy. An option not given leaves its field empty, for which readInputs sets the
    // default.
    const struct
    {
        const char* name;
        QString* field;
    } numbers[] = {{"pre-end", &o.preEnd}, {"post-start", &o.postStart}};
    for (const auto& n : numbers) {
        const QString name = QString::fromLatin1(n.name);
        if (!parser.isSet(name))
            continue;
        double v = 0;
        *n.field = value(name).trimmed();
        if (!readNumber(*n.field, v)) {
            error = tr("--%1: '%2' is not a number").arg(name, *n.field);
            return false;
        }
    }

    // The edge is an absolute energy and follows the same rule as the points: "7.112" is taken as
    // keV and noted.
    if (parser.isSet(QStringLiteral("edge"))) {
        o.edge = value(QStringLiteral("edge")).trimmed();
        const QString typed = o.edge;
        bool keV = false;
        if (!readEnergy(o.edge, keV)) {
            error = tr("--edge: '%1' is no X-ray energy").arg(typed);
            return false;
        }
        if (keV)
            o.notes << QStringLiteral("--edge: energy %1 read as keV").arg(typed);
    }

    // Two flags describe three methods: neq is the case in which both are false, which is also the
    // state without --method.
    if (parser.isSet(QStringLiteral("method"))) {
        const QString m = value(QStringLiteral("method"));
        if (m != QLatin1String("neq") && m != QLatin1String("points") &&
            m != QLatin1String("lcf-map")) {
            error = tr("--method: '%1' is none of neq, points, lcf-map").arg(m);
            return false;
        }
        o.fourPoints = m == QLatin1String("points");
        o.lcfMap = m == QLatin1String("lcf-map");
    }
    if (parser.isSet(QStringLiteral("background"))) {
        const QString b = value(QStringLiteral("background"));
        if (b != QLatin1String("linear") && b != QLatin1String("victoreen")) {
            error = tr("--background: '%1' is neither linear nor victoreen").arg(b);
            return false;
        }
        o.victoreen = b == QLatin1String("victoreen");
    }
    o.refPost = parser.isSet(QStringLiteral("ref-post"));
    o.targetPost = parser.isSet(QStringLiteral("target-post"));

    if (parser.isSet(QStringLiteral("record"))) {
        // One flag per map instead of a list of names: "Valence,alpha1,Valence" records both maps
        // once, and in the order of the map indices, whatever order was typed.
        QList<bool> chosen(ResultMap::AllMapCount, false);
        for (const QString& text : values(QStringLiteral("record"))) {
            for (const QString& name : text.split(QLatin1Char(','))) {
                int i = 0;
                // A plain search by name; i reaching AllMapCount means that no map is called that.
                // Upper and lower case count.
                while (i < ResultMap::AllMapCount && ResultMap::mapName(i) != name.trimmed())
                    ++i;
                if (i == ResultMap::AllMapCount) {
                    error = tr("--record: unknown result '%1' (alpha1 ... alpha4, "
                               "dMut1 ... dMut4, Mut0, C1, C2, Valence, Total-dMut, "
                               "Residual, R-factor, Valence-sigma, E50, Edge-jump, "
                               "Edge-position, White-line, White-line-sigma, "
                               "alpha5 ... alpha8, LCF-constant)")
                                .arg(name);
                    return false;
                }
                chosen[i] = true;
            }
        }
        for (int i = 0; i < ResultMap::AllMapCount; ++i) {
            if (chosen.at(i))
                o.record.append(i);
        }
    } else {
        // The default is looked up by name, so it does not depend on the position of the two maps.
        // They must lie below ValueCount to be found.
        for (int i = 0; i < ResultMap::ValueCount; ++i) {
            const QString name = ResultMap::mapName(i);
            if (name == QLatin1String("Valence") || name == QLatin1String("Total-dMut"))
                o.record.append(i);
        }
    }

    if (parser.isSet(QStringLiteral("hist-valence")) &&
        !readHistogram(QStringLiteral("hist-valence"), value(QStringLiteral("hist-valence")),
                       o.histValence, error))
        return false;
    if (parser.isSet(QStringLiteral("hist-thickness")) &&
        !readHistogram(QStringLiteral("hist-thickness"), value(QStringLiteral("hist-thickness")),
                       o.histThickness, error))
        return false;

    // Zero is a valid count and means one thread per core. A text that is no number also converts
    // to zero, so ok is needed to tell the two apart.
    if (parser.isSet(QStringLiteral("threads"))) {
        bool ok = false;
        o.threads = value(QStringLiteral("threads")).trimmed().toInt(&ok);
        if (!ok || o.threads < 0 || o.threads > MaxThreads) {
            error = tr("--threads: '%1' is not a thread count (0 to %2)")
                        .arg(value(QStringLiteral("threads")))
                        .arg(MaxThreads);
            return false;
        }
    }
    // The chain ends at the first helper that fails, whose error is the one shown. It has to come
    // before the test of --out, which reads o.pca and o.clusters.
    if (!parseAlignment(parser, o, error) || !parseQuality(parser, o, error) ||
        !parseTiles(parser, o, error) || !parseClusters(parser, o, error) ||
        !parseChecks(parser, o, error) || !parseSpectro(parser, o, error) ||
        !parseMemory(parser, o, error))
        return false;
    o.job = jobKey(args);
    o.force = parser.isSet(QStringLiteral("force"));
    // The raw bytes are kept so that the decoded name can be encoded again and compared with them.
    // A lone byte FF, for instance, is not valid UTF-8: it decodes to a replacement character,
    // comes back as other bytes, and the name is refused.
    const QByteArray out = parser.value(QStringLiteral("out")).toLatin1();
    o.out = QFile::decodeName(out);
    o.saveSession = QFile::decodeName(parser.value(QStringLiteral("save-session")).toLatin1());
    // Images alone, and components and clusters alone, need no result file.
    if (o.out.isEmpty() && o.saveSession.isEmpty() && o.tiffPrefix.isEmpty() &&
        o.pngPrefix.isEmpty() && o.h5File.isEmpty() &&
        !(o.refs.isEmpty() && (o.pca > 0 || o.clusters > 0))) {
        error = tr("--out RESULT is required (or --tiff, --png, --h5)");
        return false;
    }
    // The output files are made by name: a name that is no text would come out as another.
    if (QFile::encodeName(o.out) != out) {
        error = tr("--out: '%1' is not valid in the system's encoding").arg(o.out);
        return false;
    }

    // Tested after all options are read, so --v-point may stand before or after --method. A vPoint
    // of 0 means that none was given.
    if (o.fourPoints && o.vPoint == 0) {
        error = tr("--method points needs --v-point");
        return false;
    }
    // The points of a stack are known once it is read; --pick gives their number now.
    const bool counted = o.stack.files.isEmpty() || !o.stack.pick.isEmpty();
    // With --pick 7112,7120,7130 this is 3, so --v-point 4 is refused before an image is read. For
    // a stack without --pick it is 0, which would refuse any number; counted keeps the check from
    // running then.
    const int given = o.stack.files.isEmpty() ? o.points.size() : o.stack.pick.size();
    if (counted && !checkPointNumbers(o, given, error))
        return false;
    if (!o.lcfPoints.isEmpty() && o.target.isEmpty()) {
        error = tr("--lcf-points needs --target");
        return false;
    }
    // Needs both the recorded maps and the method, because imageMaps keeps only those maps that
    // the method can give as an image.
    const bool images = !o.tiffPrefix.isEmpty() || !o.pngPrefix.isEmpty() || !o.h5File.isEmpty();
    if (images && imageMaps(o).isEmpty()) {
        error = tr("--method points gives none of the recorded maps as an image "
                   "(it gives alpha1, alpha2, Valence, Total-dMut, Residual, "
                   "R-factor, Valence-sigma, E50)");
        return false;
    }
    return true;
}

// Checks the point numbers against the number of points, given, and against each other. It is
// separate from parse because that number is not always known there. A vPoint of 0 and empty lists
// pass.
bool BatchRun::checkPointNumbers(const Options& o, int given, QString& error)
{
    if (o.vPoint > given) {
        error = tr("--v-point %1: there is no point %1").arg(o.vPoint);
        return false;
    }
    // The V point takes part in the calculation, so it cannot be left out of it at the same time.
    if (o.vPoint > 0 && o.unused.contains(o.vPoint)) {
        error = tr("--v-point %1 is also in --unused").arg(o.vPoint);
        return false;
    }
    // Both lists go through one loop; the address of the list tells which option the message has
    // to name.
    for (const QList<int>* list : {&o.lcfPoints, &o.unused}) {
        for (int n : *list) {
            if (n > given) {
                error = tr("--%1: there is no point %2")
                            .arg(list == &o.unused ? QStringLiteral("unused")
                                                   : QStringLiteral("lcf-points"))
                            .arg(n);
                return false;
            }
        }
    }
    return true;
}

// ---- Image stacks and result images on the command line ----

void BatchRun::addImageOptions(QCommandLineParser& parser)
{
    // parseImageOptions reads what is registered here. An option that makes sense only with a
    // stack also goes into the list there that asks for --stack, else it would be accepted and
    // ignored beside --point.
    for (const char* name :
         {"stack", "energies", "flat", "dark", "signal", "dataset", "energy-dataset",
          "flat-dataset", "dark-dataset", "pick", "tiff", "png", "h5"})
        parser.addOption(
            QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("value")));
}

// Fills the stack's fields first and checks how they fit together afterwards, so o is partly
// filled after a refusal. It expects o.points to be complete. Names of files to read keep their
// bytes through inputPath, plain values are decoded, and output names must survive decoding and
// encoding.
bool BatchRun::parseImageOptions(const QCommandLineParser& parser, Options& o, QString& error)
{
    Stack& s = o.stack;
    auto files = [&parser](const char* name) {
        QStringList list;
        for (const QString& raw : parser.values(QString::fromLatin1(name)))
            list.append(inputPath(raw));
        return list;
    };
    auto text = [&parser](const char* name) {
        return decoded(parser.value(QString::fromLatin1(name)));
    };
    s.files = files("stack");
    s.flatFiles = files("flat");
    s.darkFiles = files("dark");
    const QStringList energyFiles = files("energies");
    // value(0) is an empty text without --energies. A second list is refused further down, so
    // taking the first one loses nothing.
    s.energyFile = energyFiles.value(0);
    const struct
    {
        const char* name;
        QString* field;
    } datasets[] = {{"dataset", &s.dataset},
                    {"energy-dataset", &s.energyDataset},
                    {"flat-dataset", &s.flatDataset},
                    {"dark-dataset", &s.darkDataset}};
    // Options not given set an empty text, which is also the fields' meaning of "not named".
    for (const auto& d : datasets)
        *d.field = text(d.name);

    if (parser.isSet(QStringLiteral("signal"))) {
        s.signal = text("signal");
        StackSignal signal = StackSignal::LayoutDefault;
        // LayoutDefault stands for no choice, so a word that parses to it is refused too: whoever
        // writes --signal has to name a definite kind.
        if (!StackReader::parseSignal(s.signal, signal) || signal == StackSignal::LayoutDefault) {
            error =
                tr("--signal: '%1' is none of intensity, transmission, absorbance").arg(s.signal);
            return false;
        }
    }
    if (parser.isSet(QStringLiteral("pick"))) {
        // The order typed becomes the order of the points, and the length of s.pick serves parse
        // as their number. Repeated energies are not merged here.
        for (const QString& item : text("pick").split(QLatin1Char(','))) {
            QString e = item.trimmed();
            bool keV = false;
            if (!readEnergy(e, keV)) {
                error = tr("--pick: '%1' is no X-ray energy").arg(item.trimmed());
                return false;
            }
            if (keV)
                o.notes << QStringLiteral("--pick: energy %1 read as keV").arg(item.trimmed());
            // After readEnergy the text is in eV in either case: "7.112,7120" appends 7112 and
            // 7120.
            s.pick.append(e.toDouble());
        }
    }

    const bool stack = !s.files.isEmpty();
    if (stack && !o.points.isEmpty()) {
        error = tr("--stack and --point exclude each other");
        return false;
    }
    if (!stack) {
        // Goes by whether the option was given, not by its value, so an empty one is reported as
        // well.
        for (const char* name : {"energies", "flat", "dark", "signal", "dataset", "energy-dataset",
                                 "flat-dataset", "dark-dataset", "pick"}) {
            if (parser.isSet(QString::fromLatin1(name))) {
                error = tr("--%1 needs --stack").arg(QString::fromLatin1(name));
                return false;
            }
        }
    }
    if (energyFiles.size() > 1) {
        error = tr("--energies: one energy list for the whole stack");
        return false;
    }

    // Made by name, as RESULT.
    const struct
    {
        const char* name;
        QString* field;
    } outputs[] = {{"tiff", &o.tiffPrefix}, {"png", &o.pngPrefix}, {"h5", &o.h5File}};
    for (const auto& out : outputs) {
        const QString name = QString::fromLatin1(out.name);
        if (!parser.isSet(name))
            continue;
        const QByteArray raw = parser.value(name).toLatin1();
        *out.field = QFile::decodeName(raw);
        // An empty name is an error here, while an empty --out counts as not given. The comparison
        // with the raw bytes is the same round trip that --out goes through.
        if (out.field->isEmpty() || QFile::encodeName(*out.field) != raw) {
            error = tr("--%1: '%2' is no file name valid in the system's encoding")
                        .arg(name, *out.field);
            return false;
        }
    }
    return true;
}

// Keeps the order of o.record. The choice depends on the method: a recorded map that the four
// points method does not give as an image is dropped without a message, and parse refuses the
// command line only when none is left.
QList<int> BatchRun::imageMaps(const Options& o)
{
    QList<int> maps;
    for (int m : o.record) {
        if (ResultImages::gives(o.fourPoints, m))
            maps.append(m);
    }
    return maps;
}

// Lists names without touching the disk: one TIFF and one PNG per map, the cluster files, and a
// single HDF5 file however many maps there are.
QStringList BatchRun::imageFiles(const Options& o)
{
    QStringList files;
    const QList<int> maps = imageMaps(o);
    for (int m : maps) {
        if (!o.tiffPrefix.isEmpty())
            files.append(TiffMapWriter::fileName(o.tiffPrefix, ResultMap::mapName(m)));
    }
    for (int m : maps) {
        if (!o.pngPrefix.isEmpty())
            files.append(PngMapWriter::fileName(o.pngPrefix, ResultMap::mapName(m)));
    }
    files += clusterFiles(o);
    if (!o.h5File.isEmpty())
        files.append(o.h5File);
    return files;
}

// The result and its histogram files are named together, because they are replaced together.
// Without --out the list is empty.
QStringList BatchRun::resultFiles(const Options& o)
{
    return o.out.isEmpty() ? QStringList() : QStringList{o.out} + ResultFile::histogramPaths(o.out);
}

// InputFile::shown turns a path whose bytes do not decode into readable text, so messages should
// go through here instead of using the path directly.
QString BatchRun::quoted(const QString& path)
{
    return QLatin1Char('\'') + InputFile::shown(path) + QLatin1Char('\'');
}

// Compares absolute names only. This works for files that do not exist yet, but a symbolic link
// and its target count as different; sameFile covers that case.
bool BatchRun::samePath(const QString& a, const QString& b)
{
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

// Decides for a single output path. The test for a regular file comes first and does not ask for
// force, so --force cannot open the way to a device or a folder.
bool BatchRun::mayWrite(const QString& path, bool force, QString& error)
{
    if (!OutputFiles::problem(path).isEmpty()) {
        error = tr("%1 exists and is not a regular file").arg(quoted(path));
        return false;
    }
    const QFileInfo info(path);
    // exists follows a symbolic link and is false when the target is gone; asking for the link
    // itself makes a dangling one count as existing too.
    if (!force && (info.exists() || info.isSymLink())) {
        error = tr("%1 exists; --force replaces it").arg(quoted(path));
        return false;
    }
    return true;
}

// Serves two checks: checkFiles wants each of these to exist, and checkCollisions keeps outputs
// off them. An input missing from this list would escape both.
QStringList BatchRun::inputFiles(const Options& o)
{
    QStringList inputs;
    for (const Ref& r : o.refs)
        inputs.append(r.file);
    if (!o.target.isEmpty())
        inputs.append(o.target);
    for (const Point& p : o.points)
        inputs.append(p.file);
    inputs << o.stack.files << o.stack.flatFiles << o.stack.darkFiles;
    if (!o.stack.energyFile.isEmpty())
        inputs.append(o.stack.energyFile);
    if (!o.shifts.isEmpty())
        inputs.append(o.shifts);
    // When merging, the tiles next to the result are read, so they are inputs as well. The count
    // that comes back is not needed here.
    if (o.merge) {
        int count = 0;
        inputs << TileFile::found(o.out, count);
    }
    return inputs;
}

// Runs before anything is read or calculated, so that a wrong name costs no computing time. The
// order is inputs, folders, kind of file, existing outputs, and at the end the collisions between
// all of them.
bool BatchRun::checkFiles(const Options& o, QString& error)
{
    for (const QString& path : inputFiles(o)) {
        const QFileInfo info(path);
        if (!info.exists()) {
            error = tr("no such file %1").arg(quoted(path));
            return false;
        }
        // Something that exists can still be a folder, a pipe or a device; isFile accepts regular
        // files and links to them.
        if (!info.isFile()) {
            error = tr("%1 is not a file").arg(quoted(path));
            return false;
        }
    }

    const QFileInfo result(o.out);
    if (!o.out.isEmpty() && !result.absoluteDir().exists()) {
        error = tr("no such folder %1").arg(quoted(result.absolutePath()));
        return false;
    }
    // Only regular files are replaced: never a device (/dev/null), a pipe (/dev/stdout) or a
    // folder, not even with --force.
    const QStringList outputs = mainOutputs(o);
    for (const QString& path : outputs) {
        if (!QFileInfo(path).absoluteDir().exists()) {
            error = tr("no such folder %1").arg(quoted(QFileInfo(path).absolutePath()));
            return false;
        }
        if (!OutputFiles::problem(path).isEmpty()) {
            error = tr("%1 exists and is not a regular file").arg(quoted(path));
            return false;
        }
    }
    // A dangling link counts as existing here too. The same rule is applied again when the files
    // are saved, since they may appear during a long calculation.
    if (!o.force) {
        for (const QString& path : outputs) {
            if (QFileInfo::exists(path) || QFileInfo(path).isSymbolicLink()) {
                error = tr("%1 exists; --force replaces it").arg(quoted(path));
                return false;
            }
        }
    }
    // Evaluated from left to right up to the first refusal, so error holds the text of that one.
    return checkAlignmentFiles(o, error) && checkQualityFiles(o, error) &&
           checkClusterFiles(o, error) && checkSpectroFiles(o, error) &&
           checkCollisions(o, inputFiles(o), outputs, error);
}

// Compares the names first, which also works for files still to be made, then device and inode
// numbers. For a link out.dat to in.dat the names differ, but stat follows the link and finds the
// same inode. When either file does not exist, only the names decide.
bool BatchRun::sameFile(const QString& a, const QString& b)
{
    if (samePath(a, b))
        return true;
    // A link or a second name of one file.
    struct stat sa;
    struct stat sb;
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// No output replaces an input, and no file is two outputs, with --force or without.
bool BatchRun::checkCollisions(const Options& o, const QStringList& inputs, QStringList outputs,
                               QString& error)
{
    QStringList readToo = inputs;
    if (!o.shifts.isEmpty())
        readToo.append(o.shifts);
    // outputs is passed by value, so the side files can be added here without changing the
    // caller's list.
    for (const QString& side : {o.shiftsOut, o.roiOut}) {
        if (!side.isEmpty())
            outputs.append(side);
    }
    for (qsizetype i = 0; i < outputs.size(); ++i) {
        for (const QString& input : std::as_const(readToo)) {
            if (sameFile(outputs[i], input)) {
                error = tr("%1 is an input; no output is written over it").arg(quoted(outputs[i]));
                return false;
            }
        }
        // Comparing with the earlier outputs only takes each pair once and keeps a file from being
        // compared with itself.
        for (qsizetype j = 0; j < i; ++j) {
            if (sameFile(outputs[i], outputs[j])) {
                error = tr("%1 is named for two outputs").arg(quoted(outputs[i]));
                return false;
            }
        }
    }
    return true;
}

// Answers from the raw arguments and needs no successful parse, so run can choose the language
// before it has anything to report.
bool BatchRun::english(const QByteArrayList& args)
{
    // The window's rule, on the command line as given: the last of -e and -j wins.
    QList<const char*> argv;
    // The pointers lead into the byte arrays of args, which outlive the call below; nothing keeps
    // them longer.
    for (const QByteArray& a : args)
        argv.append(a.constData());
    return !Startup::translationWanted(int(argv.size()), argv.constData());
}

// The order matters: language, parsing, help or version, notes, session file, file checks,
// calculation. A refusal before the calculation ends with UsageError; afterwards the exit status
// is the one execute returns.
int BatchRun::run(QCoreApplication& app, const QByteArrayList& arguments, QTextStream& out,
                  QTextStream& err)
{
    // The help and the usage errors too in the chosen language.
    const bool japanese = !english(arguments);
    // The application keeps only a pointer to an installed translator, so both must live as long
    // as texts are translated. As locals of run they last until it returns.
    QTranslator translator;
    Startup::setUpTranslation(app, translator, japanese);
    QTranslator qtTranslator;
    Startup::setUpQtTranslation(app, qtTranslator, japanese);
    Options o;
    QString error;
    // Comes after the translators are set up, because parse already translates its errors and the
    // help text.
    if (!parse(arguments, o, error)) {
        err << "zela-batch: " << error << Qt::endl;
        return UsageError;
    }
    if (o.help) {
        out << o.helpText << Qt::flush;
        return Success;
    }
    if (o.version) {
        out << "zela-batch " << QCoreApplication::applicationVersion() << Qt::endl;
        return Success;
    }
    for (const QString& note : std::as_const(o.notes))
        err << "zela-batch: " << note << Qt::endl;
    // The session is written ahead of checkFiles, so it is saved even if the inputs it names are
    // not found afterwards.
    if (!o.saveSession.isEmpty() && !saveSession(o, error)) {
        err << "zela-batch: " << error << Qt::endl;
        return UsageError;
    }
    // --save-session without a result, images, components or clusters: nothing else to do.
    if (o.out.isEmpty() && o.tiffPrefix.isEmpty() && o.pngPrefix.isEmpty() && o.h5File.isEmpty() &&
        o.pca == 0 && o.clusters == 0)
        return Success;
    if (!checkFiles(o, error)) {
        err << "zela-batch: " << error << Qt::endl;
        return UsageError;
    }

    // The readers' debug diagnostics ("size ...") would bury the messages; they stay
    // available through QT_LOGGING_RULES.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    BatchRun batch(o, out, err);
    return batch.execute();
}

// refHistograms gets its full size at once: the first MaxRefs entries are the references' ratios,
// the second MaxRefs their amounts. calculate hands out pointers to the entries, so the vector
// must not be resized after that.
BatchRun::BatchRun(const Options& options, QTextStream& out, QTextStream& err)
    : options(options)
    , out(out)
    , err(err)
    , refHistograms(2 * MaxRefs)
{
}

// Destroying the unique_ptr members needs the complete types AMutE and A2DData, which are included
// here.
BatchRun::~BatchRun() = default;

// Runs the steps in a fixed order and returns the status that the first failing one left. The
// aligning, placing and tile steps come before the input for the analysis is built, since that is
// made from the maps and energies as they stand then.
int BatchRun::execute()
{
    status = Success;
    // A merge reads tiles that are already calculated, so the alignment is skipped for it.
    if (!readInputs() || !(options.merge || alignMaps()))
        return status;
    placeMaps();
    if (!takeTileRows() || !checkRegion() || !applyShift() || !decompose())
        return status;
    reportReferences();
    const AnalysisInput input = analysisInput();
    // Without a result file and without references there is no map to calculate; what decompose
    // found is written as images and the run ends.
    if (options.out.isEmpty() && options.refs.isEmpty()) {
        writeOutputs(input);
        return status;
    }
    if (!calculate(input) || !checkOutcome())
        return status;
    // A tile run ends here: the result file, histograms, images and region belong to the merge
    // that later puts all tiles together.
    if (options.tileCount > 0) {
        writeTile();
        return status;
    }
    // The region's file and the normalised spectra follow only when the main outputs are in place,
    // so a failed save leaves none of them behind.
    if (writeOutputs(input) && writeRegion(input))
        writeNormalised(input);
    return status;
}

// Reads the spectra first, fits them all with the final edge, and then takes the pixels from
// tiles, a stack or single maps, whichever was given. Problems with a named file go through usage,
// which sets the status.
bool BatchRun::readInputs()
{
    const Options& o = options;

    // The window's defaults (its form), for what the options leave out.
    edge = 8350;
    for (int i = 0; i < o.refs.size(); ++i) {
        auto s = std::make_unique<AMutE>();
        const int column = o.refs.at(i).column;
        // The reader's return value and valid must both hold. The notes are reported in either
        // case, the read error only after a failure.
        const bool read = (column > 0 ? s->readTableColumn(o.refs.at(i).file, column)
                                      : s->readFile(o.refs.at(i).file)) &&
                          s->valid;
        reportRead(s->readNotes, read ? QString() : s->readError);
        if (!read) {
            usage(tr("--ref %1: %2 is no spectrum").arg(i + 1).arg(quoted(o.refs.at(i).file)));
            return false;
        }
        // Each reference read sets the edge field to the edge it finds.
        edge = AnalysisSession::asShown(s->findEdge());
        // Kept in the order of the --ref options. Since each round overwrites edge, the last
        // reference decides it.
        refs.push_back(std::move(s));
    }
    if (!o.target.isEmpty()) {
        target = std::make_unique<AMutE>();
        const bool read = target->readFile(o.target) && target->valid;
        reportRead(target->readNotes, read ? QString() : target->readError);
        if (!read) {
            usage(tr("--target: %1 is no spectrum").arg(quoted(o.target)));
            return false;
        }
    }
    // --edge wins over the edge found in a reference. With neither, the form's default from above
    // remains.
    if (!o.edge.isEmpty())
        edge = o.edge.toDouble();
    preEnd = o.preEnd.isEmpty() ? -50 : o.preEnd.toDouble();
    postStart = o.postStart.isEmpty() ? 100 : o.postStart.toDouble();
    // The lambda reads edge, preEnd and postStart when it is called, so it may run only after all
    // three are final. An edge of 7112 with the defaults gives a pre-edge end of 7062 and a
    // post-edge start of 7212.
    auto fit = [&](AMutE& s) {
        s.preEdgeEnd = edge + preEnd;
        s.edgeEnergy = edge;
        s.postEdgeStart = edge + postStart;
        s.fitBackground();
    };
    // The window fits every spectrum when it is read and again whenever the edge or a limit
    // changes: in the end all of them with the last edge and limits.
    for (const std::unique_ptr<AMutE>& s : refs)
        fit(*s);
    if (target != nullptr)
        fit(*target);
    if (o.merge)
        return readTiles();
    if (!o.stack.files.isEmpty())
        return readStack();

    // The maps are read on the threads, all at once; what the readers say comes in order.
    std::vector<char> read(std::size_t(o.points.size()), 0);
    // All map objects are made here, before the threads start, so the vector does not grow while
    // they work. The flags are char because neighbouring elements of vector<bool> share a byte,
    // and writing them from different threads would be a data race.
    for (int i = 0; i < o.points.size(); ++i)
        maps.push_back(std::make_unique<A2DData>());
    // Long text maps in parts too, so that all threads stay busy whatever the number of maps.
    const int files = std::max(1, int(o.points.size()));
    // The threads are shared out among the files and rounded up: 8 threads and 3 files give (8 +
    // 2) / 3 = 3 for each. With 8 files it is 1, parts stays empty and each file is read whole.
    const int perFile = (WorkPool::threadCount(o.threads) + files - 1) / files;
    A2DData::Tasks parts;
    if (perFile > 1)
        parts = [perFile](int count, const std::function<void(int)>& task) {
            WorkPool::run(count, perFile, task);
        };
    // A task writes only to its own element of read and maps, so no lock is needed. Messages wait
    // for the loop below, because the tasks end in any order.
    WorkPool::run(int(o.points.size()), o.threads, [&](int i) {
        read[std::size_t(i)] = maps[std::size_t(i)]->readMapFile(o.points.at(i).file, parts);
    });
    for (int i = 0; i < o.points.size(); ++i) {
        const Point& given = o.points.at(i);
        const A2DData* map = maps[std::size_t(i)].get();
        reportRead(map->readNotes, read[std::size_t(i)] ? QString() : map->readError);
        if (!read[std::size_t(i)]) {
            usage(tr("--point %1: %2 is no map").arg(i + 1).arg(quoted(given.file)));
            return false;
        }
        // A header energy that is not finite marks a map without an ENERGY header. It matters only
        // when no energy was typed, since a typed one has priority.
        const bool headerEnergy = std::isfinite(map->headerEnergy);
        if (given.energy.isEmpty() && !headerEnergy) {
            usage(tr("--point %1: %2 has no ENERGY header; give ENERGY=MAP")
                      .arg(i + 1)
                      .arg(quoted(given.file)));
            return false;
        }
        // The energy field: as typed, or the header's energy as the row shows it.
        energies.append(given.energy.isEmpty() ? XrayEnergy::shown(map->headerEnergy)
                                               : given.energy);
    }
    return true;
}

// Goes through an AnalysisSession, then sets what the batch has beyond it. The session's points
// are replaced by the maps actually read, because the options list no points for a stack.
AnalysisInput BatchRun::analysisInput() const
{
    const Options& o = options;
    AnalysisSession s = session(o);
    // The points as read, a stack's images too, with the energies their fields show.
    s.points.clear();
    std::vector<const A2DData*> read;
    for (int i = 0; i < int(maps.size()); ++i) {
        // Options count points from 1, the vectors from 0: maps.at(2) is point 3.
        const int number = i + 1;
        AnalysisSession::Point p;
        p.used = !o.unused.contains(number);
        p.vPoint = o.vPoint == number;
        p.lcf = o.lcfPoints.contains(number);
        p.energy = energies.at(i);
        s.points.append(p);
        // s.points and read grow together, so the same index stands for the same point in both.
        read.push_back(maps.at(i).get());
    }
    std::vector<const AMutE*> spectra;
    for (const std::unique_ptr<AMutE>& r : refs)
        spectra.push_back(r.get());
    AnalysisInput in = s.analysisInput(spectra, target.get(), read);
    in.allowExtrapolation = o.allowExtrapolation;
    // The map LCF's inputs beside the session's.
    in.nonEquivalent = in.nonEquivalent && !o.lcfMap;
    spectroInput(in);
    // Quality maps only when recorded.
    in.qualityMaps = 0;
    // Only indices from ValueCount up to, but not including, MapCount have a quality bit.
    // Recording Valence alone therefore leaves the mask at 0.
    for (int m : o.record) {
        if (m >= ResultMap::ValueCount && m < ResultMap::MapCount)
            in.qualityMaps |= ResultMap::qualityBit(m);
    }
    return in;
}

// Calculates the map, then the target, then the linear combination fit. A rejected map does not
// stop the other two, so the user sees all messages of one run; any rejection still makes the
// return value false and the status Rejected. Bad frames of a streamed stack are the exception and
// end it at once.
bool BatchRun::calculate(const AnalysisInput& input)
{
    const Options& o = options;
    const Analysis analysis(input);
    bool computed = true;

    MapHistograms histograms;
    histograms.valence = &valenceHistogram;
    histograms.thickness = &thicknessHistogram;
    // The pointers go to the two halves of refHistograms: reference r has its ratio at r and its
    // amount at MaxRefs + r.
    for (int r = 0; r < MaxRefs; ++r) {
        histograms.refRatio.push_back(&refHistograms.at(r));
        histograms.refAmount.push_back(&refHistograms.at(MaxRefs + r));
    }
    // The watcher thread of BatchProgress writes its notes by itself, so lines still in the buffer
    // have to go out first to keep their place.
    err.flush();
    MapOutcome map;
    StackResult frames; // a streamed stack's checks, known once every band is read
    {
        // The block ends the watcher: its destructor may write a last line, and that has to be
        // done before the messages below are printed.
        BatchProgress progress(QStringLiteral("calculating the map"));
        // Three ways to the same result: joining finished tiles, working through a stack band by
        // band, or calculating from maps held in memory.
        map = o.merge    ? mergedMap()
              : streams() ? calcStreamed(input, histograms, frames)
                          : analysis.calcMap(result, histograms, resultKey);
    }
    // The frames of a streamed stack are known to be good or bad only after all bands are read. By
    // then result is filled, so it is emptied to keep it from being taken for a valid map.
    if (streams() && !checkFrames(frames, streamedFrames)) {
        result.clear();
        return false;
    }
    mapMessages = map.messages;
    report(map.messages);
    // An empty result is the sign that the map was refused. The extra line makes sure that this
    // does not happen without a word when no message came with it.
    if (result.pixelCount() == 0) {
        if (map.messages.isEmpty())
            err << "zela-batch: the map was not calculated" << Qt::endl;
        computed = false;
    }

    // Result lines go to standard output and messages to standard error, so a script can read the
    // results alone.
    if (!o.target.isEmpty()) {
        const TargetOutcome t = analysis.calcTarget();
        report(t.messages);
        if (t.computed)
            out << t.line << Qt::endl;
        else
            computed = false;
    }
    if (!o.lcfPoints.isEmpty()) {
        const LcfOutcome l = analysis.lcf();
        report(l.messages);
        if (l.computed)
            out << l.line << Qt::endl;
        else
            computed = false;
    }
    if (!computed)
        status = Rejected;
    return computed;
}

// The result file, its histograms and the images as one set: all new, or all as they were.
bool BatchRun::writeOutputs(const AnalysisInput& input)
{
    const Options& o = options;
    // Images alone, or components and clusters alone: no result file.
    const bool withResult = !o.out.isEmpty();

    // --force is the answer to the window's question before it replaces a file: not asked.
    QStringList messages;
    // Asked before any file is prepared. Without a result file there is nothing to ask, and the
    // empty text counts as no objection.
    const QString refused = withResult ? ResultFile::problem(o.out, result) : QString();
    bool written = refused.isEmpty();
    if (written) {
        // Files are only collected here and in addImages; the single save below puts them in
        // place, which is what makes them one set.
        OutputFiles files;
        if (withResult) {
            // Only an analysis of a file changes the header: results of a command line alone
            // keep theirs byte for byte.
            QStringList notes;
            if (fromSessionFile() && provenance().hasSessionFile()) {
                for (const QString& line : provenance().lines())
                    notes.append(QStringLiteral("# ") + line);
            }
            ResultFile::add(files, o.out, result, o.record, valenceHistogram, thicknessHistogram,
                            o.threads, notes);
        }
        addImages(files, input);
        err.flush();
        BatchProgress progress(withResult ? QStringLiteral("writing %1").arg(o.out)
                                          : QStringLiteral("writing the result images"));
        // CreateNew repeats the rule of checkFiles at the moment of writing: without --force, a
        // file that appeared during the calculation is not replaced.
        written = files.save(o.force ? OutputFiles::Replace : OutputFiles::CreateNew, messages,
                             o.threads);
    } else {
        messages << refused;
    }
    // Stands outside the block above, so the progress watcher has ended and its lines cannot fall
    // between these.
    report(messages);
    if (!written)
        status = Rejected;
    return written;
}

// Passes on what a reader said, notes first. An empty error means that the file was read, so no
// blank line is printed for it.
void BatchRun::reportRead(const QStringList& notes, const QString& error)
{
    QStringList lines = notes;
    if (!error.isEmpty())
        lines << error;
    report(lines);
}

void BatchRun::report(const QStringList& lines)
{
    // As the window's message box shows them: one line each, white space simplified.
    for (const QString& line : lines)
        err << line.simplified() << '\n';
    // Flushed so that these lines stand ahead of anything another thread writes to standard error
    // next.
    err.flush();
}

// For mistakes in what the user gave, as opposed to Rejected for a calculation or a save that was
// refused. It only reports and sets the status; the caller still has to return false to stop the
// run.
void BatchRun::usage(const QString& text)
{
    err << "zela-batch: " << text << Qt::endl;
    status = UsageError;
}
