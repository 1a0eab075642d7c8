// The panel's side of the calculations: the analysis it edits gives the core its input, the
// core runs (a long map on the worker), and its outcome is shown (messages, result fields,
// maps, histograms).
#include "calc/energyrange.h"
#include "calc/resultfile.h"
#include "data/aepoint.h"
#include "data/amute.h"
#include "panel/fourps.h"
#include "panel/panelalignment.h"
#include "panel/panelregion.h"
#include "plot/disparea.h"
#include "plot/dispmbase.h"
#include "plot/histgram.h"
#include "selectors/afileselect.h"
#include "selectors/areffile.h"
#include "selectors/axafsfileselect.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>

namespace {

void showNumber(QLineEdit* edit, double v)
{
    edit->setText(AnalysisSession::shown(v));
    edit->setCursorPosition(0);
}

} // namespace

AnalysisInput FourPs::analysisInput() const
{
    const AnalysisSession s = calculationSession();
    std::vector<const AMutE*> refs;
    for (int r = 0; r < RefCount; ++r)
        refs.push_back(spectra.at(r));
    std::vector<const A2DData*> maps;
    for (int i = 0; i < PointCount; ++i)
        maps.push_back(ePoints.at(i)->loaded ? alignment->calculationMap(i) : nullptr);
    AnalysisInput in = s.analysisInput(refs, spectra.at(TargetIndex), maps);
    // The table's absorbances: the spectra's, as the fields show them, or numbers typed over
    // them.
    for (int i = 0; i < PointCount; ++i) {
        const AEPoint* p = ePoints.at(i);
        PointInput& point = in.points[std::size_t(i)];
        for (int r = 0; r < RefCount; ++r)
            point.refMu[std::size_t(r)] = p->muEdits.at(r)->text().toDouble();
        point.targetMu = p->MutT->text().toDouble();
    }
    in.fourPoints = !s.nonEquivalent && !s.lcfMap;
    // The maps of the pixels' spectra with every method, normalised with the limits the
    // references have.
    SpectroInput& spectro = in.spectro;
    spectro.referenceFree = true;
    spectro.edge = s.edge.toDouble();
    spectro.preEnd = spectro.edge + s.preEdgeEnd.toDouble();
    spectro.postStart = spectro.edge + s.postEdgeStart.toDouble();
    // The ranges an analysis of zela-batch names; every energy when none.
    EnergyRange range;
    QString error;
    if (EnergyRange::parse(s.fitRange, range, error)) {
        spectro.fitFrom = range.from;
        spectro.fitTo = range.to;
    }
    if (EnergyRange::parse(s.whitelineRange, range, error)) {
        spectro.whiteFrom = range.from;
        spectro.whiteTo = range.to;
    }
    return in;
}

MapHistograms FourPs::mapHistograms() const
{
    MapHistograms h;
    h.valence = histA;
    h.thickness = histT;
    for (Histgram* r : refHistA)
        h.refRatio.push_back(r);
    for (Histgram* r : refHistT)
        h.refAmount.push_back(r);
    return h;
}

void FourPs::showMessages(const QStringList& lines, bool errors)
{
    for (const QString& line : lines)
        Message->add(line, errors ? LogBox::Error : LogBox::Note);
}

// ---- Target and map slots ----

void FourPs::calcTarget()
{
    const AnalysisInput input = analysisInput();
    const TargetOutcome out = Analysis(input).calcTarget();
    // No field keeps a number of an earlier calculation.
    TargetDMut->clear();
    for (const ARefFile* ref : refFiles.refs) {
        ref->ui().RatioDisp->clear();
        ref->ui().AmountDisp->clear();
    }
    if (!out.computed)
        CalcRes->clear();
    if (out.computed && out.nonEquivalent) {
        showNumber(TargetDMut, out.total);
        for (const TargetOutcome::Share& share : out.shares) {
            const Ui_ARefFile& row = refFiles.refs.at(share.row)->ui();
            showNumber(row.RatioDisp, share.ratio);
            showNumber(row.AmountDisp, share.amount);
        }
    }
    showMessages(out.messages, !out.computed);
    if (!out.computed)
        return;
    CalcRes->setText(out.line);
    lastResult.a = out.a;
    lastResult.valence = out.valence;
}

void FourPs::calcMap()
{
    runMap(false);
}

MapOutcome::Status FourPs::runMap(bool quiet)
{
    if (fitsWholeStack())
        return runStackFit(quiet);
    if (!alignment->prepare())
        return MapOutcome::Refused;
    const AnalysisInput input = analysisInput();
    if (firstMapPixels() >= LongMapPixels)
        return startMap(input, quiet);
    // A long map still on the worker answers inputs that are gone.
    mapJob = 0;
    return showMap(Analysis(input).calcMap(resultData, mapHistograms(), resultKey), quiet);
}

MapOutcome::Status FourPs::startMap(const AnalysisInput& input, bool quiet)
{
    // Long enough to be seen: computed on the worker into a result of its own, while the
    // graphs and maps keep showing (and painting) the last one; an input changed meanwhile
    // starts it anew.
    const MapHistograms shown = mapHistograms();
    MapWorker::Histograms counts;
    counts.valence = *shown.valence;
    counts.thickness = *shown.thickness;
    for (const HistogramCounts* h : shown.refRatio)
        counts.refRatio.push_back(*h);
    for (const HistogramCounts* h : shown.refAmount)
        counts.refAmount.push_back(*h);
    mapQuiet = quiet;
    mapJob = mapWorker->calculate(input, std::move(counts), resultKey);
    MapWorker::Result done;
    // Writing, exporting and regions take the map of these inputs.
    if (mapAwaited && mapWorker->waitFor(mapJob, done))
        return showWorkerMap(done);
    // Until the worker's map comes, the one shown stays.
    return MapOutcome::Reused;
}

void FourPs::takeWorkerMap(quint64 job)
{
    MapWorker::Result done;
    if (job == mapJob && mapWorker->take(job, done))
        showWorkerMap(done);
}

MapOutcome::Status FourPs::showWorkerMap(MapWorker::Result& done)
{
    mapJob = 0;
    if (done.outcome.status == MapOutcome::Computed) {
        resultData = std::move(done.map);
        resultKey = done.key;
        const MapHistograms shown = mapHistograms();
        *shown.valence = done.histograms.valence;
        *shown.thickness = done.histograms.thickness;
        for (std::size_t k = 0; k < shown.refRatio.size(); ++k)
            *shown.refRatio[k] = done.histograms.refRatio.at(k);
        for (std::size_t k = 0; k < shown.refAmount.size(); ++k)
            *shown.refAmount[k] = done.histograms.refAmount.at(k);
    }
    return showMap(done.outcome, mapQuiet);
}

void FourPs::resultReplaced()
{
    if (regionPart->hasRegion())
        regionPart->update(false);
    displays->update();
    resultMap->update();
}

MapOutcome::Status FourPs::showMap(const MapOutcome& out, bool quiet)
{
    // A refused calculation leaves the result as it was, unless it emptied it.
    if (out.status == MapOutcome::Computed || resultData.pixelCount() == 0)
        chosenHistogramChanged();
    // The map the panels show is that one: their view and colour range stay.
    if (quiet && out.status == MapOutcome::Reused)
        return out.status;
    showMessages(out.messages, out.status == MapOutcome::Refused);
    if (out.status == MapOutcome::Refused) {
        // No map of earlier inputs stays on show as if it were the answer to these (a result
        // prepared from outside, without a key, is no such map).
        if (!resultKey.isEmpty()) {
            resultData = ResultMap();
            resultKey.clear();
            chosenHistogramChanged();
            resultReplaced();
        }
        return out.status;
    }
    if (out.status == MapOutcome::Computed) {
        ++mapsComputed;
        // The region's spectrum belongs to the map: it follows the new one.
        if (regionPart->hasRegion())
            regionPart->update(false);
    }
    displays->update();
    resultMap->area()->scaleFixed = false;
    resultMap->update();
    return out.status;
}

void FourPs::lcf()
{
    const AnalysisInput input = analysisInput();
    const LcfOutcome out = Analysis(input).lcf();
    showMessages(out.messages, !out.computed);
    if (!out.computed) {
        LCFRes->clear();
        return;
    }
    LCFRes->setText(out.line);

    LcfPoint point;
    point.fourPsA = lastResult.a;
    point.fourPsValence = lastResult.valence;
    point.lcfFraction = out.fraction;
    point.lcfValence = out.valence;
    point.colorIndex = lcfColor;
    lcfPoints.append(point);

    auto* spectrum = new AMutE();
    spectrum->points = out.fitted;
    delete lcfSpectrum;
    lcfSpectrum = spectrum;
    displays->update();
}

void FourPs::write()
{
    const QString path = SaveFSelect->ui().FileName->text();
    const QString problem = ResultFile::problem(path, resultData);
    if (!problem.isEmpty()) {
        showError(problem);
        return;
    }
    const QFileInfo info(path);
    if (info.exists()) {
        QMessageBox ask(QMessageBox::Question, QStringLiteral("Over Write"),
                        QStringLiteral("The file %1 is already there.").arg(info.fileName()),
                        QMessageBox::Yes | QMessageBox::No, this);
        ask.setInformativeText(tr("Replace it and its histogram files?"));
        // Enter or Escape without a thought keeps the file.
        ask.setDefaultButton(QMessageBox::No);
        ask.setEscapeButton(QMessageBox::No);
        if (ask.exec() != QMessageBox::Yes) {
            showMessage(tr("%1 is kept; nothing was written.").arg(info.fileName()));
            return;
        }
    }
    QList<int> recorded;
    for (int i = 0; i < MapCount; ++i) {
        if (isRecorded(i))
            recorded.append(i);
    }
    QStringList messages;
    // Only an analysis of a file changes the header: the results of others keep theirs.
    QStringList notes;
    if (analysisInItsFile()) {
        for (const QString& line : provenance().lines())
            notes.append(QStringLiteral("# ") + line);
    }
    const bool written = ResultFile::save(path, resultData, recorded, *histA, *histT, true,
                                          messages, threadCount, notes);
    showMessages(messages, !written);
    if (!written)
        return;
    QStringList names;
    for (const QString& file : ResultFile::histogramPaths(path))
        names.append(QFileInfo(file).fileName());
    showMessage(tr("Written: %1 (%2 × %3 pixels, %n map(s)) and the histograms %4.", nullptr,
                   int(recorded.size()))
                    .arg(info.fileName())
                    .arg(resultData.width)
                    .arg(resultData.height)
                    .arg(names.join(QStringLiteral(", "))));
}

qint64 FourPs::firstMapPixels() const
{
    for (const AEPoint* p : ePoints) {
        if (p->UseCB->isChecked() && p->loaded)
            return p->pixelCount();
    }
    return 0;
}

// ---- Queries ----

double FourPs::valenceFromA(double a) const
{
    const AnalysisInput input = analysisInput();
    return Analysis(input).valenceFromA(a);
}

ValenceMix FourPs::valenceMix() const
{
    const AnalysisInput input = analysisInput();
    return Analysis(input).valenceMix();
}

double FourPs::edgeJumpRatio() const
{
    const AnalysisInput input = analysisInput();
    return Analysis(input).edgeJumpRatio();
}

FourPs::FourPsInputs FourPs::collectFourPsInputs() const
{
    const AnalysisInput input = analysisInput();
    return Analysis(input).collectFourPsInputs();
}

FourPs::NeqInputs FourPs::collectNeqInputs() const
{
    const AnalysisInput input = analysisInput();
    return Analysis(input).collectNeqInputs();
}

double FourPs::valenceFromFractions(const NeqValues& values, int count) const
{
    const AnalysisInput input = analysisInput();
    return Analysis(input).valenceFromFractions(values, count);
}

double FourPs::valenceRange(double& min, double& max) const
{
    const AnalysisInput input = analysisInput();
    return Analysis(input).valenceRange(min, max);
}

int FourPs::validUsedRefCount() const
{
    const AnalysisInput input = analysisInput();
    return Analysis(input).validUsedRefCount();
}

double FourPs::totalEdgeJump() const
{
    const AnalysisInput input = analysisInput();
    return Analysis(input).totalEdgeJump();
}
