// The whole stack in the window: every frame of an imported stack goes into the fits of the
// maps (the non-equivalent method, the map LCF and the maps of the pixels' spectra), in bands
// on all cores off the window's thread as zela-batch streams a stack; the energy points show a
// few frames. A change of the inputs starts the fit over; the maps keep showing the last
// result until the new one is there.
#include "panel/fourps.h"
#include "panel/panelregion.h"

#include "data/aepoint.h"
#include "data/amute.h"
#include "data/xrayenergy.h"
#include "imaging/stackfitthread.h"
#include "imaging/stackmaps.h"
#include "panel/stackimportdialog.h"
#include "plot/disparea.h"
#include "plot/dispmbase.h"
#include "plot/histgram.h"
#include "selectors/axafsfileselect.h"
#include "stack/energylist.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QScopedValueRollback>

#include <memory>

namespace {

QList<double> numbers(const QStringList& texts)
{
    QList<double> values;
    for (const QString& t : texts)
        values.append(t.toDouble());
    return values;
}

} // namespace

void FourPs::buildStackFit()
{
    stackFit = new StackFitThread(this);
    connect(stackFit, &StackFitThread::finished, this, &FourPs::takeStackFit);
    connect(stackFit, &StackFitThread::progressed, this, [this](quint64 job, int done, int total) {
        if (job != stackFitStarted)
            return;
        StackFitBar->setRange(0, total);
        StackFitBar->setValue(done);
    });
}

StackRequest FourPs::wholeRequest() const
{
    if (wholeStack.files.isEmpty()) {
        StackRequest request;
        request.files = importFiles;
        return request;
    }
    return wholeStack.request();
}

void FourPs::holdWholeStack(const AnalysisSession::StackInput& stack)
{
    forgetWholeStack();
    StackMaps::Frames probe;
    QString error;
    const QList<double> pick = numbers(stack.pick);
    const StackMaps::Choice choose = pick.isEmpty() ? StackMaps::all() : StackMaps::nearest(pick);
    // The energies of the frames fitted, and the size: no pixels.
    const StackMaps::Choice energiesOnly = [&](const QList<double>& energies, QList<int>& indices,
                                               QString& why) {
        if (!choose(energies, indices, why))
            return false;
        for (int k : std::as_const(indices))
            wholeEnergies.append(energies.at(k));
        indices.clear();
        return true;
    };
    if (!StackMaps::read(stack.request(), energiesOnly, probe, error)) {
        wholeEnergies.clear();
        showError(error);
        return;
    }
    wholeStack = stack;
    wholeSize = QSize(probe.stack.stack.width, probe.stack.stack.height);
    StackFitLine->setText(tr("Fitted: all %1 images of %2")
                              .arg(wholeEnergies.size())
                              .arg(QFileInfo(stack.files.first()).fileName()));
}

void FourPs::forgetWholeStack()
{
    if (stackFit != nullptr)
        stackFit->cancel();
    wholeStack = AnalysisSession::StackInput();
    wholeEnergies.clear();
    stackFitKey.clear();
    stackFitShown = stackFitStarted;
    StackFitLine->clear();
    StackFitBar->hide();
}

bool FourPs::fitsWholeStack() const
{
    // The four points method takes its points, aligned maps are those of the rows.
    return !wholeStack.files.isEmpty() && !radioButton->isChecked() && !AlignedCB->isChecked();
}

MapOutcome::Status FourPs::runStackFit(bool quiet)
{
    // What the result depends on: the analysis as its file keeps it, but for the window's own.
    AnalysisSession now = analysis();
    now.window = AnalysisSession::WindowState();
    now.threads = 0;
    now.record.clear();
    now.resultFile.clear();
    const QByteArray key = now.toJson(QString());
    if (key != stackFitKey) {
        StackFitThread::Job job;
        StreamedFit::Job& fit = job.fit;
        fit.request = wholeStack.request();
        const QList<double> pick = numbers(wholeStack.pick);
        fit.choose = pick.isEmpty() ? StackMaps::all() : StackMaps::nearest(pick);
        fit.input = analysisInput();
        // The spectra as they are now, for the worker alone.
        std::vector<const AMutE*> copies;
        for (int i = 0; i < SpectrumCount; ++i) {
            const AXafsFileSelect* s = spectra.at(i);
            auto copy = std::make_shared<const AMutE>(static_cast<const AMutE&>(*s));
            copies.push_back(copy.get());
            job.spectra.push_back(std::move(copy));
        }
        for (int r = 0; r < RefCount; ++r)
            fit.input.refs[size_t(r)].spectrum = copies[size_t(r)];
        fit.input.target = copies[TargetIndex];
        // One point per frame, as the energy-point table would hold it.
        AnalysisSession frames = now;
        frames.points.clear();
        for (double e : std::as_const(wholeEnergies)) {
            AnalysisSession::Point p;
            p.energy = XrayEnergy::shown(e);
            p.used = true;
            frames.points.append(p);
        }
        const std::vector<const A2DData*> noMaps(size_t(wholeEnergies.size()), nullptr);
        const std::vector<const AMutE*> refs(copies.begin(), copies.begin() + RefCount);
        fit.input.points = frames.analysisInput(refs, copies[TargetIndex], noMaps).points;
        for (PointInput& p : fit.input.points)
            p.loaded = true; // each band's frames
        fit.width = wholeSize.width();
        fit.height = wholeSize.height();
        for (int m = 0; m < ResultMap::AllMapCount; ++m)
            fit.record.append(m);
        fit.threads = threadCount;
        // The map LCF reads the whole stack, as zela-batch does.
        job.streamed = !fit.input.spectro.lcfMap;
        const MapHistograms shown = mapHistograms();
        for (const HistogramCounts* h : {shown.valence, shown.thickness})
            job.counts.push_back(*h);
        for (const std::vector<HistogramCounts*>* list : {&shown.refRatio, &shown.refAmount}) {
            for (const HistogramCounts* h : *list)
                job.counts.push_back(*h);
        }
        stackFitKey = key;
        stackFitStarted = stackFit->fit(std::move(job));
        StackFitBar->setRange(0, 0);
        StackFitBar->show();
    } else if (quiet && stackFitShown == stackFitStarted) {
        return MapOutcome::Reused;
    }
    // Writing and exporting take the result of these inputs.
    if (mapAwaited && stackFitShown != stackFitStarted && stackFit->waitFor(stackFitStarted))
        takeStackFit(stackFitStarted);
    return MapOutcome::Reused;
}

void FourPs::takeStackFit(quint64 job)
{
    StackFitThread::Fitted fitted;
    if (job != stackFitStarted || !stackFit->take(fitted) || fitted.job != stackFitStarted)
        return;
    stackFitShown = fitted.job;
    StackFitBar->hide();
    MapOutcome& out = fitted.outcome;
    const StackResult& checked = fitted.frames;
    showMessages(checked.frameNotes);
    // Nothing taken from pixels of another kind or from a frame without a measurement.
    if (!checked.signalProblem.isEmpty()) {
        out.status = MapOutcome::Refused;
        out.messages = QStringList{checked.signalProblem};
    } else if (!checked.badFrames.isEmpty()) {
        const int k = checked.badFrames.first();
        out.status = MapOutcome::Refused;
        out.messages = QStringList{
            tr("Image %1 (%2 eV) of %3 holds no measurement; leave it out of the list.")
                .arg(k + 1)
                .arg(XrayEnergy::shown(checked.stack.energies.value(k)),
                     QFileInfo(wholeStack.files.value(0)).fileName())};
    }
    showMessages(out.messages, out.status == MapOutcome::Refused);
    if (out.status == MapOutcome::Computed) {
        resultData = std::move(fitted.result);
        resultKey = stackFitKey;
        const MapHistograms shown = mapHistograms();
        size_t k = 0;
        for (HistogramCounts* h : {shown.valence, shown.thickness})
            *h = fitted.counts.at(k++);
        for (const std::vector<HistogramCounts*>* list : {&shown.refRatio, &shown.refAmount}) {
            for (HistogramCounts* h : *list)
                *h = fitted.counts.at(k++);
        }
        ++mapsComputed;
    } else {
        // No map of earlier inputs stays on show as if it were the answer to these.
        resultData = ResultMap();
        resultKey.clear();
    }
    chosenHistogramChanged();
    resultMap->area()->scaleFixed = false;
    resultReplaced();
    emit calculated();
}

void FourPs::addWholeStack(AnalysisSession& a) const
{
    if (wholeStack.files.isEmpty())
        return;
    a.stack = wholeStack;
    // The rows hold frames: numbered as the stack's images they are marks, not maps.
    QList<AnalysisSession::Point> rows;
    for (int i = 0; i < PointCount; ++i) {
        const AEPoint* p = ePoints.at(i);
        if (!stackPoints.contains(p))
            continue;
        a.window.stackShown.append(p->Energy->text());
        rows.append(a.points.at(i));
    }
    a.points.clear();
    // The four points method takes the rows' frames alone.
    if (radioButton->isChecked()) {
        a.stack.pick = a.window.stackShown;
        a.points = rows;
    }
}

void FourPs::openWholeStack(const AnalysisSession& a)
{
    importFiles = a.stack.files;
    holdWholeStack(a.stack);
    if (wholeStack.files.isEmpty()) {
        calcBoth(); // the stack can't be read: the rest is shown
        return;
    }
    // The frames the rows showed, or those nearest the rows' energies.
    QList<int> chosen;
    QString error;
    const QList<double> shown = numbers(a.window.stackShown);
    if (shown.isEmpty() || !EnergyList::pick(wholeEnergies, shown, chosen, error))
        chosen = StackImportDialog::nearest(wholeEnergies, {}, PointCount);
    // As indices of the stack's images.
    StackMaps::Frames probe;
    StackMaps::read(wholeStack.request(), StackMaps::none(), probe, error);
    importEnergies = probe.stack.stack.energies;
    QList<int> images;
    for (int k : std::as_const(chosen))
        images.append(int(importEnergies.indexOf(wholeEnergies.at(k))));
    {
        const QScopedValueRollback<bool> hold(calcHeld, true);
        if (!takeFrames(images)) {
            forgetWholeStack();
            return;
        }
        // The marks of the four points method's rows.
        for (int i = 0; i < PointCount && i < a.points.size(); ++i) {
            AEPoint* p = ePoints.at(i);
            p->UseCB->setChecked(a.points.at(i).used);
            p->VPointCB->setChecked(a.points.at(i).vPoint);
            p->LCFCB->setChecked(a.points.at(i).lcf);
        }
    }
    calcBoth();
}
