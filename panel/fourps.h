#pragma once

#include "calc/neqfit.h"
#include "data/a2ddata.h"
#include "panel/panelsession.h"
#include "plot/ccolors.h"
#include "plot/displays.h"
#include "selectors/reffiles.h"
#include "ui_fourps.h"

#include <QFrame>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

class AEPoint;
class AFileSelect;
class AMutE;
class ARefFile;
class AXafsFileSelect;
class DispABase;
class DispMBase;
class Histgram;
class MarkLines;
class MouseC;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QRadioButton;
class QStylePainter;
struct ValenceMix;

// The analysis panel: the four reference rows, the target spectrum, the eight energy points,
// display-only spectra, the edge and background settings, the results, and the graph and map
// windows. It keeps the derived absorbances of the energy-point table up to date and runs the
// calculations whenever an input changes.
//
// The form's widgets are public (Ui_FourPs), so that tests and the batch program can drive the
// panel as a user would. The calculations live in calc/fourpscalc.cpp, the result file in
// calc/fourpswrite.cpp, the painting in panel/fourpsdrawing.cpp, what it remembers between
// sessions in panel/fourpssession.cpp.
class FourPs : public QFrame, public Ui_FourPs
{
    Q_OBJECT

public:
    static constexpr int RefCount = 4;
    static constexpr int SpectrumCount = RefCount + 1; // the references, then the target
    static constexpr int TargetIndex = RefCount;
    static constexpr int PointCount = 8;
    static constexpr int MapCount = 13; // result values per pixel, maps under "Map Select"

    // One point of the "LCF vs MPS" scatter.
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

    // What the least-squares four points form needs from the reference side: the ordinary
    // points (row order) and the V point, read from the table, and the edge-jump ratio.
    struct FourPsInputs
    {
        std::vector<double> x; // reference X at each ordinary point
        std::vector<double> y; // reference Y at each ordinary point
        std::vector<double> e; // energy of each ordinary point
        QList<int> rows;       // row index of each ordinary point
        double xV = 0.0;
        double yV = 0.0;
        double eV = 0.0;
        int vRow = -1; // row index of the V point, -1 when there is none
        double m = 0.0;
    };

    // What the non-equivalent method needs, for the first c used references (c = those used
    // and valid) and the used energy points.
    struct NeqInputs
    {
        std::vector<std::vector<double>> columns; // per reference, one value per used point
        std::vector<double> energies;             // per used point
        std::vector<double> shares;               // jump share s_j per reference
        std::vector<double> valences;             // "Valence" of each reference taken
        double sumJ = 0.0;                        // sum of the edge jumps
        QList<int> rows;                          // row index of each used point
        int firstRow = 0;                         // row of the first used point, 0 when none
    };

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
    // The result data set; mutable for tests and tools that prepare or inspect results.
    A2DData& results() { return resultData; }
    const A2DData& results() const { return resultData; }
    // The "LCF vs MPS" scatter; mutable for tests and tools.
    QList<LcfPoint>& lcfScatter() { return lcfPoints; }
    int currentLcfColor() const { return lcfColor; }
    const TargetResult& lastTargetResult() const { return lastResult; }
    // The lines of the message box, oldest first.
    QStringList messages() const;

    // What the panel holds now, as the next session would start with it
    // (panel/fourpssession.cpp).
    PanelSession session() const;
    // Takes over every setting of s and loads its files that still exist (a missing one is
    // named in the message box); an empty file unloads the row. One calculation follows.
    void applySession(const PanelSession& s);
    // The panel as it was built, without files.
    const PanelSession& defaultSession() const { return defaults; }
    void resetToDefaults();

    // Read-only views of the form's choices.
    // 0 "No normalize", 1 "Sub pre Vic.", 3 by the edge jump, 4 by both curves, 5 none checked.
    int normalization() const;
    // Index 0 to 12 of the checked "Map Select" button, -1 when none is checked.
    int selectedMap() const;
    bool isRecorded(int i) const;
    static QString mapName(int i);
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
    void calcMap();    // calc/fourpscalc.cpp
    void calcTarget(); // calc/fourpscalc.cpp
    void calcAndWrite();
    void write(); // calc/fourpswrite.cpp
    void clearLCFvs4PS(MouseC* m);
    void newColorLCFvs4PS(MouseC* m);
    void updateDMap();
    void draw(Displays::DispId id, DispABase* dab, QStylePainter* p); // panel/fourpsdrawing.cpp
    void drawMap(QStylePainter* p);                                   // panel/fourpsdrawing.cpp
    void drawDMap(QStylePainter* p);                                  // panel/fourpsdrawing.cpp
    void selectedNewMap();
    void receiveNowPosInMap(double x, double y);  // panel/fourpsdrawing.cpp
    void receiveNowPosInDMap(double x, double y); // panel/fourpsdrawing.cpp
    void lcf();                                   // calc/fourpscalc.cpp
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
    bool applyMapRange();
    void refreshRefColumn(int n);
    // The automatic histogram ranges of "HgAAuto" and "HgTAuto".
    void updateHistRanges();
    bool isUsed(int ref) const;

    // Computations (calc/fourpscalc.cpp).
    double valenceFromA(double a) const;
    // valenceFromA with the reference rows read once, for every pixel of a map.
    ValenceMix valenceMix() const;
    double edgeJumpRatio() const;
    FourPsInputs collectFourPsInputs() const;
    void threePsTarget();
    void fourPsLSTarget();
    NeqInputs collectNeqInputs() const;
    // Sum of fractions[j] × valence of the j-th used row over j < count.
    double valenceFromFractions(const NeqValues& values, int count) const;
    void neqTarget(NeqBackground background);
    void neqMap(NeqBackground background);
    void threePsMap();
    void fourPsLSMap();
    // Gives resultData the header lines and size of source, with that many points (reused from
    // the last map where they fit); false, with a message and nothing changed, for a size too
    // large to hold.
    bool takeMapGeometry(const A2DData& source);

    // Drawing (panel/fourpsdrawing.cpp).
    void autoMapRange(bool keepUpper);
    void drawAllMut(DispABase* dab, QStylePainter* p);
    void drawLcfVs4Ps(DispABase* dab, QStylePainter* p);
    // The valence histograms ("HistA") or the thickness histograms ("HistDMut").
    void drawHistograms(DispABase* dab, QStylePainter* p, bool valence);
    void drawDMutVOrA(DispABase* dab, QStylePainter* p);
    // The data sets of the "Muts" graph in order: the five spectra, then the display-only ones.
    QList<AMutE*> allMutSpectra() const;
    // Map m of result pixel index; 0 beyond the points or without that map.
    double resultValue(qint64 index, int m) const;

    // Set while calcBoth() is not to run: during a drag, and while a change that would start it
    // several times is made; the one calculation follows at the end.
    bool calcHeld = false;
    PanelSession defaults; // what the constructor built

    QLineEdit* multiEnergyEdit = nullptr;
    AFileSelect* multiFileSelect = nullptr;
    RefFiles refFiles;
    QList<AXafsFileSelect*> spectra;
    QList<AEPoint*> ePoints;
    A2DData resultData;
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
    MarkLines* mutLines = nullptr;   // attached to the Muts graph
    MarkLines* refLines = nullptr;   // attached to the Ref1, Ref2 and Target graphs
    QList<QRadioButton*> mapButtons; // by map index
    QList<QCheckBox*> recordBoxes;   // by map index
    QList<QCheckBox*> histRatioBoxes;
    QList<QCheckBox*> histDMutBoxes;
};
