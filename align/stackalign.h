#pragma once

#include <QString>

#include <atomic>
#include <functional>
#include <vector>

// Alignment of the maps of a stack (one map per energy) to one reference map.
//
// Maps are plain grids of doubles: pixel (x, y) at pixels[y * width + x]. Pixels that are not
// finite (NaN, infinities) are missing: registration counts them as the map's mean (so they
// carry no structure), and resampling passes them on (an aligned pixel is NaN when a pixel it
// is interpolated from is NaN).
//
// Sign convention: the shift (dx, dy) of map k is the displacement that, applied to map k,
// aligns it with the reference:
//     aligned_k(x, y) = map_k(x - dx, y - dy).
// A sample that drifted by +3 px in x in map k (its features lie 3 px further right than in
// the reference) gets dx = -3. The reference itself gets (0, 0).
//
// Registration, translations only: phase correlation. The cross-power spectrum of the map and
// the reference (FFTW) is normalised to its phase and weighted by a Gaussian of 0.05 cycles
// per pixel against the noise of the highest frequencies. Maps are taken mean-free, optionally
// under a Hann window, which a second pass centres on the map's features as found by the
// first. The whole-pixel peak is refined by an upsampled matrix-multiply DFT around it, on
// grids ten times finer each, to 1 / upsampling px.
//
// Resampling: bilinear, or cubic convolution (Keys, a = −0.5, border pixels repeated). An
// integer shift moves pixels exactly. The aligned maps are cropped to
// the area every shifted map covers, so no aligned pixel is extrapolated.

// One map of the stack; the pixels are not owned and must outlive the call.
struct AlignMap
{
    const double* pixels = nullptr;
    int width = 0;
    int height = 0;
};

struct AlignShift
{
    double dx = 0.0;
    double dy = 0.0;
};

// A rectangle of the original pixel grid: columns x … x + width - 1, rows y … y + height - 1.
// Empty (width or height 0) when the shifts leave no common area.
struct AlignCrop
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool isEmpty() const { return width <= 0 || height <= 0; }
};

// How the shifts are found. Reference: every map against the reference map. Pairwise: the
// gradient images of the maps against those of their neighbours in energy (up to Neighbours on
// either side), solved together (pairwiseregistration.h); neighbours' contrast differs little,
// so a contrast that changes across an absorption edge does not bias the shifts.
enum class AlignMode
{
    Reference,
    Pairwise,
};

// Bilinear weights blur a sharp edge by up to half a pixel; cubic convolution keeps its shape.
enum class AlignResampling
{
    Bilinear,
    Cubic,
};

struct AlignOptions
{
    // Maps registered against each of their neighbours in energy on either side, pairwise.
    static constexpr int Neighbours = 2;

    int reference = 0;    // index of the reference map (typically the highest used energy)
    bool window = true;   // Hann window against the maps' edges
    int upsampling = 100; // sub-pixel resolution 1 / upsampling px; 1 = whole pixels
    int threads = 0;      // worker threads; 0 = all cores
    AlignMode mode = AlignMode::Reference;
    // The maps' energies, which order them and place them for interpolated shifts; empty: the
    // maps in the order given, equally spaced.
    std::vector<double> energies;
    // A map whose best correlation peak is below this has no structure to register: it gets a
    // shift interpolated from its neighbours in energy instead of one found in noise. 0: none.
    double doubtfulPeak = 0.0;
    // Called after each correlation with the number done and the number to do, from any of the
    // worker threads, one call at a time.
    std::function<void(int done, int total)> progress;
    // Set (from any thread) to stop the registration: it then refuses with "cancelled".
    const std::atomic<bool>* cancel = nullptr;
    AlignResampling resampling = AlignResampling::Bilinear; // alignMaps' resampling
};

struct AlignResult
{
    bool ok = false;
    QString message;    // why nothing was done (translated); empty when ok
    int failedMap = -1; // index of the map the message is about, -1 for none or the stack
    std::vector<AlignShift> shifts; // one per map, in the order given
    std::vector<double> peaks;      // registration only: correlation peak per map, 1 = perfect
    std::vector<double> residuals;  // pairwise registration: RMS residual of the map's pairs, px
                                    // (NaN for none); reference: empty
    std::vector<bool> interpolated; // registration: the shift is interpolated, not measured
    bool cancelled = false;         // registration stopped by options.cancel
    AlignCrop crop;                 // the area every shifted map covers
    std::vector<std::vector<double>> maps; // applying only: aligned maps, crop.width x
                                           // crop.height, pixel (i, j) from (crop.x + i,
                                           // crop.y + j) of the original grid
};

class StackAlign
{
public:
    // The shift of every map to maps[options.reference], and the crop they leave. Refuses
    // (ok false, nothing computed) fewer than 2 maps, maps of different sizes or without
    // pixels, a reference that is not one of the maps, and a map that is flat or has no
    // finite pixel. When the shifts found leave no common area, ok is false but the shifts
    // are kept, so that a user can correct them.
    static AlignResult registerMaps(const std::vector<AlignMap>& maps, const AlignOptions& options);

    // The maps moved by the given shifts (one per map) and cropped to their common area.
    // Refuses fewer than 2 maps, maps of different sizes, a shift count that does not match,
    // a shift that is not finite and shifts that leave no common area. threads: 0 = all cores.
    static AlignResult applyShifts(const std::vector<AlignMap>& maps,
                                   const std::vector<AlignShift>& shifts, int threads = 0,
                                   AlignResampling resampling = AlignResampling::Bilinear);

    // registerMaps, then applyShifts with the shifts found.
    static AlignResult alignMaps(const std::vector<AlignMap>& maps, const AlignOptions& options);

    // The area of a width x height grid that every shifted map covers; empty when there is
    // none or a shift is not finite. A shift within 1e-9 px of a whole number counts as that.
    static AlignCrop commonArea(const std::vector<AlignShift>& shifts, int width, int height);
};
