#pragma once

#include "calc/analysis.h"
#include "calc/analysisinput.h"
#include "calc/energyrange.h"
#include "calc/histogramcounts.h"
#include "calc/regionspectrum.h"
#include "calc/resultmap.h"
#include "stack/mapview.h"
#include "imaging/imagecoordinates.h"
#include "stack/stackreader.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class A2DData;
class AMutE;
class TileFile;
struct MapOutcome;
class AnalysisSession;
class Provenance;
class OutputFiles;
class PixelSpectra;
class QCommandLineParser;
class QCoreApplication;
class QTextStream;
class ResultProvenance;

// zela-batch: the analysis of the window, run from the command line. It reads the spectra and
// maps with the data layer, builds the input of the analysis core as the window's fields
// would hold it after the same choices (numbers rounded as the fields show them), runs the
// map, target and LCF calculations and writes the result map file with its two histogram
// files, with the same writer as the window.
class BatchRun
{
    Q_DECLARE_TR_FUNCTIONS(BatchRun)

public:
    enum Status {
        Success = 0,    // the map was computed and written
        Rejected = 1,   // the panel rejected a calculation, or the file could not be written
        UsageError = 2, // nothing was run, nothing was written
    };

    static constexpr int MaxRefs = 4;
    static constexpr int MaxLcfMapRefs = 8; // --method lcf-map
    static constexpr int MaxPoints = 8;
    static constexpr int MaxThreads = 1024;
    // Points a stack may give (one per frame); the point options number them.
    static constexpr int MaxStackPoints = 1 << 20;

    struct Ref
    {
        QString valence; // as typed into "Valence"
        QString file;    // see InputFile::fromLocal8Bit
        int column = 0;  // FILE#N: cluster N of a cluster spectra file; 0: the file's spectrum
    };

    struct Point
    {
        QString energy; // as typed into "Energy" (in eV); empty: the map file's ENERGY header
        QString file;
    };

    // --stack and what goes with it: the request of the stack reader, taken as typed.
    struct Stack
    {
        QStringList files; // in order; several are one TIFF per energy
        QString energyFile;
        QStringList flatFiles;
        QStringList darkFiles;
        QString dataset;
        QString energyDataset;
        QString flatDataset;
        QString darkDataset;
        QString signal;     // intensity, transmission, absorbance; empty: the layout's kind
        QList<double> pick; // eV; empty: every energy of the stack
        QList<double> drop; // eV; the images nearest these are not read
        bool flatAverage = false; // several flat or dark images are exposures to average
        bool darkAverage = false;
    };

    struct Histogram
    {
        bool set = false; // false: the automatic range of the form
        QString from;
        QString to;
        QString bins;
    };

    struct Options
    {
        bool help = false;
        bool version = false;
        bool english = false;
        QString helpText;
        QStringList notes; // what the command line was taken as (keV energies), said once
        QList<Ref> refs;
        QString target;
        QList<Point> points;
        Stack stack; // in place of points
        // 1 … 8; 0: none (only the four points method has a V point).
        int vPoint = 0;
        QList<int> lcfPoints;
        QList<int> unused;
        QString edge; // in eV; empty: the edge found in the last reference
        QString preEnd;
        QString postStart;
        bool fourPoints = false;
        bool victoreen = false;
        bool refPost = false;
        bool targetPost = false;
        QList<int> record; // result indices, in increasing order
        Histogram histValence;
        Histogram histThickness;
        bool force = false;
        int threads = 0; // 0: one per core
        QString out; // empty: no result file (images only)
        // The used points' maps aligned before the calculation (app/batchrunalign.cpp):
        // registered (align) or moved by the shifts of a file (shifts), never both.
        bool align = false;
        QString alignRef;  // energy of the reference point in eV; empty: the highest used
        QString alignMode; // "reference" or "pairwise"; empty: pairwise for three or more maps
        QString shifts;    // shifts file to apply
        QString shiftsOut; // where align writes the shifts it found
        // Result images: PREFIX_<map>.tif, PREFIX_<map>.png, one HDF5 file; empty: none.
        QString tiffPrefix;
        QString pngPrefix;
        QString h5File;
        bool pngRange = false; // --png-range: the pictures' range, else their percentiles
        double pngFrom = 0.0;
        double pngTo = 1.0;
        // Pixels left out of the maps (app/batchrunquality.cpp): either threshold turns the
        // mask on; NaN is none.
        bool mask = false;
        double maskAmount = qQNaN();
        double maskRfactor = qQNaN();
        // A region of the result whose mean spectrum and statistics are reported.
        bool roi = false;
        PixelRegion region;
        QString roiOut; // the region's spectrum as CSV; empty: none
        // Tile tileIndex of tileCount (0: the whole map), or the tiles merged
        // (app/batchruntile.cpp); job: what the tiles are compared by (jobKey).
        int tileIndex = 0;
        int tileCount = 0;
        bool merge = false;
        QByteArray job;
        QString saveSession; // the analysis of these options as a .zela file; empty: none
        QString sessionFile; // the .zela file the options were read from; empty: none
        // Principal components and clusters of the pixels' spectra (app/batchrunclusters.cpp):
        // the components written (0: none) and the clusters (0: none).
        int pca = 0;
        int clusters = 0;
        quint64 seed = 1;
        QString pcaSpectra;     // CSV of the mean and the components; empty: none
        QString clusterSpectra; // CSV of the clusters' mean spectra; empty: none
        bool allowExtrapolation = false; // references beyond their measured energies
        QStringList commandLine;         // the arguments as given, for the record
        // Per-pixel spectroscopy (app/batchrunspectro.cpp).
        bool lcfMap = false; // --method lcf-map
        EnergyRange fitRange; // of lcf-map, --pca and --clusters; default all energies
        bool lcfConstant = false;
        LcfConstraint constraint = LcfConstraint::None;
        bool fitShift = false;
        bool shiftSet = false;
        double shift = 0.0; // eV, --shift
        EnergyRange whiteRange;
        QString normalisedOut; // HDF5 file of the normalised spectra; empty: none
        // Bytes a stack's rows in flight may take (app/batchrunstream.cpp); 0: a share of the
        // available memory.
        qint64 memory = 0;
    };

    // Reads the command line as the program got it, in bytes (args[0] is the program name):
    // file names are kept by their bytes, so that a name that is not valid in the system's
    // encoding still opens its file. On a usage error returns false with a one-line
    // explanation in error. Checks only what needs no file.
    static bool parse(const QByteArrayList& args, Options& options, QString& error);
    // Whether the command line asks for English messages (-e after any -j).
    static bool english(const QByteArrayList& args);

    // Files: inputs exist and are files, the folder of RESULT exists, RESULT and its histogram
    // files are regular files where they exist, and without --force none of them exists.
    static bool checkFiles(const Options& options, QString& error);
    // The result image files the options ask for, in the order they are written.
    static QStringList imageFiles(const Options& options);
    // Every file the options write, and the files they read.
    static QStringList outputFiles(const Options& options);
    static QStringList inputFiles(const Options& options);
    // A key of the command line (args[0] the program) without the options that change no
    // output (--threads, --force, -e, -j, --tile, --merge): the same for every tile of one job.
    static QByteArray jobKey(const QByteArrayList& args);
    // The arguments (args[0] the program) without those jobKey leaves out.
    static QByteArrayList outputArguments(const QByteArrayList& args);
    // RESULT and its histogram files; none without --out.
    static QStringList resultFiles(const Options& options);

    // The whole program on its command line in bytes: options, translation, the
    // calculations, the files. Results go to out, the calculations' messages and all
    // complaints to err.
    static int run(QCoreApplication& app, const QByteArrayList& arguments, QTextStream& out,
                   QTextStream& err);

    BatchRun(const Options& options, QTextStream& out, QTextStream& err);
    ~BatchRun();

    // Reads the files of the options, calculates and writes. Returns a Status.
    int execute();

    // The analysis the options describe (app/batchrunsession.cpp).
    static AnalysisSession session(const Options& options);

private:
    // --session FILE of the arguments replaced by the options of its analysis, placed before
    // the command line's own so that these win (app/batchrunsession.cpp). False with a one-line
    // error when the file cannot be opened or names files that are not there.
    static bool expandSession(QByteArrayList& arguments, Options& options, QString& error);
    static bool sessionArguments(const QString& path, QByteArrayList& arguments, QString& error);
    // Writes --save-session; false with a one-line error.
    static bool saveSession(const Options& options, QString& error);
    // Where the outputs come from: this program, the session file (read or written), the
    // inputs' SHA-256; made once, when first asked for.
    const Provenance& provenance();
    // The run reads or writes a session file: its result file and images name their origin
    // (the inputs are hashed only for the outputs that carry them).
    bool fromSessionFile() const
    {
        return !options.sessionFile.isEmpty() || !options.saveSession.isEmpty();
    }

    // The alignment options of the parsed command line; false with a one-line error.
    static bool parseAlignment(const QCommandLineParser& parser, Options& options, QString& error);
    // The shifts file exists, the file for the shifts found can be written.
    static bool checkAlignmentFiles(const Options& options, QString& error);

    // The mask and region options of the parsed command line; false with a one-line error.
    static bool parseQuality(const QCommandLineParser& parser, Options& options, QString& error);
    // The file for the region's spectrum can be written and is none of the other outputs.
    static bool checkQualityFiles(const Options& options, QString& error);
    // --memory SIZE of the parsed command line; false with a one-line error.
    static bool parseMemory(const QCommandLineParser& parser, Options& options, QString& error);

    // --pca, --clusters and what goes with them; false with a one-line error.
    static void addClusterOptions(QCommandLineParser& parser);
    static bool parseClusters(const QCommandLineParser& parser, Options& options, QString& error);
    // Takes a trailing "#N" (N from 1) off a file name that is no file as it stands: column N.
    // False when N is 0.
    static bool splitColumn(QString& file, int& column);
    // The score and cluster map images the options ask for.
    static QStringList clusterFiles(const Options& options);
    // The component and cluster spectra files can be written and are none of the other outputs.
    static bool checkClusterFiles(const Options& options, QString& error);

    // A path in quotes, as the messages name files (a file opened by its bytes under the name
    // it has).
    static QString quoted(const QString& path);
    static bool samePath(const QString& a, const QString& b);
    // The same path, or two names (links) of one file.
    static bool sameFile(const QString& a, const QString& b);
    static bool checkCollisions(const Options& o, const QStringList& inputs,
                                QStringList outputs, QString& error);
    // An output besides the result (a CSV file of the options): false, with the error, when it
    // exists and is no regular file, or exists and --force is not given.
    static bool mayWrite(const QString& path, bool force, QString& error);

    // --tile and --merge (app/batchruntile.cpp).
    static void addTileOptions(QCommandLineParser& parser);
    static bool parseTiles(const QCommandLineParser& parser, Options& o, QString& error);
    // The files checked before anything is read: the tile's file, or the result, its
    // histograms and images.
    static QStringList mainOutputs(const Options& o);

    // The stack and result image options of the command line (after the points).
    static void addImageOptions(QCommandLineParser& parser);
    static bool parseImageOptions(const QCommandLineParser& parser, Options& o, QString& error);
    // --drop-energy, --flat-average and --dark-average (app/batchrunchecks.cpp).
    static void addCheckOptions(QCommandLineParser& parser);
    static bool parseChecks(const QCommandLineParser& parser, Options& o, QString& error);
    // The point numbers of the options (--v-point, --lcf-points, --unused) name one of given
    // points.
    static bool checkPointNumbers(const Options& o, int given, QString& error);
    // The maps of the result that go into images: those recorded that the method gives.
    static QList<int> imageMaps(const Options& o);

    bool readInputs();
    // A tile keeps the rows of its tile of every map; writeTile saves its result.
    bool takeTileRows();
    bool writeTile();
    // The tiles of --merge in place of the maps, and the map they make together.
    bool readTiles();
    MapOutcome mergedMap();
    // The principal components and clusters of the options, printed and written (app/
    // batchrunclusters.cpp); false, with status set, when they cannot be.
    bool decompose();
    // The spectra of the used points' pixels the decompositions take.
    PixelSpectra pixelSpectra() const;
    // The score maps PC1 … of --pca and the map Cluster, as the image writers take them.
    QList<MapView> decompositionViews() const;
    void addDecompositionImages(OutputFiles& files) const;
    // Puts files in place (replacing with --force); false, with status set, when it cannot.
    bool saveFiles(const OutputFiles& files);
    // The frames of --stack as the points (app/batchstack.cpp); when the stack is streamed
    // only their energies and size.
    bool readStack();
    // The stack reader's request of --stack.
    StackRequest stackRequest() const;
    // Whether the map of the stack is calculated in bands of rows read as they are needed
    // (app/batchrunstream.cpp): no option needs whole frames.
    bool streams() const;
    // The map of the stack, band after band on all threads, into result and histograms, as
    // Analysis::calcMap would give it from the whole stack; frames gets the checks of the
    // stack's pixels (checkFrames), streamedFrames the frames read.
    MapOutcome calcStreamed(const AnalysisInput& input, const MapHistograms& histograms,
                            StackResult& frames);
    // Frames without a measurement that are used, pixels of another signal kind: a usage
    // error (app/batchrunchecks.cpp). indices: the frames read, in the points' order.
    bool checkFrames(const StackResult& stack, const QList<int>& indices);
    // A map without any result, or with the edge step negative in most pixels: rejected.
    bool checkOutcome();
    // One line per reference on standard error: file, edge, jump and the curves' fit ranges.
    void reportReferences();
    // What the result came from (app/batchrunprovenance.cpp).
    ResultProvenance record() const;
    // Replaces the maps of the used points by the aligned ones, when asked to (app/
    // batchrunalign.cpp). False, with status set, when they cannot be aligned.
    bool alignMaps();
    // The result images of the options (app/batchstack.cpp).
    void addImages(OutputFiles& files, const AnalysisInput& input);
    AnalysisInput analysisInput() const;
    bool calculate(const AnalysisInput& input);
    bool writeOutputs(const AnalysisInput& input);
    bool writeResult();
    // The map the result takes its size and coordinates from: the V point's, or the first
    // used point's; -1 for none.
    int geometryMap() const;
    // Positions as the user reads them: the result's coordinates of a stack's maps are
    // columns and rows of its image (app/batchrunquality.cpp).
    void placeMaps();
    // --roi lies within the maps the result takes its size from; otherwise a usage error.
    bool checkRegion();
    // The spectroscopy options of the parsed command line (app/batchrunspectro.cpp).
    static void addSpectroOptions(QCommandLineParser& parser);
    static bool parseSpectro(const QCommandLineParser& parser, Options& options, QString& error);
    // The file of --normalised-out can be written and is none of the other outputs.
    static bool checkSpectroFiles(const Options& options, QString& error);
    // The spectroscopy part of the analysis's input.
    void spectroInput(AnalysisInput& input) const;
    // --shift or --fit-shift moved onto the references; false, with status set, when the
    // shift cannot be fitted.
    bool applyShift();
    // --normalised-out.
    bool writeNormalised(const AnalysisInput& input);
    // The region's line on standard output and its spectrum file (app/batchrunquality.cpp).
    bool writeRegion(const AnalysisInput& input);
    // What a reader found: its notes, then its error (none when empty).
    void reportRead(const QStringList& notes, const QString& error);
    void report(const QStringList& lines);
    void usage(const QString& text);

    const Options& options;
    QTextStream& out;
    QTextStream& err;
    int status = Success;

    std::vector<std::unique_ptr<AMutE>> refs; // as given
    std::unique_ptr<AMutE> target;
    std::vector<std::unique_ptr<A2DData>> maps; // one per given point
    ImageCoordinates coordinates;               // of the maps, as the user gives and reads them
    QString stackSignal;                        // the kind a stack's pixels were read as
    QStringList energies;                       // the energy field of each point, as text
    double edge = 0.0;                          // the edge field, as read back
    double preEnd = 0.0;                        // the pre-edge end and post-edge start fields
    double postStart = 0.0;

    ResultMap result;
    HistogramCounts valenceHistogram;
    HistogramCounts thicknessHistogram;
    std::vector<HistogramCounts> refHistograms; // ratio and amount of each reference row
    QByteArray resultKey;
    QStringList mapMessages; // what the map calculation said
    int tileFirstRow = 0;
    int tileFullHeight = 0;
    std::unique_ptr<TileFile> tiles;
    std::unique_ptr<Provenance> origin;

    // What decompose() found: scoreComponents scores a pixel, the cluster numbers (NaN: none).
    std::vector<double> scores;
    int scoreComponents = 0;
    std::vector<double> clusterLabels;
    int decomposedWidth = 0;
    int decomposedHeight = 0;
    QList<int> streamedFrames; // the frames of a streamed stack, in the points' order
};
