/*
 * Turns a request for TIFF or HDF5 files into absorbance frames in buffers of doubles. openInputs
 * picks the format, and tiffInputs or hdf5Inputs fills Inputs with frame sources, energies and the
 * signal kind. assemble then compares counts and sizes, asks for the buffers, and reads, checks
 * and converts each wanted frame in place. StackReader::read does this once per request, whereas
 * Bands keeps the files open over several bands of rows and gathers their checks, which
 * Bands::judge merges at the end.
 */
#include "stack/stackreader.h"

#include "stack/energylist.h"
#include "stack/framecheck.h"
#include "stack/hdf5sandbox.h"
#include "stack/plainfile.h"
#include "stack/signalcheck.h"
#include "stack/tiffframes.h"

#include <QCoreApplication>
#include <QFileInfo>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>

namespace {
const double NaN = std::numeric_limits<double>::quiet_NaN();
// Comparing with this bound turns away infinity, and NaN too, since a comparison with NaN is
// false.
const double Largest = std::numeric_limits<double>::max();

// ln n for the integers n = 1 … LogTableTop. Counts of 8 and 16-bit detectors minus an integer
// dark are such integers, and a lookup is many times faster than std::log.
const int LogTableTop = 65535;

// Built on the first call and shared by all later ones; the initialization of a local static is
// thread-safe in C++. Entry 0 stays at minus infinity and is not looked up, because the callers
// ask for x > 0 and a whole number.
const std::vector<double>& logTable()
{
    static const std::vector<double> table = [] {
        std::vector<double> t(LogTableTop + 1, -std::numeric_limits<double>::infinity());
        for (int n = 1; n <= LogTableTop; ++n)
            t[size_t(n)] = std::log(double(n));
        return t;
    }();
    return table;
}

// Magnitudes whose ratios are all normal numbers (between 2^-1000 and 2^1000).
const double Tiny = std::ldexp(1.0, -500);
const double Huge = std::ldexp(1.0, 500);

// ln x for x in Tiny … Huge, NaN elsewhere.
inline double lnWithin(double x, const double* table)
{
    if (x > 0 && x <= LogTableTop) {
        // The range test comes first so that the cast can't overflow. A fraction such as 12.5
        // gives k = 12, which differs from x, and goes on to std::log.
        const int k = static_cast<int>(x);
        if (k == x)
            return table[k];
    }
    // NaN fails both comparisons and so stays NaN.
    return x >= Tiny && x <= Huge ? std::log(x) : NaN;
}

// The intensities' divisor F − D of every pixel, with ln(F − D) ready, so that
// −ln((I − D)/(F − D)) is ln(F − D) − ln(I − D) where that is its value: both differences
// positive and within Tiny … Huge (the ratio then neither overflows nor underflows). That
// differs from the ratio's logarithm by a few units in the last place. Elsewhere (negative
// differences included) the ratio is taken as written, NaN where it is not a positive finite
// number.
struct Divisor
{
    // Kept beside the logarithms because apply falls back to the plain ratio where lnM is NaN.
    std::vector<double> m;
    std::vector<double> lnM; // NaN where the split form does not apply

    // Must run before apply, with the same size and the same dark, since apply takes D off the
    // intensities only and relies on m for F − D. A null d means no dark.
    void set(const double* f, const double* d, qint64 size)
    {
        const double* table = logTable().data();
        m.resize(size_t(size));
        lnM.resize(size_t(size));
        for (qint64 i = 0; i < size; ++i) {
            m[size_t(i)] = d != nullptr ? f[i] - d[i] : f[i];
            lnM[size_t(i)] = lnWithin(m[size_t(i)], table);
        }
    }

    // Intensities v (dark d, or none) to absorbance, in place.
    void apply(double* v, const double* d, qint64 size) const
    {
        const double* table = logTable().data();
        const double* lm = lnM.data();
        for (qint64 i = 0; i < size; ++i) {
            // For example I = 600, F = 1100 and D = 100 give n = 500 and ln = ln 1000, so the
            // pixel becomes ln 1000 − ln 500 = 0.693.
            const double n = d != nullptr ? v[i] - d[i] : v[i];
            const double ln = lm[i];
            // Counts minus an integer dark: ln n from the table.
            if (n > 0 && n <= LogTableTop) {
                const int k = static_cast<int>(n);
                // ln == ln is false only for NaN, the mark that the split form does not apply to
                // this pixel.
                if (k == n && ln == ln) {
                    v[i] = ln - table[k];
                    continue;
                }
            }
            if (n >= Tiny && n <= Huge && ln == ln) {
                v[i] = ln - std::log(n);
                continue;
            }
            // Two negative differences still give a value: -5 / -10 is 0.5, hence 0.693. A zero
            // divisor gives infinity or NaN, and n = 0 gives a ratio of 0; both end as NaN in the
            // next line.
            const double r = n / m[size_t(i)];
            v[i] = r > 0 && r <= Largest ? -std::log(r) : NaN;
        }
    }
};

// Everything a stack is made of, before a pixel is read.
struct Inputs
{
    std::unique_ptr<Hdf5Sandbox> hdf5; // before the frames it reads: they go first
    std::unique_ptr<FrameSource> stack;
    std::unique_ptr<FrameSource> flat;
    std::unique_ptr<FrameSource> dark;
    QString stackName; // for messages
    QString flatName;
    QString darkName;
    QList<double> energies;
    QString energySource;
    StackLayout layout = StackLayout::TiffPages;
    StackSignal signal = StackSignal::Absorbance;
    bool referencesGiven = false; // a flat or dark named in the request, not by a layout
    bool flatAverage = false;     // several flat or dark images are exposures to average
    bool darkAverage = false;
};

QString nameOf(const QString& path)
{
    return QFileInfo(path).fileName();
}

// Stops at the first file that fails and names it. An empty list passes, so optional flat and dark
// lists can be handed over as they are.
bool readable(const QStringList& files, QString& error)
{
    for (const QString& f : files) {
        if (!PlainFile::is(f) || !QFileInfo(f).isReadable()) {
            error =
                QCoreApplication::translate("StackReader", "%1 can't be opened.").arg(nameOf(f));
            return false;
        }
    }
    return true;
}

// The signal the request states, or the default: intensity where there is a flat.
bool chooseSignal(StackSignal asked, bool hasFlat, Inputs& in, QString& error)
{
    // A stated kind wins over the presence of a flat. An HDF5 layout may bring a flat of its own,
    // which a stack stated to be absorbance or transmission then leaves unused.
    in.signal = asked == StackSignal::LayoutDefault
                    ? (hasFlat ? StackSignal::Intensity : StackSignal::Absorbance)
                    : asked;
    if (in.signal == StackSignal::Intensity && !hasFlat) {
        error = QCoreApplication::translate(
            "StackReader", "Intensities need a flat image (I0) to give absorbance.");
        return false;
    }
    // Only references named in the request are refused here. A dark given without a flat ends here
    // too under the default signal: no flat means absorbance, and absorbance takes no dark.
    if (in.signal != StackSignal::Intensity && in.referencesGiven) {
        error = QCoreApplication::translate(
                    "StackReader", "A flat or dark image only goes with intensities, not with %1.")
                    .arg(StackReader::signalName(in.signal));
        return false;
    }
    return true;
}

bool tiffInputs(const StackRequest& r, Inputs& in, QString& error)
{
    if (!r.dataset.isEmpty() || !r.energyDataset.isEmpty() || !r.flatDataset.isEmpty() ||
        !r.darkDataset.isEmpty()) {
        error =
            QCoreApplication::translate("StackReader", "Dataset paths only go with an HDF5 stack.");
        return false;
    }
    // openInputs looked at the first stack file only, so each file is tested here, the flats and
    // darks included.
    for (const QStringList* list : {&r.files, &r.flatFiles, &r.darkFiles}) {
        for (const QString& f : *list) {
            if (!TiffFrames::isTiff(f)) {
                error = QCoreApplication::translate("StackReader", "%1 is not a TIFF file.")
                            .arg(nameOf(f));
                return false;
            }
        }
    }
    in.layout = StackLayout::TiffPages;
    in.stackName = nameOf(r.files.first());
    in.referencesGiven = !r.flatFiles.isEmpty() || !r.darkFiles.isEmpty();
    if (!chooseSignal(r.signal, !r.flatFiles.isEmpty(), in, error))
        return false;
    auto stack = TiffFrames::open(r.files, error);
    if (!stack)
        return false;

    // Energies come from the list named in the request, else from the default list file if it
    // exists, else from the file names. A named list that can't be read is an error and does not
    // fall back to the next choice.
    const QString list =
        r.energyFile.isEmpty() ? EnergyList::defaultListFile(r.files.first()) : r.energyFile;
    if (!r.energyFile.isEmpty() || QFileInfo(list).isFile()) {
        if (!EnergyList::readFile(list, in.energies, error))
            return false;
        in.energySource = nameOf(list);
    } else if (std::all_of(stack->pagesPerFile().begin(), stack->pagesPerFile().end(),
                           [](int pages) { return pages == 1; })) {
        // Names serve only where each file holds one page, since one name can't give energies for
        // several pages.
        if (!EnergyList::fromFileNames(r.files, in.energies, error))
            return false;
        in.energySource = in.stackName;
    } else {
        error = QCoreApplication::translate(
                    "StackReader",
                    "No energies for %1: give an energy list (by default %2), or one TIFF per "
                    "energy with the energy in its name (e.g. 7112.5eV).")
                    .arg(in.stackName, nameOf(list));
        return false;
    }
    // Handed over only now: the choice of energies above still needed the pages per file.
    in.stack = std::move(stack);
    // For the other kinds flat and dark stay null, which assemble takes as absent.
    if (in.signal == StackSignal::Intensity) {
        for (auto [files, source, name] : {std::tuple{&r.flatFiles, &in.flat, &in.flatName},
                                           std::tuple{&r.darkFiles, &in.dark, &in.darkName}}) {
            if (files->isEmpty())
                continue;
            auto frames = TiffFrames::open(*files, error);
            if (!frames)
                return false;
            *source = std::move(frames);
            *name = nameOf(files->first());
        }
    }
    return true;
}

bool hdf5Inputs(const StackRequest& r, Inputs& in, QString& error)
{
    const QString file = r.files.first();
    if (r.files.size() > 1) {
        error = QCoreApplication::translate("StackReader",
                                            "%1 is an HDF5 file: an HDF5 stack is one file.")
                    .arg(nameOf(file));
        return false;
    }
    if (!r.flatFiles.isEmpty() || !r.darkFiles.isEmpty()) {
        error = QCoreApplication::translate(
            "StackReader",
            "The flat and dark of an HDF5 stack are datasets of its file; give their paths.");
        return false;
    }
    in.hdf5 = std::make_unique<Hdf5Sandbox>();
    if (!in.hdf5->open(file, {r.dataset, r.energyDataset, r.flatDataset, r.darkDataset}, error))
        return false;
    // From here the dataset paths in use are those the opened file reports. The flat and dark
    // paths of the request only tell whether they were named explicitly.
    const Hdf5StackFile::Paths& p = in.hdf5->paths();
    switch (in.hdf5->layout()) {
    case Hdf5StackFile::Layout::DataExchange:
        in.layout = StackLayout::DataExchange;
        break;
    case Hdf5StackFile::Layout::ImgXanes:
        in.layout = StackLayout::ImgXanes;
        break;
    case Hdf5StackFile::Layout::NeXus:
        in.layout = StackLayout::NeXus;
        break;
    case Hdf5StackFile::Layout::Paths:
        in.layout = StackLayout::DatasetPaths;
        break;
    }
    in.stackName = nameOf(file);
    in.referencesGiven = !r.flatDataset.isEmpty() || !r.darkDataset.isEmpty();
    // The flat counts whether the request named it or the layout supplied it, so a file with its
    // own flat is read as intensities by default.
    if (!chooseSignal(r.signal, !p.flat.isEmpty(), in, error))
        return false;
    // Opened before the energies, because readEnergies is given the number of frames.
    in.stack = in.hdf5->frames(p.stack, Hdf5Frames::Role::Stack, error);
    if (!in.stack)
        return false;
    // An energy list file takes precedence over the energy dataset of the HDF5 file.
    if (!r.energyFile.isEmpty()) {
        if (!EnergyList::readFile(r.energyFile, in.energies, error))
            return false;
        in.energySource = nameOf(r.energyFile);
    } else if (p.energy.isEmpty()) {
        error = QCoreApplication::translate(
                    "StackReader", "No energies for %1: give its energy dataset or an energy list.")
                    .arg(in.stackName);
        return false;
    } else {
        if (!in.hdf5->readEnergies(in.energies, in.stack->count(), error))
            return false;
        in.energySource = in.stackName;
    }
    // Averaging is allowed by either the request or the file itself. assemble asks for this only
    // where the number of images is neither one nor the number of energies.
    in.flatAverage = in.flatAverage || in.hdf5->holdsExposures(p.flat);
    in.darkAverage = in.darkAverage || in.hdf5->holdsExposures(p.dark);
    if (in.signal == StackSignal::Intensity) {
        for (auto [path, source, name] : {std::tuple{&p.flat, &in.flat, &in.flatName},
                                          std::tuple{&p.dark, &in.dark, &in.darkName}}) {
            if (path->isEmpty())
                continue;
            *source = in.hdf5->frames(*path, Hdf5Frames::Role::Reference, error);
            if (!*source)
                return false;
            *name = in.stackName + QLatin1Char(':') + *path;
        }
    }
    return true;
}

// A flat or dark ready for every energy: read frame by frame (one per energy) or, once, the
// single image or the average of all.
struct Reference
{
    // Not owned; Inputs keeps the source alive. Null means there is no such reference, and prepare
    // and imageFor then succeed without doing anything.
    FrameSource* frames = nullptr;
    bool perEnergy = false;
    std::vector<double> image; // the current image
    int top = 0;               // the band of rows read
    int rows = 0;

    // Call once, after frames, top and rows are set and before imageFor. Afterwards image holds
    // the final picture, or just room for one where each energy has its own.
    bool prepare(int energies, QString& error)
    {
        if (frames == nullptr)
            return true;
        // As many images as energies are always taken one per energy, even when averaging was
        // asked for: 10 flats for 10 energies are not averaged. With a single energy the one image
        // is read once below.
        perEnergy = frames->count() == energies && energies > 1;
        const qint64 size = qint64(frames->width()) * rows;
        image.assign(size_t(size), 0.0);
        if (perEnergy)
            return true;
        if (frames->count() == 1)
            return frames->readRows(0, top, rows, image.data(), error);
        // Summing through one spare frame keeps the memory at two images, however many exposures
        // there are. A pixel that is NaN in one exposure is NaN in the average, and so in the
        // absorbance.
        std::vector<double> one(static_cast<size_t>(size));
        for (int k = 0; k < frames->count(); ++k) {
            if (!frames->readRows(k, top, rows, one.data(), error))
                return false;
            for (qint64 i = 0; i < size; ++i)
                image[size_t(i)] += one[size_t(i)];
        }
        for (double& v : image)
            v /= frames->count();
        return true;
    }

    // Where all energies share one image, the one from prepare stays valid for each k and nothing
    // is read again.
    bool imageFor(int k, QString& error)
    {
        return !perEnergy || frames->readRows(k, top, rows, image.data(), error);
    }
};

// The frames' pixels into the buffers targets gives; result.stack gets the energies and size,
// its values are the caller's (allocated by targets).
QString noMemoryForStack(qint64 w, qint64 h, qint64 n)
{
    return QCoreApplication::translate(
               "StackReader", "Not enough memory for a stack of %1 x %2 pixels x %3 energies.")
        .arg(w)
        .arg(h)
        .arg(n);
}

// What the checks of the frames and of the signal kind have seen: of the whole stack, or of
// the bands of rows one reader has read so far.
struct Checks
{
    std::vector<FrameCheck> frames; // per frame; none before the first pixel
    std::vector<char> read;         // per frame: read at all
    std::unique_ptr<SignalCheck> signal;

    // Does nothing once started, so that assemble can be called band after band with the same
    // Checks and the counts add up.
    void start(const Inputs& in)
    {
        if (signal != nullptr)
            return;
        const int n = in.stack->count();
        // Each frame is checked by its own sample kind, while the signal check below goes by that
        // of the first frame.
        for (int k = 0; k < n; ++k)
            frames.emplace_back(in.stack->sampleKind(k));
        read.assign(frames.size(), 0);
        // A stack without frames has no sample kind.
        signal = std::make_unique<SignalCheck>(in.signal, n > 0 ? in.stack->sampleKind(0)
                                                                : FrameSource::Sample::F64);
    }

    // Both sides must belong to the same stack: frames are paired by index, without comparing
    // their numbers. A side that was never started adds nothing.
    void merge(const Checks& other)
    {
        if (other.signal == nullptr)
            return;
        // The first started side is copied whole, since there are no entries here yet to merge
        // into.
        if (signal == nullptr) {
            frames = other.frames;
            read = other.read;
            signal = std::make_unique<SignalCheck>(*other.signal);
            return;
        }
        for (size_t k = 0; k < frames.size(); ++k) {
            frames[k].merge(other.frames[k]);
            read[k] = read[k] || other.read[k];
        }
        signal->merge(*other.signal);
    }

    // The notes, the frames without a measurement and the signal's verdict, in frame order.
    void judge(const Inputs& in, StackResult& result) const
    {
        result.frameNotes.clear();
        result.badFrames.clear();
        result.signalProblem.clear();
        for (size_t k = 0; k < frames.size(); ++k) {
            // A frame whose buffer was null was never read, so it gets no note and is not counted
            // as bad.
            if (!read[k])
                continue;
            // Messages number the frames from 1, whereas badFrames holds indices from 0.
            const FrameCheck& check = frames[k];
            const QString energy = QString::number(in.energies.at(int(k)), 'g', 10);
            for (const QString& said :
                 {check.problem(int(k) + 1, energy), check.saturation(int(k) + 1, energy)}) {
                if (!said.isEmpty())
                    result.frameNotes.append(said);
            }
            if (check.whollyBad())
                result.badFrames.append(int(k));
        }
        // The return value is not needed: signalProblem stays empty when the signal fits. A misfit
        // thus does not make the read fail; it is left to the caller to act on.
        if (signal != nullptr)
            signal->verdict(in.stackName, result.signalProblem);
    }
};

// The frames' pixels into the buffers targets gives, rows top … top + rows − 1 of them
// (bandRows negative: all from firstRow); result.stack gets the energies and size, its values
// are the caller's (allocated by targets). The checks of the pixels go into seen, or, without,
// into result.
bool assemble(Inputs& in, const StackReader::FrameTargets& targets, int firstRow, int bandRows,
              StackResult& result, QString& error, Checks* seen = nullptr)
{
    // Text that the energy check leaves here is no failure; it becomes the first of the notes.
    QString keV;
    if (!EnergyList::check(in.energies, in.energySource, keV, error))
        return false;
    const int n = in.stack->count();
    const int w = in.stack->width();
    const int h = in.stack->height();
    // This also keeps the energy lookup in Checks::judge within range, which takes one energy per
    // frame.
    if (in.energies.size() != n) {
        error = QCoreApplication::translate("StackReader",
                                            "The stack %1 has %2 images, but %3 gives %4 energies.")
                    .arg(in.stackName)
                    .arg(n)
                    .arg(in.energySource)
                    .arg(in.energies.size());
        return false;
    }
    QStringList notes;
    if (!keV.isEmpty())
        notes.append(keV);
    // Flat and dark pass the same tests. Their size must equal the stack's because pixels are
    // paired by their index alone.
    for (auto [frames, name, isFlat] : {std::tuple{in.flat.get(), &in.flatName, true},
                                        std::tuple{in.dark.get(), &in.darkName, false}}) {
        if (frames == nullptr)
            continue;
        if (frames->width() != w || frames->height() != h) {
            error =
                (isFlat ? QCoreApplication::translate(
                              "StackReader", "The flat %1 is %2 x %3 pixels, the stack %4 x %5.")
                        : QCoreApplication::translate(
                              "StackReader", "The dark %1 is %2 x %3 pixels, the stack %4 x %5."))
                    .arg(*name)
                    .arg(frames->width())
                    .arg(frames->height())
                    .arg(w)
                    .arg(h);
            return false;
        }
        // With 20 energies, 1 or 20 images pass silently; 5 need the averaging flag and leave a
        // note that they were averaged.
        if (frames->count() == 1 || frames->count() == n)
            continue;
        if (!(isFlat ? in.flatAverage : in.darkAverage)) {
            error = (isFlat ? QCoreApplication::translate(
                                  "StackReader",
                                  "The flat %1 has %2 images for %3 energies: give one, one per "
                                  "energy, or --flat-average when they are exposures to average.")
                            : QCoreApplication::translate(
                                  "StackReader",
                                  "The dark %1 has %2 images for %3 energies: give one, one per "
                                  "energy, or --dark-average when they are exposures to average."))
                        .arg(*name)
                        .arg(frames->count())
                        .arg(n);
            return false;
        }
        notes.append((isFlat ? QCoreApplication::translate(
                                   "StackReader", "%1 flat images of %2 averaged into one")
                             : QCoreApplication::translate(
                                   "StackReader", "%1 dark images of %2 averaged into one"))
                         .arg(frames->count())
                         .arg(*name));
    }
    Checks whole;
    // With seen the checks outlive this call and grow from band to band; without it they last for
    // this call and are judged at its end.
    Checks& checks = seen != nullptr ? *seen : whole;

    const int top = std::clamp(firstRow, 0, h);
    // A band reaching past the last row is cut short: with h = 100, firstRow = 90 and bandRows =
    // 20, top is 90 and rows is 10. A start at or beyond h leaves no rows.
    const int rows = bandRows < 0 ? h - top : std::min(bandRows, h - top);
    ImageStack shape;
    shape.energies = in.energies;
    shape.width = w;
    // While targets sees it, the shape has the height of the band, so buffers sized by frameSize
    // hold just the rows read.
    shape.height = rows;
    try {
        // Null until targets fills them in. A frame left null is skipped in the loop below, which
        // lets a caller ask for only some of the energies.
        std::vector<double*> buffers(size_t(n), nullptr);
        // Once there is room for the stack: a stack too large says so first.
        if (!targets(shape, buffers, error) ||
            !EnergyList::distinct(in.energies, in.energySource, error))
            return false;
        // With no frame wanted, the flat and dark need not be read either.
        const bool any = std::any_of(buffers.begin(), buffers.end(),
                                     [](const double* b) { return b != nullptr; });
        Reference flat;
        flat.frames = in.flat.get();
        Reference dark;
        dark.frames = in.dark.get();
        // The references must cover the very rows of the stack's band, since the conversion pairs
        // pixel i of one with pixel i of the other.
        for (Reference* r : {&flat, &dark}) {
            r->top = top;
            r->rows = rows;
        }
        if (any && (!flat.prepare(n, error) || !dark.prepare(n, error)))
            return false;
        const qint64 size = shape.frameSize();
        Divisor divisor;
        // With one flat and one dark the divisor is worked out at the first frame read and then
        // reused; if either has an image per energy, it is renewed at each frame.
        bool divisorSet = false;
        checks.start(in);
        SignalCheck& signal = *checks.signal;
        for (int k = 0; k < n; ++k) {
            double* v = buffers[size_t(k)];
            if (v == nullptr)
                continue;
            // Raw pixels go straight into the final buffer and are converted there, so no second
            // copy of a frame is needed.
            if (!in.stack->readRows(k, top, rows, v, error))
                return false;
            // Must come before the conversion below, which overwrites the raw values. The signal
            // check reuses the totals of the frame check instead of going through the pixels
            // again.
            signal.addStack(checks.frames[size_t(k)].add(v, size));
            checks.read[size_t(k)] = 1;
            switch (in.signal) {
            case StackSignal::Intensity: {
                if (!flat.imageFor(k, error) || !dark.imageFor(k, error))
                    return false;
                const double* d = dark.frames != nullptr ? dark.image.data() : nullptr;
                // A flat shared by the energies is counted once, and one per energy at each frame
                // read. It goes in as read, without taking off the dark, just like the stack's
                // pixels it is compared with.
                if (!divisorSet || flat.perEnergy)
                    signal.addFlat(flat.image.data(), size);
                if (!divisorSet || flat.perEnergy || dark.perEnergy)
                    divisor.set(flat.image.data(), d, size);
                divisorSet = true;
                divisor.apply(v, d, size);
                break;
            }
            case StackSignal::Transmission:
                // A transmission of 0.5 becomes 0.693. Zero, negative, infinite and NaN pixels
                // have no absorbance and become NaN.
                for (qint64 i = 0; i < size; ++i)
                    v[i] = v[i] > 0 && v[i] <= Largest ? -std::log(v[i]) : NaN;
                break;
            // Absorbance is left as read. chooseSignal has already replaced LayoutDefault by a
            // definite kind.
            case StackSignal::Absorbance:
            case StackSignal::LayoutDefault:
                break;
            }
        }
    } catch (const std::bad_alloc&) {
        error = noMemoryForStack(w, h, n);
        return false;
    } catch (const std::length_error&) {
        // std::vector throws this instead of bad_alloc when the size asked for exceeds what it can
        // ever hold.
        error = noMemoryForStack(w, h, n);
        return false;
    }
    // The caller is given the height of the whole image; bandRows tells how many rows the buffers
    // really hold.
    shape.height = h;
    result.stack = std::move(shape);
    result.bandRows = rows;
    result.layout = in.layout;
    result.signal = in.signal;
    result.notes = notes;
    // With seen, the notes and the verdict have to wait until the other bands are in; Bands::judge
    // gives them.
    if (seen == nullptr)
        whole.judge(in, result);
    return true;
}

// Checks and opens the inputs of request.
bool openInputs(const StackRequest& request, Inputs& in, QString& error)
{
    if (request.files.isEmpty()) {
        error = QCoreApplication::translate("StackReader", "No stack file is given.");
        return false;
    }
    // Tested before any file is opened, so that a missing flat is reported ahead of problems
    // inside the stack. The energy list is tested only if one is named.
    if (!readable(request.files, error) || !readable(request.flatFiles, error) ||
        !readable(request.darkFiles, error) ||
        (!request.energyFile.isEmpty() && !readable({request.energyFile}, error)))
        return false;
    const QString& first = request.files.first();
    in.flatAverage = request.flatAverage;
    in.darkAverage = request.darkAverage;
    try {
        // The first file alone decides the format; the chosen function then deals with the rest of
        // the list.
        if (TiffFrames::isTiff(first))
            return tiffInputs(request, in, error);
        if (Hdf5StackFile::isHdf5(first))
            return hdf5Inputs(request, in, error);
        error = QCoreApplication::translate("StackReader", "%1 is neither a TIFF nor an HDF5 file.")
                    .arg(nameOf(first));
        return false;
    } catch (const std::bad_alloc&) {
        // An energy dataset or list too long for memory.
        error =
            QCoreApplication::translate("StackReader", "Not enough memory for the energies of %1.")
                .arg(nameOf(first));
        return false;
    }
}
} // namespace

bool StackReader::read(const StackRequest& request, StackResult& result, QString& error)
{
    // Every frame into one array, read straight into the stack that is then handed over.
    std::vector<double> values;
    // assemble calls this only after the counts and sizes agree, so a request that fails those
    // tests costs no memory. Frames lie one after another: with 100 pixels each, frame 2 starts at
    // value 200.
    const FrameTargets whole = [&values](const ImageStack& shape, std::vector<double*>& frames,
                                         QString&) {
        const size_t size = size_t(shape.frameSize());
        StackReader::allocate(values, size_t(shape.count()) * size);
        for (size_t k = 0; k < frames.size(); ++k)
            frames[k] = values.data() + k * size;
        return true;
    };
    Inputs in;
    // Filled in place of result, which therefore keeps its old contents when something fails.
    StackResult read;
    if (!openInputs(request, in, error) ||
        !assemble(in, whole, request.firstRow, request.rows, read, error))
        return false;
    // Moved in only now, as the frame pointers into values were in use until assemble returned.
    read.stack.values = std::move(values);
    result = std::move(read);
    return true;
}

// The pixels stay in the caller's buffers and result.stack.values is not filled. Frames for which
// targets gives no buffer are neither read nor checked.
bool StackReader::read(const StackRequest& request, const FrameTargets& targets,
                       StackResult& result, QString& error)
{
    Inputs in;
    StackResult read;
    if (!openInputs(request, in, error) ||
        !assemble(in, targets, request.firstRow, request.rows, read, error))
        return false;
    result = std::move(read);
    return true;
}

// What has to last from one band to the next: the open sources with their energies, and the
// running checks.
struct StackReader::Bands::Open
{
    Inputs in;
    Checks checks; // of every band read
};

// Only stores the request; the files are opened by the first read or openFiles.
StackReader::Bands::Bands(const StackRequest& request)
    : request(request)
{
}

// Defined here because destroying open needs the complete type Open.
StackReader::Bands::~Bands() = default;

// Repeated calls return at once. open is set only after success, so a failed attempt leaves
// nothing half opened and the next call tries again.
bool StackReader::Bands::openFiles(QString& error)
{
    if (open != nullptr)
        return true;
    auto opened = std::make_unique<Open>();
    if (!openInputs(request, opened->in, error))
        return false;
    open = std::move(opened);
    return true;
}

// Adds to the checks of the earlier bands, so rows read twice count twice. The result carries no
// frame notes, bad frames or signal verdict; those come from judge.
bool StackReader::Bands::read(int firstRow, int rows, const FrameTargets& targets,
                              StackResult& result, QString& error)
{
    if (!openFiles(error))
        return false;
    StackResult read;
    if (!assemble(open->in, targets, firstRow, rows, read, error, &open->checks))
        return false;
    result = std::move(read);
    return true;
}

// The readers must all be of the same stack and have finished reading, as nothing here locks their
// checks. Readers that never opened their files are skipped; if none did, result is left alone.
// Names and energies are taken from the last opened reader, being the same for each.
void StackReader::Bands::judge(const std::vector<const Bands*>& all, StackResult& result)
{
    Checks checks;
    const Inputs* in = nullptr;
    for (const Bands* b : all) {
        if (b->open == nullptr)
            continue;
        checks.merge(b->open->checks);
        in = &b->open->in;
    }
    if (in != nullptr)
        checks.judge(*in, result);
}

// Huge pages where the system gives them on request: a stack of half a gigabyte otherwise
// costs some hundred thousand page faults when first touched, several times the time its
// pixels take.
void StackReader::allocate(std::vector<double>& values, size_t count)
{
    // Reserving gives the address without writing to the memory. The advice has to come between
    // this and the resize, which touches the pages.
    values.reserve(count);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // 2 MiB, the size of a huge page assumed here.
    const std::uintptr_t huge = std::uintptr_t(2) << 20;
    // The start is rounded up and the end down, so that only whole 2 MiB pieces within the array
    // are advised. An array from 3 to 13 MiB gives 4 to 12 MiB.
    const auto from = (reinterpret_cast<std::uintptr_t>(values.data()) + huge - 1) & ~(huge - 1);
    const auto to = reinterpret_cast<std::uintptr_t>(values.data() + count) & ~(huge - 1);
    // A short array may hold no whole piece: 3 to 3.5 MiB gives from = 4 and to = 2 MiB, and the
    // call is left out. Its result is ignored, as the array works without huge pages.
    if (to > from)
        madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#endif
    // Stays within the reserved memory, so the advised addresses remain those of the array while
    // it is filled with zeros.
    values.resize(count);
}

bool StackReader::isStackFile(const QString& path)
{
    return TiffFrames::isTiff(path) || Hdf5StackFile::isHdf5(path);
}

// Compares with the names signalName gives, so the two can't drift apart, though a new kind must
// also join this list. The match is exact, including case; signal is left unchanged when nothing
// fits.
bool StackReader::parseSignal(const QString& name, StackSignal& signal)
{
    for (StackSignal s : {StackSignal::LayoutDefault, StackSignal::Intensity,
                          StackSignal::Transmission, StackSignal::Absorbance}) {
        if (name == signalName(s)) {
            signal = s;
            return true;
        }
    }
    return false;
}

QString StackReader::signalName(StackSignal signal)
{
    switch (signal) {
    case StackSignal::Intensity:
        return QStringLiteral("intensity");
    case StackSignal::Transmission:
        return QStringLiteral("transmission");
    case StackSignal::Absorbance:
        return QStringLiteral("absorbance");
    // Shares the return after the switch, so that each path gives a name and "default" can be
    // parsed back.
    case StackSignal::LayoutDefault:
        break;
    }
    return QStringLiteral("default");
}
