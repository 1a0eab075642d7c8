// The analysis the panel holds, as the session files keep it.
#include "panel/fourps.h"

#include "calc/resultmap.h"
#include "data/amute.h"
#include "panel/clusterdialog.h"
#include "panel/clusterview.h"
#include "plot/histgram.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopedValueRollback>

namespace {

// The folder comes as an argument because an analysis keeps folders apart from its spectra, in
// window.spectrumFolders.
PanelSession::Spectrum panelSpectrum(const AnalysisSession::Spectrum& s, const QString& folder)
{
    return {s.file, s.shift, folder};
}

// The folder is dropped here, so the caller has to append it to window.spectrumFolders itself, as
// shownAnalysis does.
AnalysisSession::Spectrum analysisSpectrum(const PanelSession::Spectrum& s)
{
    return {s.file, s.shift};
}

// No edge: the one found in the last used reference, as reading it sets the field.
QString edgeOf(const AnalysisSession& a)
{
    // A stored edge wins, and then no spectrum file is read.
    if (!a.edge.isEmpty())
        return a.edge;
    // Searched from the end, passing over references that are unused, have no file or cannot be
    // read. With references 0, 1 and 2 in use and the file of 2 unreadable, the edge comes from 1.
    for (int i = int(a.references.size()) - 1; i >= 0; --i) {
        const AnalysisSession::Reference& r = a.references.at(i);
        AMutE spectrum;
        if (r.used && !r.spectrum.file.isEmpty() && spectrum.readReference(r.spectrum.file) &&
            spectrum.valid)
            return AnalysisSession::shown(spectrum.findEdge());
    }
    return QString();
}

} // namespace

AnalysisSession FourPs::analysis() const
{
    return edited.with(shownAnalysis());
}

// Reads the window as it stands, without what edited holds. With wholeStackKept false,
// addWholeStack is left out and the points stay those of the rows, which calculationSession relies
// on.
AnalysisSession FourPs::shownAnalysis(bool wholeStackKept) const
{
    const PanelSession p = session();
    AnalysisSession a;
    for (const PanelSession::Reference& r : p.references) {
        a.references.append({r.valence, r.used, analysisSpectrum(r.spectrum)});
        a.window.spectrumFolders.append(r.spectrum.folder);
    }
    a.target = analysisSpectrum(p.target);
    // The target's folder follows those of the references. showAnalysis looks for it at index
    // RefCount, so session() has to give exactly RefCount references.
    a.window.spectrumFolders.append(p.target.folder);
    for (const PanelSession::Point& point : p.points) {
        AnalysisSession::Point q;
        q.energy = point.energy;
        q.used = point.used;
        q.vPoint = point.vPoint;
        q.lcf = point.lcf;
        q.file = point.file;
        a.points.append(q);
        // Appended in step with a.points, since showAnalysis pairs the two lists by index.
        a.window.pointFolders.append(point.folder);
    }
    a.edge = p.edge;
    a.preEdgeEnd = p.preEdgeEnd;
    a.postEdgeStart = p.postEdgeStart;
    a.nonEquivalent = p.nonEquivalent;
    a.linearBackground = p.linearBackground;
    a.lcfMap = p.lcfMap;
    a.lcfConstraint = p.lcfConstraint;
    a.lcfConstant = p.lcfConstant;
    a.refSubtractPost = p.refSubtractPost;
    a.targetSubtractPost = p.targetSubtractPost;
    a.maskEnabled = p.maskEnabled;
    a.maskAmountBelow = p.maskAmountBelow;
    a.maskRFactorAbove = p.maskRFactorAbove;
    a.record.clear();
    // Recorded maps are kept by name, not by number. showAnalysis compares the same names, so
    // renaming a map in ResultMap would untick its box for sessions saved before.
    for (int i = 0; i < ResultMap::MapCount; ++i) {
        if (isRecorded(i))
            a.record.append(ResultMap::mapName(i));
    }
    // The limits and bins are kept as the text in the fields, with no conversion to numbers.
    auto histogram = [](const Histgram* h) {
        return AnalysisSession::Histogram{h->editAuto(), h->getFromEdit()->text(),
                                          h->getToEdit()->text(), h->getBinsEdit()->text()};
    };
    a.valenceHistogram = histogram(histA);
    a.thicknessHistogram = histogram(histT);
    a.resultFile = p.resultFile;
    a.threads = p.threads;
    // Clusters once asked for; the dialog's choices go with them.
    if (!clusters->inputsKey().isEmpty()) {
        a.components = clusters->dialog()->components();
        a.clusters = clusters->dialog()->clusters();
        a.seed = clusters->dialog()->seedText();
    }
    a.window.displayFiles = p.displayFiles;
    a.window.displayFolder = p.displayFolder;
    a.window.mapsFolder = p.mapsFolder;
    a.window.resultFolder = p.resultFolder;
    a.window.spectrumFilter = p.spectrumFilter;
    if (wholeStackKept)
        addWholeStack(a);
    a.window.resultMapTable = p.resultMapTable;
    a.window.dataMapTable = p.dataMapTable;
    return a;
}

// Hands over the state as shown, not that of analysis(), which has already been through edited.
void FourPs::takeEdits()
{
    edited.edit(shownAnalysis());
}

// Starts from analysis() and fills what a file may leave out, so that the calculation gets at
// least RefCount references and PointCount points. The window and edited stay as they are.
AnalysisSession FourPs::calculationSession() const
{
    AnalysisSession s = analysis();
    // With a whole stack held, what the window calculates itself (four points, aligned maps)
    // takes the rows' frames.
    if (!wholeStack.files.isEmpty())
        s.points = shownAnalysis(false).points;
    // Rows a file leaves out are the empty rows the window shows for them.
    for (int i = int(s.references.size()); i < RefCount; ++i)
        s.references.append({defaults.references.at(i).valence, false, {}});
    // Only adds: a list already longer than PointCount keeps its length.
    while (s.points.size() < PointCount)
        s.points.append(AnalysisSession::Point());
    // The edge the field shows, found as the file was opened.
    if (s.edge.isEmpty())
        s.edge = foundEdge;
    return s;
}

// The window has to be filled first: reset takes the state shown for this analysis, and in the
// other order it would get that of the one before.
void FourPs::openAnalysis(const AnalysisSession& a)
{
    showAnalysis(a);
    edited.reset(a, shownAnalysis());
}

void FourPs::showAnalysis(const AnalysisSession& a)
{
    {
        // The one calculation is that of applySession, with the histograms already set.
        const QScopedValueRollback<bool> hold(calcHeld, true);
        // Each box is set either way, so ticks left from the previous analysis go too.
        for (int i = 0; i < recordBoxes.size(); ++i)
            recordBoxes.at(i)->setChecked(a.record.contains(ResultMap::mapName(i)));
        const struct
        {
            Histgram* histogram;
            QAbstractButton* automatic;
            const AnalysisSession::Histogram& values;
        } histograms[] = {{histA, HgAAuto, a.valenceHistogram},
                          {histT, HgTAuto, a.thicknessHistogram}};
        for (const auto& h : histograms) {
            h.automatic->setChecked(h.values.automatic);
            // The limits of an automatic histogram are not put into the fields, though the session
            // carries them.
            if (!h.values.automatic) {
                h.histogram->getFromEdit()->setText(h.values.from);
                h.histogram->getToEdit()->setText(h.values.to);
            }
            h.histogram->getBinsEdit()->setText(h.values.bins);
        }
    }

    // Starting from the defaults, a value not assigned below keeps its default.
    PanelSession p = defaults;
    p.references.clear();
    for (int i = 0; i < a.references.size(); ++i) {
        const AnalysisSession::Reference& r = a.references.at(i);
        // value(i) gives an empty folder where the list is shorter than the references.
        p.references.append(
            {r.valence, r.used, panelSpectrum(r.spectrum, a.window.spectrumFolders.value(i))});
    }
    // Rows the file does not fill are empty.
    for (int i = int(p.references.size()); i < RefCount; ++i)
        p.references.append({defaults.references.at(i).valence, false, {}});
    p.target = panelSpectrum(a.target, a.window.spectrumFolders.value(RefCount));
    p.points.clear();
    // The rows take PointCount points at most; further ones reach the window only through
    // openWholeStack, which gets the whole analysis.
    for (int i = 0; i < PointCount; ++i) {
        PanelSession::Point point;
        if (i < a.points.size()) {
            const AnalysisSession::Point& q = a.points.at(i);
            point = {q.energy, q.used, q.vPoint, q.lcf, q.file, a.window.pointFolders.value(i)};
        }
        p.points.append(point);
    }
    p.edge = edgeOf(a);
    // Remembered for calculationSession, because the analysis itself may still have an empty edge.
    foundEdge = p.edge;
    p.preEdgeEnd = a.preEdgeEnd;
    p.postEdgeStart = a.postEdgeStart;
    p.nonEquivalent = a.nonEquivalent;
    p.linearBackground = a.linearBackground;
    p.lcfMap = a.lcfMap;
    p.lcfConstraint = a.lcfConstraint;
    p.lcfConstant = a.lcfConstant;
    p.refSubtractPost = a.refSubtractPost;
    p.targetSubtractPost = a.targetSubtractPost;
    p.maskEnabled = a.maskEnabled;
    p.maskAmountBelow = a.maskAmountBelow;
    p.maskRFactorAbove = a.maskRFactorAbove;
    p.displayFiles = a.window.displayFiles;
    p.displayFolder = a.window.displayFolder;
    p.mapsFolder = a.window.mapsFolder;
    p.resultFile = a.resultFile;
    p.resultFolder = a.window.resultFolder;
    // An empty filter leaves the default one in place.
    if (!a.window.spectrumFilter.isEmpty())
        p.spectrumFilter = a.window.spectrumFilter;
    p.resultMapTable = a.window.resultMapTable;
    p.dataMapTable = a.window.dataMapTable;
    p.threads = a.threads;
    clusters->dialog()->setChoices(a.components, a.clusters, a.seed);
    clusters->forget(QByteArray());
    // Needed in both branches: without it, an analysis that has no stack would keep the one opened
    // before.
    forgetWholeStack();
    if (a.stack.files.isEmpty()) {
        applySession(p);
    } else {
        {
            // The one calculation follows the stack's frames.
            const QScopedValueRollback<bool> hold(calcHeld, true);
            applySession(p);
        }
        // Called outside the block above, so calcHeld is back at its former value and the
        // calculation can run.
        openWholeStack(a);
    }
    // Comes last because the clusters are to be found in the analysis just applied, not in the
    // previous one.
    if (a.clusters > 0)
        findClusters();
}

void FourPs::setAnalysisFile(const QString& path)
{
    edited.setFile(path, shownAnalysis());
}

// The shown state is gathered anew on each call, so no flag has to be kept up to date when a field
// changes.
bool FourPs::analysisInItsFile() const
{
    return edited.inItsFile(shownAnalysis());
}

Provenance FourPs::provenance() const
{
    return edited.provenance(shownAnalysis());
}
