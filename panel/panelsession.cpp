/*
 * Stores a panel session in QSettings and reads it back over a fallback session. save() and load()
 * are mirror images: a key, group or array name changed in one must change in the other, or the
 * stored value is silently passed over for the fallback's. The lists of references and points are
 * matched by position, and their lengths on loading come from the fallback, not from the store.
 * Numbers typed as text stay text here; only the thread count is parsed and checked.
 */
#include "panel/panelsession.h"

#include <QSettings>

namespace {

// The keys are relative to whatever array entry or group the caller has open, which lets the same
// three names serve each reference and the target. Called with none open, it would write at the
// top level.
void saveSpectrum(QSettings& s, const PanelSession::Spectrum& spectrum)
{
    s.setValue(QStringLiteral("file"), spectrum.file);
    s.setValue(QStringLiteral("shift"), spectrum.shift);
    s.setValue(QStringLiteral("folder"), spectrum.folder);
}

// The fallback stands in only for a key that is absent. A file name stored as empty comes back
// empty, even if the fallback names a file.
PanelSession::Spectrum loadSpectrum(const QSettings& s, const PanelSession::Spectrum& fallback)
{
    PanelSession::Spectrum spectrum;
    spectrum.file = s.value(QStringLiteral("file"), fallback.file).toString();
    spectrum.shift = s.value(QStringLiteral("shift"), fallback.shift).toString();
    spectrum.folder = s.value(QStringLiteral("folder"), fallback.folder).toString();
    return spectrum;
}

QString text(const QSettings& s, const char* key, const QString& fallback)
{
    return s.value(QLatin1String(key), fallback).toString();
}

// An INI file gives the value back as text; toBool() reads an empty text, "0" and "false" as false
// and other text as true.
bool flag(const QSettings& s, const char* key, bool fallback)
{
    return s.value(QLatin1String(key), fallback).toBool();
}

} // namespace

void PanelSession::save(QSettings& s) const
{
    // Passing the size stores it even for an empty list. It also hides entries left from a longer
    // list saved earlier: those stay in the store, but load() stops at the size.
    s.beginWriteArray(QStringLiteral("references"), int(references.size()));
    for (int i = 0; i < references.size(); ++i) {
        const Reference& r = references.at(i);
        s.setArrayIndex(i);
        s.setValue(QStringLiteral("valence"), r.valence);
        s.setValue(QStringLiteral("used"), r.used);
        saveSpectrum(s, r.spectrum);
    }
    // Each array and group has to be closed before the next begins, or the following keys would be
    // nested under it.
    s.endArray();
    s.beginGroup(QStringLiteral("target"));
    saveSpectrum(s, target);
    s.endGroup();

    s.beginWriteArray(QStringLiteral("points"), int(points.size()));
    for (int i = 0; i < points.size(); ++i) {
        const Point& p = points.at(i);
        s.setArrayIndex(i);
        s.setValue(QStringLiteral("energy"), p.energy);
        s.setValue(QStringLiteral("used"), p.used);
        s.setValue(QStringLiteral("vPoint"), p.vPoint);
        s.setValue(QStringLiteral("lcf"), p.lcf);
        s.setValue(QStringLiteral("file"), p.file);
        s.setValue(QStringLiteral("folder"), p.folder);
    }
    s.endArray();

    // From here on the full path is in the key, so no group or array may be open.
    s.setValue(QStringLiteral("edge/energy"), edge);
    s.setValue(QStringLiteral("edge/preEdgeEnd"), preEdgeEnd);
    s.setValue(QStringLiteral("edge/postEdgeStart"), postEdgeStart);
    s.setValue(QStringLiteral("method/nonEquivalent"), nonEquivalent);
    s.setValue(QStringLiteral("method/lcfMap"), lcfMap);
    s.setValue(QStringLiteral("method/lcfConstraint"), lcfConstraint);
    s.setValue(QStringLiteral("method/lcfConstant"), lcfConstant);
    s.setValue(QStringLiteral("method/linearBackground"), linearBackground);
    s.setValue(QStringLiteral("method/refSubtractPost"), refSubtractPost);
    s.setValue(QStringLiteral("method/targetSubtractPost"), targetSubtractPost);
    s.setValue(QStringLiteral("mask/enabled"), maskEnabled);
    s.setValue(QStringLiteral("mask/amountBelow"), maskAmountBelow);
    s.setValue(QStringLiteral("mask/rfactorAbove"), maskRFactorAbove);
    s.setValue(QStringLiteral("display/files"), displayFiles);
    s.setValue(QStringLiteral("display/folder"), displayFolder);
    s.setValue(QStringLiteral("maps/folder"), mapsFolder);
    s.setValue(QStringLiteral("result/file"), resultFile);
    s.setValue(QStringLiteral("result/folder"), resultFolder);
    s.setValue(QStringLiteral("dialogs/spectrumFilter"), spectrumFilter);
    s.setValue(QStringLiteral("calculation/threads"), threads);
}

PanelSession PanelSession::load(QSettings& s, const PanelSession& fallback)
{
    // Starting from a copy means that whatever the store lacks keeps its fallback value.
    PanelSession session = fallback;

    const int refs = s.beginReadArray(QStringLiteral("references"));
    // The shorter list decides. With 5 rows in the fallback and 3 stored, rows 0 to 2 are read and
    // the last two keep the fallback; with 7 stored, the last two are ignored. A store without the
    // array reports 0, so no row is touched.
    for (int i = 0; i < session.references.size() && i < refs; ++i) {
        Reference& r = session.references[i];
        s.setArrayIndex(i);
        r.valence = text(s, "valence", r.valence);
        r.used = flag(s, "used", r.used);
        r.spectrum = loadSpectrum(s, r.spectrum);
    }
    s.endArray();
    s.beginGroup(QStringLiteral("target"));
    session.target = loadSpectrum(s, session.target);
    s.endGroup();

    const int points = s.beginReadArray(QStringLiteral("points"));
    // Same rule as for the references: stored points never add rows to the session.
    for (int i = 0; i < session.points.size() && i < points; ++i) {
        Point& p = session.points[i];
        s.setArrayIndex(i);
        p.energy = text(s, "energy", p.energy);
        p.used = flag(s, "used", p.used);
        p.vPoint = flag(s, "vPoint", p.vPoint);
        p.lcf = flag(s, "lcf", p.lcf);
        p.file = text(s, "file", p.file);
        p.folder = text(s, "folder", p.folder);
    }
    s.endArray();

    session.edge = text(s, "edge/energy", session.edge);
    session.preEdgeEnd = text(s, "edge/preEdgeEnd", session.preEdgeEnd);
    session.postEdgeStart = text(s, "edge/postEdgeStart", session.postEdgeStart);
    session.nonEquivalent = flag(s, "method/nonEquivalent", session.nonEquivalent);
    session.lcfMap = flag(s, "method/lcfMap", session.lcfMap);
    session.lcfConstraint = text(s, "method/lcfConstraint", session.lcfConstraint);
    session.lcfConstant = flag(s, "method/lcfConstant", session.lcfConstant);
    session.linearBackground = flag(s, "method/linearBackground", session.linearBackground);
    session.refSubtractPost = flag(s, "method/refSubtractPost", session.refSubtractPost);
    session.targetSubtractPost = flag(s, "method/targetSubtractPost", session.targetSubtractPost);
    session.maskEnabled = flag(s, "mask/enabled", session.maskEnabled);
    session.maskAmountBelow = text(s, "mask/amountBelow", session.maskAmountBelow);
    session.maskRFactorAbove = text(s, "mask/rfactorAbove", session.maskRFactorAbove);
    // A list of one file may come back from an INI file as a plain string; toStringList() makes it
    // a list of one again.
    session.displayFiles =
        s.value(QStringLiteral("display/files"), session.displayFiles).toStringList();
    session.displayFolder = text(s, "display/folder", session.displayFolder);
    session.mapsFolder = text(s, "maps/folder", session.mapsFolder);
    session.resultFile = text(s, "result/file", session.resultFile);
    session.resultFolder = text(s, "result/folder", session.resultFolder);
    session.spectrumFilter = text(s, "dialogs/spectrumFilter", session.spectrumFilter);
    bool ok = false;
    // No default is given, so a missing key fails the conversion just as unreadable text does, and
    // ok stays false. Then, or for a negative number, the fallback's count is kept; 0 is accepted.
    const int threads = s.value(QStringLiteral("calculation/threads")).toInt(&ok);
    if (ok && threads >= 0)
        session.threads = threads;
    return session;
}
