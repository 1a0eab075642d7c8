#pragma once

#include "calc/analysisinput.h"
#include "calc/neqfit.h"
#include "calc/regionspectrum.h"
#include "calc/valencemix.h"
#include "data/mupoint.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

class NeqSolver;
class ResultMap;
struct HistogramCounts;

// What the target calculation gives.
struct TargetOutcome
{
    // A used reference row's share of the target (non-equivalent method).
    struct Share
    {
        int row = 0;
        double ratio = 0.0;
        double amount = 0.0;
    };

    QStringList messages; // in order; the result line is the last one
    bool computed = false;
    QString line; // the result line
    double a = 0.0;
    double valence = 0.0;
    // The non-equivalent method's total amount and the shares of the first used rows.
    bool nonEquivalent = false;
    double total = 0.0;
    std::vector<Share> shares;
};

// What linear combination fitting gives.
struct LcfOutcome
{
    QStringList messages; // in order; the result line is the last one
    bool computed = false;
    QString line;
    double fraction = 0.0; // of the first reference
    double valence = 0.0;
    QList<MuPoint> fitted; // the fitted curve at the target's points in the fit range
};

// The histograms a map calculation counts into; the pointers are not owned. refRatio and
// refAmount hold one histogram per reference row (or none).
struct MapHistograms
{
    HistogramCounts* valence = nullptr;
    HistogramCounts* thickness = nullptr;
    std::vector<HistogramCounts*> refRatio;
    std::vector<HistogramCounts*> refAmount;
};

// What a map calculation did; its results went into the ResultMap and histograms it was given.
struct MapOutcome
{
    enum Status {
        Refused,  // a check stopped it: the results are as they were (empty when the
                  // memory for them could not be had)
        Reused,   // the results already held the map of these very inputs
        Computed, // the results hold the new map
    };

    QStringList messages; // in order
    Status status = Refused;
    bool nonEquivalent = false; // by the non-equivalent method
};

// The calculations of the analysis, on one snapshot of its inputs: the checks, the target
// forms, the map loops, the assembly of linear combination fitting. Messages are translated
// in the context of the analysis panel, whose message box shows them.
class Analysis
{
    Q_DECLARE_TR_FUNCTIONS(FourPs)

public:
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

    // The input is referred to, not copied: it must outlive the analysis.
    explicit Analysis(const AnalysisInput& input);

    // The map of every pixel by the chosen method into result and histograms. A key of the
    // inputs the map is computed from is compared with (and then stored in) key: when it is
    // the same, result and histograms are kept as they are (Reused); the checks and their
    // messages are the same either way. Refused leaves everything untouched.
    MapOutcome calcMap(ResultMap& result, const MapHistograms& histograms, QByteArray& key) const;
    // The last lines of a map calculation that was not refused: the pixels without a result
    // and those masked (maskOn), as counted in result.
    static QStringList pixelCounts(const ResultMap& result, bool maskOn);
    TargetOutcome calcTarget() const;
    LcfOutcome lcf() const;

    // The mean spectrum of the cells of region that result (the map computed from this same
    // input) holds and the mask left in, the method's fit of it, and the statistics of the
    // cells' valence and amount. A region of one cell is that pixel's spectrum.
    RegionSpectrum regionSpectrum(const ResultMap& result, const PixelRegion& region) const;
    // The line the message box and zela-batch show for a region.
    static QString regionLine(const PixelRegion& region, const RegionSpectrum& spectrum);

    // Used rows in row order, and those of them whose spectrum holds data.
    QList<int> usedRows() const;
    int validUsedRefCount() const;
    // The valence of the n-th used row (from 0); 0 when fewer rows are used.
    double usedValence(int n) const;
    // Smallest and largest valence of the used rows (starting at 10 and 0); returns max - min.
    double valenceRange(double& min, double& max) const;
    // Sum of the edge jumps of the first k used rows, k = the rows that are used and valid.
    double totalEdgeJump() const;
    // The four points method's valence of fraction a of the first used reference.
    double valenceFromA(double a) const;
    // valenceFromA with the reference rows read once, for every pixel of a map.
    ValenceMix valenceMix() const;
    // Edge jump of the first used reference over that of the second; NaN without two.
    double edgeJumpRatio() const;
    FourPsInputs collectFourPsInputs() const;
    NeqInputs collectNeqInputs() const;
    // Sum of fractions[j] × valence of the j-th used row over j < count.
    double valenceFromFractions(const NeqValues& values, int count) const;

private:
    // The energy points of one calculation: the V point (the last used row with the mark),
    // the ordinary points (the other used rows) and how many rows count as selected.
    struct PointRoles
    {
        int selected = 0;
        int vRow = -1;
        QList<int> ordinary;
    };

    PointRoles pointRoles(bool loadedOnly) const;
    void threePsTarget(TargetOutcome& out) const;
    void fourPsLSTarget(TargetOutcome& out) const;
    void neqTarget(NeqBackground background, TargetOutcome& out) const;
    void threePsMap(ResultMap& result, const MapHistograms& histograms, QByteArray& key,
                    MapOutcome& out) const;
    void fourPsLSMap(ResultMap& result, const MapHistograms& histograms, QByteArray& key,
                     MapOutcome& out) const;
    void neqMap(NeqBackground background, ResultMap& result, const MapHistograms& histograms,
                QByteArray& key, MapOutcome& out) const;
    // False, with a message for each, when the edge jump of a used reference with data is not
    // positive: every fit divides by it.
    bool edgeJumpsPositive(QStringList& messages) const;
    int firstUsedPoint() const;
    // A message when the fit cannot tell the references' amounts apart over these energies.
    void warnIfIllPosed(const NeqSolver& solver, QStringList& messages) const;
    // False, with one message, when a used point has no map or a map of another size than
    // the map of point geometryRow (none: -1), from which the result takes its geometry.
    bool mapsFit(int geometryRow, QStringList& messages) const;
    // Gives result the header lines and size of source, with room for its pixels (and all
    // values when withValues, the quality maps of qualityMaps, the mask's cells when it is on);
    // false, with a message, for a size too large to hold (nothing changed) or one the memory
    // does not hold (the result emptied).
    bool takeMapGeometry(const A2DData& source, bool withValues, unsigned qualityMaps,
                         ResultMap& result, QStringList& messages) const;
    // The start of a map's key: what every map depends on.
    QByteArray mapKey(int method) const;

    const AnalysisInput& in;
};
