/*
 * Holds the settings of an analysis and carries them between a JSON file, comparisons with another
 * session and the input of the calculation. save writes what toJson builds and open hands the
 * file's bytes to fromJson; the two use the same keys, and both send file paths through PathStyle.
 * changed relies on the operators == of the nested types, and analysisInput joins the settings
 * with spectra and maps that the caller has already loaded. A new setting therefore has to be
 * added to toJson, fromJson and the comparison, and to analysisInput when it affects the
 * calculation.
 */
#include "session/analysissession.h"

#include "calc/analysis.h"
#include "calc/constrainedlcf.h"
#include "calc/subtractedmu.h"
#include "data/amute.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace {

// fromJson refuses a text whose "format" differs from this, so changing it would shut out the
// files saved before.
const char* const FormatName = "zela analysis";

// Messages are looked up under the context AnalysisSession, so their translations have to be filed
// under that name.
QString tr(const char* text)
{
    return QCoreApplication::translate("AnalysisSession", text);
}

// Paths in the file: relative to its folder when below it, so that a folder of data with its
// session can move as a whole.
class PathStyle
{
public:
    // No session path: every path absolute.
    explicit PathStyle(const QString& sessionPath)
        : folder(QFileInfo(sessionPath).absoluteDir())
        , relative(!sessionPath.isEmpty())
    {
    }
    // With the session in /data/run, /data/run/a/x.dat is stored as a/x.dat, while
    // /data/other/y.dat would need a leading ".." and is stored absolute. A relative path handed
    // in counts from the current directory of the process, not from the session's folder.
    QString stored(const QString& path) const
    {
        // Empty means that no file is chosen and has to come back empty from read().
        if (path.isEmpty())
            return path;
        if (!relative)
            return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
        // relativeFilePath returns an absolute path when there is no relative way, as between two
        // Windows drives; hence the second test below.
        const QString relative = folder.relativeFilePath(QFileInfo(path).absoluteFilePath());
        return relative.startsWith(QLatin1String("..")) || QDir::isAbsolutePath(relative)
                   ? QDir::cleanPath(QFileInfo(path).absoluteFilePath())
                   : relative;
    }
    // An absolute path passes through with only its form cleaned, because absoluteFilePath leaves
    // it alone. An empty one is caught first, since it would otherwise turn into the folder
    // itself.
    QString read(const QString& path) const
    {
        return path.isEmpty() ? path : QDir::cleanPath(folder.absoluteFilePath(path));
    }
    QJsonArray stored(const QStringList& paths) const
    {
        QJsonArray a;
        for (const QString& p : paths)
            a.append(stored(p));
        return a;
    }
    // A missing key or a value that is no array gives an empty list. An element that is no string
    // stays in the list as an empty path, so the later ones keep their positions.
    QStringList read(const QJsonValue& v) const
    {
        QStringList paths;
        for (const QJsonValue& p : v.toArray())
            paths.append(read(p.toString()));
        return paths;
    }

private:
    QDir folder;
    bool relative;
};

QJsonArray texts(const QStringList& list)
{
    return QJsonArray::fromStringList(list);
}

// The counterpart of the overload above, without any path handling; use it for lists that are not
// file names.
QStringList texts(const QJsonValue& v)
{
    QStringList list;
    for (const QJsonValue& t : v.toArray())
        list.append(t.toString());
    return list;
}

// The bounds are written even while automatic is set, although analysisInput ignores them then, so
// typed values are not lost by saving.
QJsonObject histogramJson(const AnalysisSession::Histogram& h)
{
    return {{"automatic", h.automatic}, {"from", h.from}, {"to", h.to}, {"bins", h.bins}};
}

AnalysisSession::Histogram histogramOf(const QJsonObject& o)
{
    AnalysisSession::Histogram h;
    // automatic and bins fall back to the initial values of Histogram when their keys are missing;
    // from and to become empty instead.
    h.automatic = o.value("automatic").toBool(h.automatic);
    h.from = o.value("from").toString();
    h.to = o.value("to").toString();
    h.bins = o.value("bins").toString(h.bins);
    return h;
}

} // namespace

// The shift is compared as text, so "1" and "1.0" count as different although they mean the same
// number.
bool AnalysisSession::Spectrum::operator==(const Spectrum& o) const
{
    return file == o.file && shift == o.shift;
}

bool AnalysisSession::Reference::operator==(const Reference& o) const
{
    return valence == o.valence && used == o.used && spectrum == o.spectrum;
}

bool AnalysisSession::Point::operator==(const Point& o) const
{
    return energy == o.energy && used == o.used && vPoint == o.vPoint && lcf == o.lcf &&
           file == o.file;
}

// A member added to StackInput has to be compared here as well, or changed() would not report
// Stack for it.
bool AnalysisSession::StackInput::operator==(const StackInput& o) const
{
    return files == o.files && energyFile == o.energyFile && flatFiles == o.flatFiles &&
           darkFiles == o.darkFiles && dataset == o.dataset && energyDataset == o.energyDataset &&
           flatDataset == o.flatDataset && darkDataset == o.darkDataset && signal == o.signal &&
           pick == o.pick;
}

bool AnalysisSession::Histogram::operator==(const Histogram& o) const
{
    return automatic == o.automatic && from == o.from && to == o.to && bins == o.bins;
}

// The corners count even when set is false on both sides, so two unset boxes with different
// corners are unequal.
bool AnalysisSession::PixelBox::operator==(const PixelBox& o) const
{
    return set == o.set && x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1;
}

bool AnalysisSession::WindowState::operator==(const WindowState& o) const
{
    return spectrumFolders == o.spectrumFolders && pointFolders == o.pointFolders &&
           displayFiles == o.displayFiles && displayFolder == o.displayFolder &&
           mapsFolder == o.mapsFolder && resultFolder == o.resultFolder &&
           spectrumFilter == o.spectrumFilter && stackShown == o.stackShown &&
           resultMapTable == o.resultMapTable && dataMapTable == o.dataMapTable;
}

AnalysisSession AnalysisSession::windowDefaults()
{
    static const double energies[] = {8313, 8381, 8390, 8404.5, 8460, 8475};
    constexpr int VPoint = 2;
    AnalysisSession s;
    // Row i gets the valence i, and only the first two rows are used: "0" and "1" are switched on,
    // "2" and later ones are off. The spectrum stays empty.
    for (int i = 0; i < RefCount; ++i)
        s.references.append(Reference{shown(i), i < 2, {}});
    for (int i = 0; i < PointCount; ++i) {
        Point p;
        // Exactly one row is marked, the third, whose energy in the list above is 8390.
        p.vPoint = i == VPoint;
        // Rows beyond the list keep an empty energy, which analysisInput reads as 0.
        if (i < int(std::size(energies)))
            p.energy = shown(energies[i]);
        s.points.append(p);
    }
    s.edge = shown(8350);
    return s;
}

QString AnalysisSession::shown(double v)
{
    return QString::number(v, 'g', 6);
}

// Rounds v to the digits that shown() gives, for example 0.123456789 to 0.123457, so a calculation
// from the session works with the same number as one from the displayed text.
double AnalysisSession::asShown(double v)
{
    return shown(v).toDouble();
}

// Copies the input as it stands, without touching the files; pick is not carried over.
StackRequest AnalysisSession::StackInput::request() const
{
    StackRequest r;
    r.files = files;
    r.energyFile = energyFile;
    r.flatFiles = flatFiles;
    r.darkFiles = darkFiles;
    r.dataset = dataset;
    r.energyDataset = energyDataset;
    r.flatDataset = flatDataset;
    r.darkDataset = darkDataset;
    // An empty signal leaves the initial value of StackRequest in force instead of handing an
    // empty text to the parser.
    if (!signal.isEmpty())
        StackReader::parseSignal(signal, r.signal);
    return r;
}

// Returns the groups in which the two sessions differ, and no flag at all when they are equal. The
// result is the same whichever of the two is asked.
AnalysisSession::Parts AnalysisSession::changed(const AnalysisSession& b) const
{
    Parts parts;
    // Each row ties one group of fields to its flag. All rows are evaluated, so several flags can
    // be set together, and a difference in preEdgeEnd alone already gives Edge. A field left out
    // here could change without any flag being raised.
    const struct
    {
        bool same;
        Part part;
    } checks[] = {
        {references == b.references, References},
        {target == b.target, Target},
        {points == b.points, Points},
        {stack == b.stack, Stack},
        {edge == b.edge && preEdgeEnd == b.preEdgeEnd && postEdgeStart == b.postEdgeStart, Edge},
        {nonEquivalent == b.nonEquivalent && linearBackground == b.linearBackground &&
             lcfMap == b.lcfMap && lcfConstraint == b.lcfConstraint &&
             lcfConstant == b.lcfConstant && fitRange == b.fitRange &&
             energyShift == b.energyShift && fitShift == b.fitShift &&
             whitelineRange == b.whitelineRange && refSubtractPost == b.refSubtractPost &&
             targetSubtractPost == b.targetSubtractPost,
         Method},
        {maskEnabled == b.maskEnabled && maskAmountBelow == b.maskAmountBelow &&
             maskRFactorAbove == b.maskRFactorAbove,
         Mask},
        {record == b.record, Record},
        {valenceHistogram == b.valenceHistogram && thicknessHistogram == b.thicknessHistogram,
         Histograms},
        {align == b.align && alignReference == b.alignReference && shiftsFile == b.shiftsFile &&
             alignMode == b.alignMode,
         Alignment},
        {components == b.components && clusters == b.clusters && seed == b.seed, Decomposition},
        {region == b.region, Region},
        {resultFile == b.resultFile && tiffPrefix == b.tiffPrefix && pngPrefix == b.pngPrefix &&
             h5File == b.h5File && shiftsOut == b.shiftsOut && regionOut == b.regionOut,
         Outputs},
        {threads == b.threads, Threads},
        {window == b.window, Window},
    };
    for (const auto& c : checks) {
        if (!c.same)
            parts |= c.part;
    }
    return parts;
}

// usedOnly leaves out references that are switched off, but the target and the points are listed
// whatever their state. The order is references, target, points, stack, shifts file, and a file
// named twice appears twice.
QStringList AnalysisSession::inputFiles(bool usedOnly) const
{
    QStringList files;
    // FILE#N names column N of FILE.
    auto spectrumFile = [](QString file) {
        int column = 0;
        // file is a copy made for this call, so the session keeps its #N while the list gets a
        // name that can be looked up on disk.
        AMutE::splitColumn(file, column);
        return file;
    };
    for (const Reference& r : references) {
        if (r.used || !usedOnly)
            files.append(spectrumFile(r.spectrum.file));
    }
    files.append(spectrumFile(target.file));
    for (const Point& p : points)
        files.append(p.file);
    files << stack.files << stack.energyFile << stack.flatFiles << stack.darkFiles << shiftsFile;
    // Fields without a file have put empty texts into the list; removing them here in one step
    // spares a test at each append above.
    files.removeAll(QString());
    return files;
}

// path only decides how file paths are written down; putting the text on disk is left to save().
// fromJson has to be given the place where the text lies, or relative paths would point into
// another folder.
QByteArray AnalysisSession::toJson(const QString& path) const
{
    const PathStyle paths(path);
    QJsonArray refs;
    for (const Reference& r : references) {
        // A column suffix such as #2 goes through stored() as part of the file name and so is kept
        // in the file.
        refs.append(QJsonObject{{"valence", r.valence},
                                {"used", r.used},
                                {"file", paths.stored(r.spectrum.file)},
                                {"shift", r.spectrum.shift}});
    }
    QJsonArray pts;
    for (const Point& p : points) {
        pts.append(QJsonObject{{"energy", p.energy},
                               {"used", p.used},
                               {"vPoint", p.vPoint},
                               {"lcf", p.lcf},
                               {"file", paths.stored(p.file)}});
    }
    // fromJson looks the values up by these very key names. A key renamed on one side only raises
    // no error there: the value is taken as missing and silently replaced by a default.
    QJsonObject root{
        {"format", FormatName},
        {"version", FormatVersion},
        {"references", refs},
        {"target", QJsonObject{{"file", paths.stored(target.file)}, {"shift", target.shift}}},
        {"points", pts},
        {"stack", QJsonObject{{"files", paths.stored(stack.files)},
                              {"energyFile", paths.stored(stack.energyFile)},
                              {"flatFiles", paths.stored(stack.flatFiles)},
                              {"darkFiles", paths.stored(stack.darkFiles)},
                              {"dataset", stack.dataset},
                              {"energyDataset", stack.energyDataset},
                              {"flatDataset", stack.flatDataset},
                              {"darkDataset", stack.darkDataset},
                              {"signal", stack.signal},
                              {"pick", texts(stack.pick)}}},
        {"edge", QJsonObject{{"energy", edge},
                             {"preEdgeEnd", preEdgeEnd},
                             {"postEdgeStart", postEdgeStart}}},
        {"method", QJsonObject{{"nonEquivalent", nonEquivalent},
                               {"linearBackground", linearBackground},
                               {"lcfMap", lcfMap},
                               {"lcfConstraint", lcfConstraint},
                               {"lcfConstant", lcfConstant},
                               {"fitRange", fitRange},
                               {"energyShift", energyShift},
                               {"fitShift", fitShift},
                               {"whitelineRange", whitelineRange},
                               {"refSubtractPost", refSubtractPost},
                               {"targetSubtractPost", targetSubtractPost}}},
        {"mask", QJsonObject{{"enabled", maskEnabled},
                             {"amountBelow", maskAmountBelow},
                             {"rfactorAbove", maskRFactorAbove}}},
        {"record", texts(record)},
        {"histograms", QJsonObject{{"valence", histogramJson(valenceHistogram)},
                                   {"thickness", histogramJson(thicknessHistogram)}}},
        {"decomposition", QJsonObject{{"components", components},
                                      {"clusters", clusters},
                                      {"seed", seed}}},
        {"alignment", QJsonObject{{"align", align},
                                  {"reference", alignReference},
                                  {"mode", alignMode},
                                  {"shiftsFile", paths.stored(shiftsFile)}}},
        {"outputs", QJsonObject{{"result", paths.stored(resultFile)},
                                {"tiffPrefix", paths.stored(tiffPrefix)},
                                {"pngPrefix", paths.stored(pngPrefix)},
                                {"h5", paths.stored(h5File)},
                                {"shifts", paths.stored(shiftsOut)},
                                {"region", paths.stored(regionOut)}}},
        {"threads", threads},
        {"window", QJsonObject{{"spectrumFolders", paths.stored(window.spectrumFolders)},
                               {"pointFolders", paths.stored(window.pointFolders)},
                               {"displayFiles", paths.stored(window.displayFiles)},
                               {"displayFolder", paths.stored(window.displayFolder)},
                               {"mapsFolder", paths.stored(window.mapsFolder)},
                               {"resultFolder", paths.stored(window.resultFolder)},
                               {"spectrumFilter", window.spectrumFilter},
                               {"stackShown", texts(window.stackShown)},
                               {"resultMapTable", window.resultMapTable},
                               {"dataMapTable", window.dataMapTable}}},
    };
    // The key is left out for an unset box because fromJson takes its presence as the set flag. A
    // box with all four corners at 0 still writes four members and is read back as set; the
    // corners of an unset box are not kept.
    if (region.set) {
        root.insert("region", QJsonObject{{"x0", region.x0},
                                          {"y0", region.y0},
                                          {"x1", region.x1},
                                          {"y1", region.y1}});
    }
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// session is assigned only at the very end, so a refused text leaves the caller's session as it
// was, with the reason in error. Only the format name and the version can cause a refusal once the
// text parses as an object; other missing or mistyped values get defaults.
bool AnalysisSession::fromJson(const QByteArray& text, const QString& path,
                               AnalysisSession& session, QString& error)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &parseError);
    // An invalid document yields an empty object here, so taking it before the check is harmless.
    const QJsonObject root = doc.object();
    const QString name = QDir::toNativeSeparators(path);
    if (doc.isNull() || !doc.isObject() || root.value("format").toString() != FormatName) {
        error = tr("%1 is no zela analysis.").arg(name);
        return false;
    }
    // A version that is missing or not a whole number becomes 0 and is refused by the second
    // check. Versions from 1 up to FormatVersion are read by the same code, with defaults for keys
    // they lack. A higher one gets its own message, which tells the user to look for a newer
    // program.
    const int version = root.value("version").toInt(0);
    if (version > FormatVersion) {
        error = tr("%1 is an analysis of format %2, newer than this zela reads (%3); it needs a "
                   "newer zela.")
                    .arg(name)
                    .arg(version)
                    .arg(FormatVersion);
        return false;
    }
    if (version < 1) {
        error = tr("%1 is no zela analysis.").arg(name);
        return false;
    }

    const PathStyle paths(path);
    AnalysisSession s;
    for (const QJsonValue& v : root.value("references").toArray()) {
        const QJsonObject r = v.toObject();
        s.references.append(Reference{r.value("valence").toString(), r.value("used").toBool(),
                                      {paths.read(r.value("file").toString()),
                                       r.value("shift").toString()}});
    }
    const QJsonObject t = root.value("target").toObject();
    s.target = {paths.read(t.value("file").toString()), t.value("shift").toString()};
    for (const QJsonValue& v : root.value("points").toArray()) {
        const QJsonObject o = v.toObject();
        Point p;
        p.energy = o.value("energy").toString();
        p.used = o.value("used").toBool();
        p.vPoint = o.value("vPoint").toBool();
        p.lcf = o.value("lcf").toBool();
        p.file = paths.read(o.value("file").toString());
        s.points.append(p);
    }
    const QJsonObject st = root.value("stack").toObject();
    // The JSON value itself selects the overload of read() that returns a list; single paths are
    // turned into text first to select the other one.
    s.stack.files = paths.read(st.value("files"));
    s.stack.energyFile = paths.read(st.value("energyFile").toString());
    s.stack.flatFiles = paths.read(st.value("flatFiles"));
    s.stack.darkFiles = paths.read(st.value("darkFiles"));
    s.stack.dataset = st.value("dataset").toString();
    s.stack.energyDataset = st.value("energyDataset").toString();
    s.stack.flatDataset = st.value("flatDataset").toString();
    s.stack.darkDataset = st.value("darkDataset").toString();
    s.stack.signal = st.value("signal").toString();
    s.stack.pick = texts(st.value("pick"));

    const QJsonObject e = root.value("edge").toObject();
    s.edge = e.value("energy").toString();
    // Passing the current value as default keeps the initial setting when the key is missing. The
    // edge energy above has no such default and becomes empty.
    s.preEdgeEnd = e.value("preEdgeEnd").toString(s.preEdgeEnd);
    s.postEdgeStart = e.value("postEdgeStart").toString(s.postEdgeStart);
    const QJsonObject m = root.value("method").toObject();
    // Here the fields with a default argument keep their initial value when the key is missing,
    // while the others become false or empty whatever their initial value is.
    s.nonEquivalent = m.value("nonEquivalent").toBool(s.nonEquivalent);
    s.linearBackground = m.value("linearBackground").toBool(s.linearBackground);
    s.lcfMap = m.value("lcfMap").toBool();
    s.lcfConstraint = m.value("lcfConstraint").toString(s.lcfConstraint);
    s.lcfConstant = m.value("lcfConstant").toBool();
    s.fitRange = m.value("fitRange").toString();
    s.energyShift = m.value("energyShift").toString();
    s.fitShift = m.value("fitShift").toBool();
    s.whitelineRange = m.value("whitelineRange").toString();
    s.refSubtractPost = m.value("refSubtractPost").toBool();
    s.targetSubtractPost = m.value("targetSubtractPost").toBool();
    const QJsonObject d = root.value("decomposition").toObject();
    s.components = d.value("components").toInt();
    s.clusters = d.value("clusters").toInt();
    s.seed = d.value("seed").toString();
    const QJsonObject mask = root.value("mask").toObject();
    s.maskEnabled = mask.value("enabled").toBool();
    s.maskAmountBelow = mask.value("amountBelow").toString();
    s.maskRFactorAbove = mask.value("rfactorAbove").toString();
    // Without the key the initial list stays; a key with an empty array is a real choice and
    // empties the list.
    if (root.contains("record"))
        s.record = texts(root.value("record"));
    const QJsonObject h = root.value("histograms").toObject();
    s.valenceHistogram = histogramOf(h.value("valence").toObject());
    s.thicknessHistogram = histogramOf(h.value("thickness").toObject());
    const QJsonObject a = root.value("alignment").toObject();
    s.align = a.value("align").toBool();
    s.alignReference = a.value("reference").toString();
    s.alignMode = a.value("mode").toString();
    s.shiftsFile = paths.read(a.value("shiftsFile").toString());
    const QJsonObject r = root.value("region").toObject();
    // Any member makes the box count as set, and missing corners are 0: a region holding only x0 =
    // 5 is read as a set box from (5, 0) to (0, 0).
    s.region.set = !r.isEmpty();
    s.region.x0 = r.value("x0").toInt();
    s.region.y0 = r.value("y0").toInt();
    s.region.x1 = r.value("x1").toInt();
    s.region.y1 = r.value("y1").toInt();
    const QJsonObject out = root.value("outputs").toObject();
    s.resultFile = paths.read(out.value("result").toString());
    s.tiffPrefix = paths.read(out.value("tiffPrefix").toString());
    s.pngPrefix = paths.read(out.value("pngPrefix").toString());
    s.h5File = paths.read(out.value("h5").toString());
    s.shiftsOut = paths.read(out.value("shifts").toString());
    s.regionOut = paths.read(out.value("region").toString());
    // A thread count out of range (a hand-edited file) is one per core.
    const int threads = root.value("threads").toInt();
    s.threads = threads >= 0 && threads <= MaxThreads ? threads : 0;
    const QJsonObject w = root.value("window").toObject();
    s.window.spectrumFolders = paths.read(w.value("spectrumFolders"));
    s.window.pointFolders = paths.read(w.value("pointFolders"));
    s.window.displayFiles = paths.read(w.value("displayFiles"));
    s.window.displayFolder = paths.read(w.value("displayFolder").toString());
    s.window.mapsFolder = paths.read(w.value("mapsFolder").toString());
    s.window.resultFolder = paths.read(w.value("resultFolder").toString());
    s.window.spectrumFilter = w.value("spectrumFilter").toString();
    s.window.stackShown = texts(w.value("stackShown"));
    s.window.resultMapTable = w.value("resultMapTable").toInt();
    s.window.dataMapTable = w.value("dataMapTable").toInt();
    // The last step, reached only when nothing was refused, replaces the caller's session as a
    // whole.
    session = s;
    return true;
}

bool AnalysisSession::save(const QString& path, QString& error) const
{
    // QSaveFile writes to a temporary file and puts it in place of the old one in commit(), so a
    // failed save leaves an earlier session file intact.
    QSaveFile file(path);
    // The order matters: the text is written only to an opened file and committed only after a
    // successful write, so errorString() below belongs to the step that failed.
    if (!file.open(QIODevice::WriteOnly) || file.write(toJson(path)) < 0 || !file.commit()) {
        error = tr("%1 could not be written: %2")
                    .arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    return true;
}

// Data files that are gone do not make this fail: the session is taken over and true returned,
// with their names in missing when the caller passes a list. On failure neither session nor
// missing is changed.
bool AnalysisSession::open(const QString& path, AnalysisSession& session, QString& error,
                           QStringList* missing)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = tr("%1 could not be read: %2")
                    .arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    if (!fromJson(file.readAll(), path, session, error))
        return false;
    if (missing != nullptr) {
        // The caller's list is replaced, not added to, so a list from an earlier call can be
        // passed again.
        missing->clear();
        for (const QString& f : session.inputFiles()) {
            // isFile() is false for a folder as well as for a path that does not exist, so both
            // are reported.
            if (!QFileInfo(f).isFile())
                missing->append(f);
        }
    }
    return true;
}

// refs and maps belong to the rows of references and points by index, and either may be shorter or
// hold null. The input carries the pointers on, so the spectra and maps have to live as long as it
// is used.
AnalysisInput AnalysisSession::analysisInput(const std::vector<const AMutE*>& refs,
                                             const AMutE* targetSpectrum,
                                             const std::vector<const A2DData*>& maps) const
{
    AnalysisInput in;
    for (int i = 0; i < references.size(); ++i) {
        ReferenceInput r;
        r.used = references.at(i).used;
        r.valence = references.at(i).valence.toDouble();
        // A row without a spectrum still gets its entry, with null, so index i in in.refs remains
        // row i of the session.
        r.spectrum = i < int(refs.size()) ? refs.at(std::size_t(i)) : nullptr;
        in.refs.push_back(r);
    }
    in.target = targetSpectrum;

    // The table's absorbance of a spectrum at energy e, as its field shows it; empty is 0.
    auto shownMu = [](const AMutE* s, double e, bool post) {
        // A missing spectrum, or an energy at which subtractedMuAt finds no value, counts as 0.
        // Otherwise the value is rounded to six digits: 0.12345678 enters the calculation as
        // 0.123457.
        double v = 0.0;
        return s != nullptr && subtractedMuAt(*s, e, post, &v) ? asShown(v) : 0.0;
    };
    for (int i = 0; i < points.size(); ++i) {
        const Point& given = points.at(i);
        PointInput p;
        p.used = given.used;
        p.vPoint = given.vPoint;
        p.lcf = given.lcf;
        p.map = i < int(maps.size()) ? maps.at(std::size_t(i)) : nullptr;
        // A point counts as loaded exactly when the caller gave a map for its row; its file name
        // plays no part here.
        p.loaded = p.map != nullptr;
        p.energy = given.energy.toDouble();
        // Every spectrum passed in gets an entry, also null ones and those of unused rows, so
        // refMu keeps the order of refs.
        for (const AMutE* s : refs)
            p.refMu.push_back(shownMu(s, p.energy, refSubtractPost));
        p.targetMu = shownMu(targetSpectrum, p.energy, targetSubtractPost);
        in.points.push_back(p);
    }
    // With nonEquivalent off, fourPoints is set whatever lcfMap says. With it on, lcfMap decides:
    // set, it leaves both fourPoints and in.nonEquivalent false; not set, in.nonEquivalent is
    // true.
    in.fourPoints = !nonEquivalent;
    in.nonEquivalent = nonEquivalent && !lcfMap;
    in.spectro.lcfMap = lcfMap;
    ConstrainedLcf::parse(lcfConstraint, in.spectro.constraint);
    in.spectro.constant = lcfConstant;
    in.background = linearBackground ? NeqBackground::Linear : NeqBackground::Victoreen;
    in.refSubtractPost = refSubtractPost;
    in.targetSubtractPost = targetSubtractPost;
    in.threads = threads;
    in.mask.enabled = maskEnabled;
    // An empty or unreadable text becomes NaN, which keeps it apart from a threshold typed as 0.
    auto threshold = [](const QString& text) {
        bool ok = false;
        const double v = text.trimmed().toDouble(&ok);
        return ok ? v : qQNaN();
    };
    in.mask.amountBelow = threshold(maskAmountBelow);
    in.mask.rfactorAbove = threshold(maskRFactorAbove);

    // Typed ranges, or those the window fills in when the range is automatic.
    const Analysis analysis(in);
    // The automatic ranges are asked of an Analysis built from the input so far, so the
    // references, points and method have to be filled in before this place and the two histograms
    // after it.
    double vmin = 0.0;
    double vmax = 0.0;
    analysis.valenceRange(vmin, vmax);
    auto range = [](const Histogram& h, double autoFrom, double autoTo) {
        // Typed bounds are used as they are, with 0 for text that is no number. Automatic ones are
        // rounded to the digits a field would show, and the number of bins comes from the text in
        // both cases.
        if (!h.automatic)
            return HistogramRange{h.from.toDouble(), h.to.toDouble(), h.bins.toDouble(), false};
        return HistogramRange{asShown(autoFrom), asShown(autoTo), h.bins.toDouble(), true};
    };
    // Half a unit is added at both ends: valences from 0 to 3 give a range from -0.5 to 3.5.
    in.valenceHistogram = range(valenceHistogram, vmin - 0.5, vmax + 0.5);
    // The lower end is fixed at -0.5 and only the upper one follows the data: a total edge jump of
    // 1.2345678 gives 1.7345678, rounded to 1.73457.
    in.thicknessHistogram = range(thicknessHistogram, -0.5, analysis.totalEdgeJump() + 0.5);
    return in;
}
