#pragma once

#include "calc/analysisinput.h"
#include "stack/stackreader.h"

#include <QFlags>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

class A2DData;
class AMutE;

// One analysis as values: every input the window's fields and boxes hold and zela-batch's
// options give, saved and opened as a ".zela" file (JSON). Numbers are kept as the fields show
// them, so that the window and zela-batch compute with the same numbers. Files are absolute in
// memory; in the file they are relative to its folder when they lie below it.
class AnalysisSession
{
public:
    // The format written; a file of a higher one is refused.
    static constexpr int FormatVersion = 1;
    static constexpr const char* Suffix = "zela";
    static constexpr int RefCount = 4;
    static constexpr int PointCount = 8;
    // The most threads a session asks for, as the window's dialog and zela-batch allow.
    static constexpr int MaxThreads = 1024;
    // Bins of a histogram whose range is automatic.
    static constexpr int DefaultBins = 51;

    // The parts changed() tells apart.
    enum Part {
        References = 0x1,
        Target = 0x2,
        Points = 0x4,
        Stack = 0x8,
        Edge = 0x10,
        Method = 0x20,
        Mask = 0x40,
        Record = 0x80,
        Histograms = 0x100,
        Alignment = 0x200,
        Region = 0x400,
        Outputs = 0x800,
        Threads = 0x1000,
        Window = 0x2000, // folders and displayed spectra: no input of the calculation
        Decomposition = 0x4000,
    };
    Q_DECLARE_FLAGS(Parts, Part)

    struct Spectrum
    {
        QString file; // empty: none
        QString shift; // "dE[eV]"
        bool operator==(const Spectrum& o) const;
    };
    struct Reference
    {
        QString valence;
        bool used = false;
        Spectrum spectrum;
        bool operator==(const Reference& o) const;
    };
    struct Point
    {
        QString energy; // eV, as the field shows it; empty: the map's ENERGY header
        bool used = false;
        bool vPoint = false;
        bool lcf = false;
        QString file; // the map, empty when none
        bool operator==(const Point& o) const;
    };
    // An image stack in place of the points, as zela-batch reads one.
    struct StackInput
    {
        QStringList files;
        QString energyFile;
        QStringList flatFiles;
        QStringList darkFiles;
        QString dataset;
        QString energyDataset;
        QString flatDataset;
        QString darkDataset;
        QString signal; // empty: the layout's kind
        QStringList pick; // eV; empty: every image
        bool operator==(const StackInput& o) const;
        // What the stack reader is asked for these files and options.
        StackRequest request() const;
    };
    struct Histogram
    {
        bool automatic = true; // the range follows the data; from and to are then ignored
        QString from;
        QString to;
        QString bins = QString::number(DefaultBins);
        bool operator==(const Histogram& o) const;
    };
    struct PixelBox
    {
        bool set = false;
        int x0 = 0;
        int y0 = 0;
        int x1 = 0;
        int y1 = 0;
        bool operator==(const PixelBox& o) const;
    };
    // What only the window uses: the folders its file dialogs open in and its extra spectra.
    struct WindowState
    {
        QStringList spectrumFolders; // references, then the target
        QStringList pointFolders;
        QStringList displayFiles;
        QString displayFolder;
        QString mapsFolder;
        QString resultFolder;
        QString spectrumFilter;
        QStringList stackShown; // eV: the frames of the stack the energy points show
        int resultMapTable = 0; // the colour table types of the map windows
        int dataMapTable = 0;
        bool operator==(const WindowState& o) const;
    };

    QList<Reference> references; // in row order
    Spectrum target;
    QList<Point> points; // in row order
    StackInput stack;
    QString edge; // eV; empty: the edge found in the last reference
    QString preEdgeEnd = QStringLiteral("-50"); // from the edge
    QString postEdgeStart = QStringLiteral("100");
    bool nonEquivalent = true; // rather than the four points method
    bool linearBackground = true; // rather than Victoreen
    bool lcfMap = false;          // the map LCF before both
    QString lcfConstraint = QStringLiteral("none"); // none, nonneg, sum1, nonneg-sum1
    bool lcfConstant = false;
    // As zela-batch's options give them ("E1:E2", eV; empty: none or all).
    QString fitRange;
    QString energyShift;
    bool fitShift = false;
    QString whitelineRange;
    bool refSubtractPost = false;
    bool targetSubtractPost = false;
    bool maskEnabled = false;
    QString maskAmountBelow; // empty: off
    QString maskRFactorAbove;
    QStringList record = {QStringLiteral("Valence"), QStringLiteral("Total-dMut")};
    Histogram valenceHistogram;
    Histogram thicknessHistogram;
    bool align = false;
    QString alignReference; // eV; empty: the highest used energy
    QString shiftsFile;     // shifts to apply instead of registering
    QString alignMode;      // "pairwise" or "reference"; empty: pairwise for three or more maps
    // Principal components and clusters of the pixels' spectra (0: none), the clusters' seed
    // (empty: the default).
    int components = 0;
    int clusters = 0;
    QString seed;
    PixelBox region;
    QString resultFile;
    QString tiffPrefix;
    QString pngPrefix;
    QString h5File;
    QString shiftsOut;
    QString regionOut;
    int threads = 0; // 0: one per core
    WindowState window;

    // The window's first start: four references of valences 0 … 3, the first two used, six
    // energies of the example data with point 3 as the V point.
    static AnalysisSession windowDefaults();

    // A number as a field shows it and reads it back: 6 significant digits.
    static QString shown(double v);
    static double asShown(double v);

    // The parts in which this session differs from before.
    Parts changed(const AnalysisSession& before) const;
    bool operator==(const AnalysisSession& o) const { return !changed(o); }

    // Every input file named, absolute, in order (references, target, points, stack, shifts);
    // usedOnly leaves out the references not used.
    QStringList inputFiles(bool usedOnly = false) const;

    // The text of the file at path (the folder paths are relative to; empty: all absolute).
    QByteArray toJson(const QString& path) const;
    // The session of a file's text; false with a message when it is no session or of a newer
    // format.
    static bool fromJson(const QByteArray& text, const QString& path, AnalysisSession& session,
                         QString& error);

    // Writes the file (through a temporary beside it); false with a message.
    bool save(const QString& path, QString& error) const;
    // Reads a file; false with a message. Input files that are not there are named in missing
    // (the session still opens).
    static bool open(const QString& path, AnalysisSession& session, QString& error,
                     QStringList* missing = nullptr);

    // The core's input with the spectra and maps read from the files: refs and maps by row
    // (null where a row holds none), numbers as the fields show them, automatic histogram
    // ranges as the window fills them in.
    AnalysisInput analysisInput(const std::vector<const AMutE*>& refs, const AMutE* target,
                                const std::vector<const A2DData*>& maps) const;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(AnalysisSession::Parts)
