#pragma once

#include "align/shiftsfile.h"
#include "align/stackalign.h"
#include "data/a2ddata.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <vector>

// The alignment of the maps of energy points (A2DData) before the calculation, for the window
// and zela-batch alike.
//
// Shifts are those of stackalign.h, in the maps' own columns and rows: pixel (c, r) of a map
// is mu[c + r · width], and the aligned map at (c, r) is the map at (c − dx, r − dy). The map
// panels draw row 0 at the bottom, so a shift (dx, dy) moves a map dx pixels to the right and
// dy pixels up as the data map shows it.
//
// An aligned map covers the crop every shifted map covers. Pixel (i, j) of it has the
// coordinates of pixel (crop.x + i, crop.y + j) of its own map (for maps on the grid: that
// column and row), so that results lie on the original image, and the header lines of its map
// followed by the crop line "# CROP X0 Y0 W H".
class MapAlignment
{
    Q_DECLARE_TR_FUNCTIONS(MapAlignment)

public:
    // A shift given for an energy belongs to a point within this many eV of it: well below the
    // steps of a scan, well above the rounding of an energy as a field shows it.
    static constexpr double EnergyTolerance = 0.05;
    // Registered shifts are rounded to the registration's resolution.
    static constexpr int Upsampling = 100;
    // A correlation peak below this makes a registered shift doubtful: maps of pure noise give
    // about 0.2, the smooth maps of the example data, which do not drift, 0.4 with shifts of
    // 3 px that are not there, maps that drifted 0.8 to 1.
    static constexpr double DoubtfulPeak = 0.5;

    // A map to align, and how messages call it ("Point 3", "--point 3").
    struct Map
    {
        const A2DData* data = nullptr;
        QString name;
    };

    struct Aligned
    {
        bool ok = false;
        QString message; // why not; empty when ok
        AlignCrop crop;
        std::vector<A2DData> maps; // in the order of the maps given
    };

    // How maps are registered beyond the reference and the window.
    struct Registration
    {
        AlignMode mode = AlignMode::Reference;
        std::vector<double> energies; // one per map; empty: the maps' order
        std::function<void(int done, int total)> progress; // see AlignOptions
        const std::atomic<bool>* cancel = nullptr;
    };

    // The shift of every map to maps[reference] (Hann window when window), rounded to
    // 1 / Upsampling px, and the crop they leave; see StackAlign::registerMaps (the shifts are
    // kept when they leave no common area). A map whose peak is below DoubtfulPeak gets a
    // shift interpolated from its neighbours. threads: 0 = all cores.
    static AlignResult registerMaps(const std::vector<Map>& maps, int reference, bool window,
                                    int threads, const Registration& how);
    // The reference way, in the maps' order.
    static AlignResult registerMaps(const std::vector<Map>& maps, int reference, bool window,
                                    int threads);
    // The mode used unless one is asked for: pairwise for three or more maps.
    static AlignMode defaultMode(int mapCount);
    // The mode of a name ("reference", "pairwise"); false for another name.
    static bool modeOf(const QString& name, AlignMode* mode);
    // The maps moved by the shifts (one per map) and cropped to their common area. Only map
    // withCoordinates (all maps: -1) gets the coordinates of its pixels; the others keep none,
    // which saves 16 bytes a pixel where a calculation takes its coordinates from one map.
    static Aligned applyShifts(const std::vector<Map>& maps, const std::vector<AlignShift>& shifts,
                               int threads, int withCoordinates = -1);

    // Index of the highest energy, -1 for none.
    static int highestEnergy(const std::vector<double>& energies);
    // The indices of the energies within EnergyTolerance of e.
    static std::vector<int> near(const std::vector<double>& energies, double e);

    // The header line of an aligned map: "# CROP X0 Y0 W H".
    static QString cropLine(const AlignCrop& crop);
    // The crop of the last crop line among header lines (a result's, for what it writes);
    // false, crop untouched, when there is none.
    static bool cropOf(const QStringList& headerLines, AlignCrop* crop);
    // What a user reads about the crop of width x height maps.
    static QString cropReport(const AlignCrop& crop, int width, int height);
    // A shift as fields and reports show it (6 significant digits).
    static QString number(double v);
    // The report of one point's shift: registered (peak given, reference or not) or applied
    // (peak NaN).
    static QString shiftLine(double energy, const AlignShift& shift, double peak, bool reference);
    // The report of map k of a registration, its shift as the user reads it given: the shift,
    // peak and (pairwise) residual, or that the shift is interpolated.
    static QString registeredLine(double energy, const AlignShift& shift, const AlignResult& found,
                                  std::size_t k, bool reference);
    // The warning about map k of a registration whose shift is interpolated; empty otherwise.
    static QString interpolatedDoubt(const QString& name, const AlignResult& found, std::size_t k);
};
