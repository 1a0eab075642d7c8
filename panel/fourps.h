#pragma once

#include "align/mapalignment.h"
#include "calc/analysis.h"
#include "calc/histogramcounts.h"
#include "calc/regionspectrum.h"
#include "calc/resultmap.h"
#include "panel/mapworker.h"
#include "panel/panelsession.h"
#include "session/analysissession.h"
#include "session/editedsession.h"
#include "session/provenance.h"
#include "stack/stackreader.h"
#include "plot/ccolors.h"
#include "plot/displays.h"
#include "selectors/reffiles.h"
#include "ui_fourps.h"

#include <QFrame>
#include <QList>
#include <QPoint>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>

#include <vector>

class AEPoint;
class AFileSelect;
class ClusterView;
class AMutE;
class ARefFile;
class AXafsFileSelect;
class DispABase;
class DispMBase;
class Histgram;
class MapPainter;
class MarkLines;
class MouseC;
class PanelAlignment;
class PanelRegion;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QFileDialog;
class QLineEdit;
class QMimeData;
class QPainter;
class QPushButton;
class QRadioButton;
class QStylePainter;
class StackFitThread;
class StackImportDialog;

// The analysis panel: the four reference rows, the target spectrum, the eight energy points,
// display-only spectra, the edge and background settings, the results, and the graph and map
// windows. It keeps the derived absorbances of the energy-point table up to date and runs the
// calculations whenever an input changes.
//
// The form's widgets are public (Ui_FourPs), so that tests can drive the panel as a user would.
// The calculations are the analysis core's (calc/analysis.h): panel/fourpscalc.cpp reads the
// fields into its input, runs it and shows the outcome; the painting is in
// panel/fourpsdrawing.cpp, what it remembers between sessions in panel/fourpssession.cpp.
// Image stacks in and result images out are in panel/fourpsstack.cpp. Parts of their own, which
// the panel owns and wires: the region of the maps and its spectrum (PanelRegion), the
// alignment of the energy points' maps (PanelAlignment).
class FourPs : public QFrame, public Ui_FourPs
{
    Q_OBJECT

public:
    static constexpr int RefCount = 4;
    static constexpr int SpectrumCount = RefCount + 1; // the references, then the target
    static constexpr int TargetIndex = RefCount;
    static constexpr int PointCount = 8;
    // Maps under "Map Select" and "Fit quality": the result list, then the quality maps.
    static constexpr int MapCount = ResultMap::WhiteLineSigmaMap + 1; // and the spectra's
    // Maps of at least this many pixels are calculated while the window keeps painting.
    static constexpr qint64 LongMapPixels = qint64(1) << 18;

    // One point of the "LCF vs multi points" scatter.
    struct LcfPoint
    {
        double fourPsA = 0.0;       // target a (or first fraction) of the last target result
        double fourPsValence = 0.0; // target valence of the last target result
        double lcfFraction = 0.0;   // fraction of the first reference of the fit
        double lcfValence = 0.0;    // valence of the fit
        int colorIndex = 0;         // entry of the colour table the point is drawn in
    };

    // The last target result: the fraction of the first used reference and the valence.
    struct TargetResult
    {
        double a = 0.0;
        double valence = 0.0;
    };

    using FourPsInputs = Analysis::FourPsInputs;
    using NeqInputs = Analysis::NeqInputs;

    explicit FourPs(QWidget* parent = nullptr);
    ~FourPs() override;

    // Access for the batch program and for tests: the parts the constructor builds.
    ARefFile* refRow(int i) const { return refFiles.refs.value(i); }
    AEPoint* energyPoint(int i) const { return ePoints.value(i); }
    // 0 to 3: the reference spectra, 4 (TargetIndex): the target.
    AXafsFileSelect* spectrum(int i) const { return spectra.value(i); }
    const QList<AMutE*>& displayOnlySpectra() const { return dispSpectra; }
    const AMutE* lcfFit() const { return lcfSpectrum; }
    QLineEdit* multiEnergyLine() const { return multiEnergyEdit; }
    AFileSelect* multiFileSelector() const { return multiFileSelect; }
    Displays* displaySet() const { return displays; }
    DispMBase* resultMapPanel() const { return resultMap; }
    DispMBase* dataMapPanel() const { return dataMap; }
    Histgram* valenceHistogram() const { return histA; }
    Histgram* thicknessHistogram() const { return histT; }
    Histgram* refValenceHistogram(int n) const { return refHistA.value(n); }
    Histgram* refThicknessHistogram(int n) const { return refHistT.value(n); }
    MarkLines* allMutMarkLines() const { return mutLines; }
    MarkLines* spectrumMarkLines() const { return refLines; }
    const CColors& colorTable() const { return colors; }
    // The result of the last map calculation. Mutable for tests and tools that prepare
    // results: the next map calculation then computes its map again.
    ResultMap& results()
    {
        resultKey.clear();
        chosenHistStale = true;
        return resultData;
    }
    const ResultMap& results() const { return resultData; }
    // The "LCF vs multi points" scatter; mutable for tests and tools.
    QList<LcfPoint>& lcfScatter() { return lcfPoints; }
    int currentLcfColor() const { return lcfColor; }
    const TargetResult& lastTargetResult() const { return lastResult; }
    // The panel's own windows: the graph and map windows, popped-out panels, its dialogs.
    QList<QWidget*> windows() const;
    // Closes them all, as the program's main window does when it closes.
    void closeWindows();
    // The messages of the message box, oldest first, without their times.
    QStringList messages() const;
    // How many map calculations computed a new map (a calculation on unchanged inputs keeps
    // the map it has).
    int computedMaps() const { return mapsComputed; }

    // Image stacks and result images (panel/fourpsstack.cpp). The dialogs are not modal:
    // "Import stack…" shows stackFileDialog(), whose chosen files (or a stack file dropped onto
    // the energy table or the multi-file selector) open the import dialog; "Export maps…"
    // shows mapsExportDialog().
    StackImportDialog* stackImportDialog() const { return importDialog; }
    QFileDialog* stackFileDialog() const { return stackDialog; }
    QFileDialog* mapsExportDialog() const { return exportDialog; }
    // Every frame of the imported stack goes into the non-equivalent and LCF map fits, on a
    // worker (panel/fourpsstackfit.cpp); the energy points show the frames chosen. Pending:
    // the maps shown are not yet those of the inputs.
    bool fitsWholeStack() const;
    bool stackFitPending() const { return stackFitShown != stackFitStarted; }
    const QList<double>& stackFitEnergies() const { return wholeEnergies; }
    // Opens the import dialog on the stack of files: one multi-page TIFF or HDF5 file, or one
    // TIFF per energy. A stack that can't be read is named in the message box.
    void importStack(const QStringList& files);
    // Whether energy point i holds a frame of a stack (not a map read from a file).
    bool holdsStackFrame(int i) const { return stackPoints.contains(ePoints.value(i)); }

    // What the panel holds now, as the next session would start with it
    // (panel/fourpssession.cpp).
    PanelSession session() const;
    // Takes over every setting of s and loads its files that still exist (a missing one is
    // named in the message box); an empty file unloads the row. One calculation follows.
    void applySession(const PanelSession& s);
    // The panel as it was built, without files.
    const PanelSession& defaultSession() const { return defaults; }
    void resetToDefaults();
    // The analysis the panel holds and the panel showing one (panel/fourpsanalysis.cpp): what
    // session() holds, the recorded maps, the histogram fields and the result file.
    AnalysisSession analysis() const;
    void openAnalysis(const AnalysisSession& a);
    // The .zela file the analysis was opened from or saved as just now (empty: none), named in
    // the outputs while the analysis stays as it is.
    void setAnalysisFile(const QString& path);
    // Where the outputs come from: the program, the analysis (its file while unchanged) and
    // the used inputs' SHA-256.
    Provenance provenance() const;
    // The analysis is that of its file: opened or saved and unchanged since.
    bool analysisInItsFile() const;

    // Read-only views of the form's choices.
    // 0 "No normalize", 1 "Sub pre Vic.", 3 by the edge jump, 4 by both curves, 5 none checked.
    int normalization() const;
    // Index 0 to 16 of the checked "Map Select" or "Fit quality" button, -1 when none is
    // checked.
    int selectedMap() const;
    bool isRecorded(int i) const;
    static QString mapName(int i);
    // The map the checked button of "mut0", "C1", "C2" and the quality maps' "Hist." counts,
    // -1 when none is checked.
    int histogramMap() const;
    // The histogram of that map over the current result, as the "Histogram of …" graph
    // draws it; empty without a result or without values of that map.
    const HistogramCounts& chosenHistogram() const;
    // Histogram check boxes of the row of the n-th used reference (from 0); false without one.
    bool usedRefHistRatio(int n) const;
    bool usedRefHistDMut(int n) const;
    // Smallest and largest "Valence" of the used rows (starting at 10 and 0); returns max - min.
    double valenceRange(double& min, double& max) const;
    // Sum of the edge jumps of the first k used rows, k = the rows that are used and valid.
    double totalEdgeJump() const;
    // Index of the point whose "ShowMapB" is checked, 0 when none is.
    int shownPoint() const;
    // Rows whose "UseCB" is on and whose spectrum holds data.
    int validUsedRefCount() const;
    // The inputs of a calculation as the analysis holds them now.
    AnalysisInput analysisInput() const;

    // The region of the maps (PanelRegion): Control and a drag in the result or data map, or
    // a click on one cell; Escape or a click beside the map clears it.
    bool hasRegion() const;
    // "Fit shift": the references' energy shift fitted on the mean normalised spectrum of the
    // map's pixels (or of the region) and added to their dE fields (panel/fourpsspectro.cpp).
    void fitEnergyShift();
    const PixelRegion& region() const;
    // Takes region (corners in any order, clipped to the result map) as if drawn, with its
    // line in the message box; one that misses the map clears it.
    void setRegion(const PixelRegion& region);
    void clearRegion();
    // The spectrum the "Region" graph shows; no pixels without a region.
    const RegionSpectrum& regionResult() const;
    // "Save spectrum…" in the "Region" graph, and its dialog.
    QPushButton* saveSpectrumButton() const;
    QFileDialog* spectrumDialog() const;
    // Writes the region's spectrum as CSV to path, replacing a file there.
    void saveSpectrum(const QString& path);

    // "Clusters…": the phases of the used points' maps, their label map and spectra
    // (panel/fourpsclusters.cpp).
    ClusterView* clusterView() const { return clusters; }

    // Threads for the calculations, 0: one per core (the results do not depend on it).
    int threads() const { return threadCount; }
    void setThreads(int n) { threadCount = n < 0 ? 0 : n; }
    // Queries of the analysis on the fields as they are now.
    double valenceFromA(double a) const;
    ValenceMix valenceMix() const;
    double edgeJumpRatio() const;
    FourPsInputs collectFourPsInputs() const;
    NeqInputs collectNeqInputs() const;
    // Sum of fractions[j] × valence of the j-th used row over j < count.
    double valenceFromFractions(const NeqValues& values, int count) const;

protected:
    // Drops of stack files onto the energy table.
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // The whole calculation (histogram ranges, map, target, LCF) has run once more.
    void calculated();

private slots:
    void noticedNewEdge(double e);
    void setEdge();
    void updateMaps(bool f);
    void dispCalcConditions(bool f);
    void changedSubBGTypeForRef(bool f);
    void changedSubBGTypeForTarget(bool f);
    void removeAFile();
    void receiveNewDir(const QString& dir);
    void receiveNewEnergy(double e);
    void receiveNewFile(const QString& fname);
    void receiveNewRef(int n);
    void receiveNewRef1(const QString& fname);
    void receiveNewRef2(const QString& fname);
    void receiveNewRef3(const QString& fname);
    void receiveNewRef4(const QString& fname);
    void receiveNewTarget(const QString& fname);
    void receiveNewDispFiles(const QStringList& paths);
    void receiveNewPaths(const QStringList& paths);
    void calcBoth();
    void calcMap();    // panel/fourpscalc.cpp
    void calcTarget(); // panel/fourpscalc.cpp
    void calcAndWrite();
    void write(); // panel/fourpscalc.cpp
    void clearLCFvs4PS(MouseC* m);
    void newColorLCFvs4PS(MouseC* m);
    void updateDMap();
    void draw(Displays::DispId id, DispABase* dab, QStylePainter* p); // panel/fourpsdrawing.cpp
    void drawMap(QStylePainter* p);                                   // panel/fourpsdrawing.cpp
    void drawDMap(QStylePainter* p);                                  // panel/fourpsdrawing.cpp
    void selectedNewMap();
    void receiveNowPosInMap(double x, double y);  // panel/fourpsdrawing.cpp
    void receiveNowPosInDMap(double x, double y); // panel/fourpsdrawing.cpp
    void lcf();                                   // panel/fourpscalc.cpp
    void mPressedInAllMut(MouseC* m);             // panel/fourpsdrawing.cpp
    void dClickedInMap(MouseC* m);                // panel/fourpsdrawing.cpp
    void newMultiEnergys();

private:
    void buildRefRows();
    void buildPoints();
    void buildTable();
    void buildMarkLines();

    // A marker line is being dragged: fields, curves and columns follow, the calculation waits.
    void markerMoved();
    // The drag ended: everything is refreshed and calculated once.
    void markerReleased();
    // As a new edge does: refit every spectrum, refresh the columns; then one calculation.
    void refreshAndCalculate();
    // Empties reference n's column (its row holds no spectrum any more).
    void clearRefColumn(int n);
    // The map of point p was cleared: no map there any more, and the results follow.
    void mapCleared(AEPoint* p);
    // A file type chosen in one spectrum dialog is offered first in all of them.
    void shareSpectrumFilter(const QString& filter);

    void showMessage(const QString& text);
    // A message saying why something was refused or failed: red in the log.
    void showError(const QString& text);
    bool applyMapRange();
    void refreshRefColumn(int n);
    // The automatic histogram ranges of "HgAAuto" and "HgTAuto".
    void updateHistRanges();
    bool isUsed(int ref) const;

    // Calculations (panel/fourpscalc.cpp).
    // The map calculation; quiet: nothing is said when the map of these inputs is there.
    MapOutcome::Status runMap(bool quiet);
    MapOutcome::Status startMap(const AnalysisInput& input, bool quiet);
    void takeWorkerMap(quint64 job);
    MapOutcome::Status showWorkerMap(MapWorker::Result& done);
    MapOutcome::Status showMap(const MapOutcome& out, bool quiet);
    void showMessages(const QStringList& lines, bool errors = false);
    // The panel's histograms, for a map calculation to count into.
    MapHistograms mapHistograms() const;
    // Pixels of the first used map that is loaded, 0 without one.
    qint64 firstMapPixels() const;

    // Image stacks and result images (panel/fourpsstack.cpp).
    void buildStackActions();
    // The frames checked in the import dialog into the energy points.
    void takeStack();
    // The frames chosen of the stack importFiles into the energy points; false when they
    // cannot be read.
    bool takeFrames(const QList<int>& chosen);
    // The recorded maps as TIFF files PREFIX_<map>.tif, or as one HDF5 file.
    void exportMaps(const QString& path);
    // The map panel's map as shown, as a PNG picture.
    void saveMapImage(const DispMBase* panel, const QString& path);
    // paths when every one is a TIFF or HDF5 file (the reader judges whether they make one
    // stack), else none.
    static QStringList stackFiles(const QStringList& paths);
    // The local files of a drop, by their bytes; none when one is no local file.
    static QStringList droppedFiles(const QMimeData* mime);

    // The whole stack in the fits of its maps, on a worker (panel/fourpsstackfit.cpp).
    void buildStackFit();
    // Every frame of stack (of its pick when given) into the map fits; nothing held when it
    // can't be read.
    void holdWholeStack(const AnalysisSession::StackInput& stack);
    // The request of the stack held, or of importFiles.
    StackRequest wholeRequest() const;
    void forgetWholeStack();
    // Starts the fit of the whole stack unless its result or job is of these inputs; with
    // mapAwaited set, returns once it is shown.
    MapOutcome::Status runStackFit(bool quiet);
    void takeStackFit(quint64 job);
    // The session's stack and rows with the whole stack held.
    void addWholeStack(AnalysisSession& a) const;
    void openWholeStack(const AnalysisSession& a);

    // The region part, wired to the maps and the message box.
    void buildRegion();

    // Clusters (panel/fourpsclusters.cpp).
    void buildClusters();
    // The used points' maps to the cluster worker, with the dialog's choices.
    void findClusters();
    // What the clusters are found from: the used points' maps and energies.
    QByteArray clusterKey() const;
    void drawClusterMap(QStylePainter* p, const QColor& outline);

    // Drawing (panel/fourpsdrawing.cpp).
    void autoMapRange(bool keepUpper);
    void drawAllMut(DispABase* dab, QStylePainter* p);
    void drawLcfVs4Ps(DispABase* dab, QStylePainter* p);
    // The valence histograms ("HistA") or the thickness histograms ("HistDMut").
    void drawHistograms(DispABase* dab, QStylePainter* p, bool valence);
    void drawDMutVOrA(DispABase* dab, QStylePainter* p);
    // The histogram of the map chosen under "Hist." ("ChosenHist").
    void drawChosenHistogram(DispABase* dab, QStylePainter* p);
    // The choice or the result changed: the histogram is counted again when next drawn, in a
    // range of its own, under the title of the map.
    void chosenHistogramChanged();
    // A result map replaced or emptied: the region's spectrum and the panels follow it.
    void resultReplaced();
    // The data sets of the "Muts" graph in order: the five spectra, then the display-only ones.
    QList<AMutE*> allMutSpectra() const;
    // Map m of result pixel index; 0 beyond the points or without that map.
    double resultValue(qint64 index, int m) const;

    // What the fields, boxes and files show, as an analysis; without wholeStackKept the rows
    // stay its points also while a whole stack is held.
    AnalysisSession shownAnalysis(bool wholeStackKept = true) const;
    // What they show now into the analysis.
    void takeEdits();
    // The fields, boxes and files of an analysis.
    void showAnalysis(const AnalysisSession& a);
    // The analysis with a row for every row of the window and the edge it uses.
    AnalysisSession calculationSession() const;

    // Set while calcBoth() is not to run: during a drag, and while a change that would start it
    // several times is made; the one calculation follows at the end.
    bool calcHeld = false;
    PanelSession defaults; // what the constructor built
    EditedSession edited; // the analysis, with what no field shows, and its file
    QString foundEdge;    // the edge shown for an analysis that names none

    QLineEdit* multiEnergyEdit = nullptr;
    AFileSelect* multiFileSelect = nullptr;
    RefFiles refFiles;
    QList<AXafsFileSelect*> spectra;
    QList<AEPoint*> ePoints;
    ResultMap resultData;
    QByteArray resultKey; // what resultData was computed from
    int mapsComputed = 0;
    MapWorker* mapWorker = nullptr;
    quint64 mapJob = 0;      // the long map on the worker whose result is awaited; 0: none
    bool mapQuiet = false;   // its messages are said only when it is computed anew
    bool mapAwaited = false; // the caller needs the map of the inputs now (writing, exporting)
    int threadCount = 0;
    QList<AMutE*> dispSpectra;
    AMutE* lcfSpectrum = nullptr;
    TargetResult lastResult;
    QList<LcfPoint> lcfPoints;
    int lcfColor = 0;
    CColors colors;
    Displays* displays = nullptr;
    DispMBase* resultMap = nullptr;
    DispMBase* dataMap = nullptr;
    Histgram* histA = nullptr;
    Histgram* histT = nullptr;
    QList<Histgram*> refHistA;
    QList<Histgram*> refHistT;

    QButtonGroup* mapGroup = nullptr;
    QButtonGroup* showMapGroup = nullptr;
    QButtonGroup* normGroup = nullptr;
    MarkLines* mutLines = nullptr;          // attached to the Muts graph
    MarkLines* refLines = nullptr;          // attached to the Ref1, Ref2 and Target graphs
    QList<QRadioButton*> mapButtons;        // by map index
    QList<QCheckBox*> recordBoxes;          // by map index
    QButtonGroup* otherHistGroup = nullptr; // "mut0", "C1", "C2" and the quality maps
    // The histogram of histogramMap(), counted when drawn after a change.
    mutable HistogramCounts chosenHist;
    mutable bool chosenHistStale = true;
    QList<QCheckBox*> histRatioBoxes;
    QList<QCheckBox*> histDMutBoxes;

    PanelAlignment* alignment = nullptr; // shifts, aligned maps, the Align dialog
    StackImportDialog* importDialog = nullptr;
    QFileDialog* stackDialog = nullptr;
    QFileDialog* exportDialog = nullptr;
    QStringList importFiles;          // the stack the import dialog shows
    QList<double> importEnergies;     // its energies, as the dialog lists them
    QSet<const AEPoint*> stackPoints; // points holding a frame of a stack
    AnalysisSession::StackInput wholeStack; // no files: none held
    QList<double> wholeEnergies;            // the energies of its frames fitted
    QSize wholeSize;                        // its images' columns and rows
    StackFitThread* stackFit = nullptr;
    QByteArray stackFitKey;      // the inputs of the job started last
    quint64 stackFitStarted = 0; // its number
    quint64 stackFitShown = 0;   // the number of the job whose result is shown

    PanelRegion* regionPart = nullptr; // the region of the maps and its spectrum

    ClusterView* clusters = nullptr;
};
