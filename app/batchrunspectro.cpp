// zela-batch's per-pixel spectroscopy: --method lcf-map with --fit-range, --lcf-constant and
// --constraint, the energy shift (--shift, --fit-shift), --whiteline-range and
// --normalised-out.
#include "app/batchprogress.h"
#include "app/batchrun.h"
#include "calc/analysis.h"
#include "calc/resultfile.h"
#include "calc/spectroanalysis.h"
#include "data/a2ddata.h"
#include "data/amute.h"
#include "stack/hdf5cubewriter.h"

#include <QCommandLineParser>
#include <QFile>
#include <QTextStream>

#include <cmath>

// Must run before the parser processes the arguments, since parseSpectro asks for these names. The
// first list takes a value each, the second are plain flags.
void BatchRun::addSpectroOptions(QCommandLineParser& parser)
{
    for (const char* name :
         {"fit-range", "constraint", "shift", "whiteline-range", "normalised-out"})
        parser.addOption(
            QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("value")));
    for (const char* flag : {"lcf-constant", "fit-shift"})
        parser.addOption(QCommandLineOption(QString::fromLatin1(flag)));
}

// Relies on o.lcfMap being set already, since the checks below decide by it. The first error ends
// the reading, and fields filled until then keep their new values.
bool BatchRun::parseSpectro(const QCommandLineParser& parser, Options& o, QString& error)
{
    auto text = [&parser](const char* name) {
        // The parser's text is treated as one raw argument byte per character: toLatin1 gives the
        // bytes back and decodeName reads them in the encoding of file names. Blanks around the
        // value are dropped.
        return QFile::decodeName(parser.value(QString::fromLatin1(name)).toLatin1()).trimmed();
    };
    auto isSet = [&parser](const char* name) { return parser.isSet(QString::fromLatin1(name)); };

    const struct
    {
        const char* name;
        EnergyRange* range;
    } ranges[] = {{"fit-range", &o.fitRange}, {"whiteline-range", &o.whiteRange}};
    for (const auto& r : ranges) {
        QString why;
        // The range is written straight into the options through the pointer; an option that was
        // not given leaves its range untouched.
        if (isSet(r.name) && !EnergyRange::parse(text(r.name), *r.range, why)) {
            error = tr("--%1: %2").arg(QString::fromLatin1(r.name), why);
            return false;
        }
    }
    if (isSet("constraint") && !ConstrainedLcf::parse(text("constraint"), o.constraint)) {
        error = tr("--constraint: '%1' is none of none, nonneg, sum1, nonneg-sum1")
                    .arg(text("constraint"));
        return false;
    }
    o.lcfConstant = isSet("lcf-constant");
    o.fitShift = isSet("fit-shift");
    if (isSet("shift")) {
        bool ok = false;
        o.shift = text("shift").toDouble(&ok);
        // The text "inf" or "nan" converts without an error, so the conversion alone does not keep
        // such a shift out.
        if (!ok || !std::isfinite(o.shift)) {
            error = tr("--shift: '%1' is not a number").arg(text("shift"));
            return false;
        }
        // Kept apart from the value, so that an explicit shift of 0 is told from none.
        o.shiftSet = true;
    }
    if (o.shiftSet && o.fitShift) {
        error = tr("--shift and --fit-shift exclude each other");
        return false;
    }
    if (!o.lcfMap) {
        // The range also chooses the energies of the principal components and clusters.
        const bool decomposed = isSet("pca") || isSet("clusters");
        for (const char* name : {"fit-range", "constraint", "lcf-constant", "fit-shift"}) {
            // Without the map LCF, "--pca 3 --fit-range 7100:7200" passes, while "--pca 3
            // --constraint sum1" is refused. A fixed --shift is not in the list, as it moves the
            // references for the other methods too.
            if (isSet(name) && !(decomposed && QLatin1String(name) == QLatin1String("fit-range"))) {
                error = tr("--%1 needs --method lcf-map").arg(QString::fromLatin1(name));
                return false;
            }
        }
    }
    if (o.lcfMap && !parser.values(QStringLiteral("target")).isEmpty()) {
        error = tr("--method lcf-map fits the maps only; --target needs --method neq "
                   "or points");
        return false;
    }
    if (isSet("normalised-out")) {
        // Read without text(), which would trim blanks that belong to a file name. Decoding and
        // encoding must give the same bytes again: in a UTF-8 locale a lone byte 0xFF becomes a
        // replacement character, comes back as three bytes, and the file would get another name
        // than typed.
        const QByteArray raw = parser.value(QStringLiteral("normalised-out")).toLatin1();
        o.normalisedOut = QFile::decodeName(raw);
        if (o.normalisedOut.isEmpty() || QFile::encodeName(o.normalisedOut) != raw) {
            error = tr("--normalised-out: '%1' is no file name valid in the system's "
                       "encoding")
                        .arg(o.normalisedOut);
            return false;
        }
    }
    return true;
}

bool BatchRun::checkSpectroFiles(const Options& o, QString& error)
{
    if (o.normalisedOut.isEmpty())
        return true;
    // Compared with the other files of the run before mayWrite is asked, so --force cannot make
    // two outputs share one file. Empty names are left out of the list.
    QStringList others = QStringList{o.out} + ResultFile::histogramPaths(o.out) + imageFiles(o);
    if (!o.roiOut.isEmpty())
        others.append(o.roiOut);
    if (!o.shiftsOut.isEmpty())
        others.append(o.shiftsOut);
    for (const QString& other : std::as_const(others)) {
        if (samePath(o.normalisedOut, other)) {
            error = tr("--normalised-out %1 is also another output").arg(quoted(o.normalisedOut));
            return false;
        }
    }
    return mayWrite(o.normalisedOut, o.force, error);
}

void BatchRun::spectroInput(AnalysisInput& in) const
{
    const Options& o = options;
    SpectroInput& s = in.spectro;
    s.lcfMap = o.lcfMap;
    s.fitFrom = o.fitRange.from;
    s.fitTo = o.fitRange.to;
    s.constant = o.lcfConstant;
    s.constraint = o.constraint;
    s.whiteFrom = o.whiteRange.from;
    s.whiteTo = o.whiteRange.to;
    // The limits count from the edge and are made absolute here: an edge of 7112 with -30 and 50
    // gives 7082 and 7162. The names are the numbers held by the run, not the texts in the
    // options, and must be set before.
    s.preEnd = edge + preEnd;
    s.edge = edge;
    s.postStart = edge + postStart;
    // One recorded map within the range is enough. The test depends on the order of the ResultMap
    // values: a map added between the two ends counts as reference-free, one moved outside no
    // longer does.
    for (int m : o.record)
        s.referenceFree = s.referenceFree ||
                          (m >= ResultMap::EdgeJumpMap && m <= ResultMap::WhiteLineSigmaMap);
}

// Moves the energy scale of the references by the fitted or the given shift. It adds to what they
// hold, so a second call would shift them twice.
bool BatchRun::applyShift()
{
    const Options& o = options;
    double shift = o.shift;
    if (o.fitShift) {
        const AnalysisInput input = analysisInput();
        const Analysis analysis(input);
        SpectroAnalysis::Shift s;
        // Text still buffered must come out ahead of the progress. The inner scope ends the
        // progress before a result or an error is printed.
        err.flush();
        {
            BatchProgress progress(QStringLiteral("fitting the energy shift"));
            s = SpectroAnalysis(analysis).fitShift(o.roi ? &o.region : nullptr);
        }
        // A failed fit returns before the loop, so the references stay unshifted.
        if (!s.found) {
            err << "zela-batch: --fit-shift: " << s.error << Qt::endl;
            status = Rejected;
            return false;
        }
        out << QStringLiteral("Energy shift: %1 +- %2 eV (references to the stack, mean of %3 "
                              "pixels, valence %4)")
                   .arg(s.shift, 0, 'f', 3)
                   .arg(s.sigma, 0, 'f', 3)
                   .arg(s.pixels)
                   .arg(s.valence, 0, 'f', 3)
            << Qt::endl;
        shift = s.shift;
    } else if (!o.shiftSet) {
        // Neither option given: the references keep their scale and their curves are not fitted
        // again.
        return true;
    }
    // As a shift typed into each reference's dE field, which the window follows by fitting
    // the reference's curves again on the shifted scale.
    for (const std::unique_ptr<AMutE>& r : refs) {
        // The shift goes in before the fit, which would otherwise use the old scale.
        r->energyShift += shift;
        r->fitBackground();
    }
    return true;
}

// Succeeds without work when no file was asked for; a failure sets the status as well as the
// result.
bool BatchRun::writeNormalised(const AnalysisInput& input)
{
    const Options& o = options;
    if (o.normalisedOut.isEmpty())
        return true;
    const Analysis analysis(input);
    const SpectroAnalysis spectro(analysis);
    std::vector<float> values;
    int width = 0;
    int height = 0;
    QString error;
    bool written = false;
    err.flush();
    {
        BatchProgress progress(QStringLiteral("writing %1").arg(o.normalisedOut));
        // The stack is written only if normalising succeeded, as the values and the size come from
        // that call. If it fails, error is still empty, and the message below tells the two cases
        // apart by that.
        written = spectro.normalisedStack(values, width, height) &&
                  Hdf5CubeWriter::write(o.normalisedOut, spectro.energies(), width, height,
                                        values, error);
    }
    if (!written) {
        err << "zela-batch: --normalised-out: "
            << (error.isEmpty() ? QStringLiteral("the spectra cannot be normalised") : error)
            << Qt::endl;
        status = Rejected;
    }
    return written;
}
