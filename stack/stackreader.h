#pragma once

#include "stack/imagestack.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// What a stack's pixels are. The kind is stated, never guessed from the values.
enum class StackSignal {
    LayoutDefault, // intensity where the input has a flat, absorbance otherwise
    Intensity,     // counts I with flat F and optional dark D: −ln((I − D)/(F − D))
    Transmission,  // T = I/I0 already: −ln(T)
    Absorbance,    // taken as it is
};

// Where a stack was found.
enum class StackLayout {
    TiffPages,    // a multi-page TIFF, or one TIFF per energy
    DataExchange, // HDF5 /exchange/data, /exchange/data_white, /exchange/data_dark,
                  // /exchange/energy
    ImgXanes,     // HDF5 /img_xanes, /img_bkg, /img_dark, /X_eng
    NeXus,        // HDF5 group with NX_class "NXdata" holding data and energy
    DatasetPaths, // HDF5 datasets at the paths given
};

// What to read. A TIFF stack is the pages of files in order: one multi-page TIFF, or one
// single-page TIFF per energy. An HDF5 stack is one file, in a layout of the field or at the
// dataset paths given (a path given replaces the layout's).
struct StackRequest
{
    QStringList files;
    // One energy a line; by default, for TIFF, the first file's name with .txt for its suffix
    // when that file is there, else the number before "eV" in each file's name; for HDF5 the
    // layout's energy dataset. Given, it replaces the HDF5 energies too.
    QString energyFile;
    // TIFF flat and dark: the pages of these files, one image for every energy or one per
    // energy; other counts are refused unless they are exposures to be averaged into one.
    QStringList flatFiles;
    QStringList darkFiles;
    bool flatAverage = false;
    bool darkAverage = false;
    // HDF5 dataset paths: stack (energy, row, column), energies (one per frame), flat and dark
    // (one image, or images counted as for TIFF).
    QString dataset;
    QString energyDataset;
    QString flatDataset;
    QString darkDataset;
    StackSignal signal = StackSignal::LayoutDefault;
    // A band of image rows, counted from the top: rows from firstRow, or all when rows is
    // negative. Frames then hold the band's rows only (ImageStack::height stays the image's).
    int firstRow = 0;
    int rows = -1;
};

struct StackResult
{
    ImageStack stack;
    StackLayout layout = StackLayout::TiffPages;
    StackSignal signal = StackSignal::Absorbance; // the kind the pixels were read as
    QStringList notes; // to be shown once: energies read as keV, flats or darks averaged
    int bandRows = 0;  // the rows each frame holds: the request's band
    // Read, not judged, so that callers decide what to leave out: frames whose pixels are no
    // number or saturated (FrameCheck), those without any measurement, and what the pixels
    // look like when they cannot be of the signal kind read (SignalCheck; empty when they can).
    QStringList frameNotes;
    QList<int> badFrames;
    QString signalProblem;
};

// Reads a stack into absorbance maps, the whole stack into memory at once. Pixels whose ratio
// (I − D)/(F − D) or transmission is not a positive finite number become NaN. Energies all
// below 100 are keV and multiplied by 1000.
class StackReader
{
public:
    // Replaces result with the stack. False, with a message for the user and result
    // unchanged, when the files can't be read or don't make a stack.
    static bool read(const StackRequest& request, StackResult& result, QString& error);

    // Where the frames' pixels go, asked once the energies and the size are known (shape holds
    // them, without values): frames[k] the room for frame k (shape.frameSize() values, rows
    // as in ImageStack; width × band rows for a band), or nullptr for a frame that is not to be
    // read. False, with a message, refuses the stack. No pixel at all is read when every entry
    // stays nullptr.
    using FrameTargets =
        std::function<bool(const ImageStack& shape, std::vector<double*>& frames, QString& error)>;
    // As read() above, each frame into the room targets gives, so that frames can go straight
    // to where they are used; result.stack is left without values. On a refusal result is
    // unchanged and the frames hold anything.
    static bool read(const StackRequest& request, const FrameTargets& targets, StackResult& result,
                     QString& error);

    // A stack opened once and read band after band of rows, for one thread at a time (each
    // thread opens its own). Each band is read and checked as read() reads a whole stack.
    class Bands
    {
    public:
        explicit Bands(const StackRequest& request);
        ~Bands();
        Bands(const Bands&) = delete;
        Bands& operator=(const Bands&) = delete;

        // Opens the files, as the first band does when they are not open yet. An HDF5 stack's
        // reader forks its child here: best while no other thread of the process is busy.
        bool openFiles(QString& error);
        // As read(request, targets, result, error) with the request's band replaced by rows
        // from firstRow; the files are opened by the first band.
        bool read(int firstRow, int rows, const FrameTargets& targets, StackResult& result,
                  QString& error);
        // The checks of the frames and of the signal kind over every band all have read, as a
        // read of the whole stack gives them: result's frameNotes, badFrames, signalProblem.
        // The bands' own results hold none.
        static void judge(const std::vector<const Bands*>& all, StackResult& result);

    private:
        struct Open;
        StackRequest request;
        std::unique_ptr<Open> open;
    };

    // A TIFF or an HDF5 file, told by its first bytes.
    static bool isStackFile(const QString& path);
    // Makes values count values long (zeros) in memory that is fast to fill with frames.
    // Throws std::bad_alloc or std::length_error as std::vector does.
    static void allocate(std::vector<double>& values, size_t count);

    // "intensity", "transmission", "absorbance" (and "default" for LayoutDefault).
    static bool parseSignal(const QString& name, StackSignal& signal);
    static QString signalName(StackSignal signal);
};
