#pragma once

#include "calc/analysis.h"
#include "calc/constrainedlcf.h"
#include "calc/pixelnormaliser.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdint>
#include <vector>

class AMutE;
class ResultMap;
struct MapHistograms;
struct MapOutcome;

// Per-pixel spectroscopy on the maps of the used points: each pixel's spectrum normalised as
// the references are (PixelNormaliser), fitted by the normalised references under a constraint
// (the LCF map method, ConstrainedLcf), and the positions that need no references
// (SpectrumFeatures). The work on a pixel is a function of its spectrum alone, done row block by
// row block on the work pool; the checks of the map calculation come first (Analysis).
class SpectroAnalysis
{
    Q_DECLARE_TR_FUNCTIONS(FourPs)

public:
    // An energy offset between the stack and the references.
    struct Shift
    {
        bool found = false;
        double shift = 0.0; // eV: reference energy E + shift lies at stack energy E
        double sigma = 0.0;
        double valence = 0.0; // of the mean spectrum at that shift
        int pixels = 0;       // pixels in the mean spectrum
        QString error;
    };

    // The analysis must outlive this.
    explicit SpectroAnalysis(const Analysis& analysis);

    // The LCF map into result (see the README for its maps); messages and status into out.
    void lcfMap(ResultMap& result, const MapHistograms& histograms, QByteArray& key,
                MapOutcome& out) const;
    // Edge-jump, Edge-position, White-line and its σ for a result of another method (the mask's
    // cells stay NaN).
    void referenceFreeMaps(ResultMap& result) const;

    // The used points' energies in ascending order and the pixels' normalisation on them.
    std::vector<double> energies() const;
    PixelNormaliser normaliser() const;
    // The normalised spectrum of every pixel as float, energy by energy (ascending), each
    // energy's image from its top row down (as image files are): out gets
    // energies × height × width values. False when the normalisation cannot be made.
    bool normalisedStack(std::vector<float>& out, int& width, int& height) const;

    // The LCF map's fit of one spectrum mu at energies e (the used points, in any order), as
    // absorbance: the pixel's pre-edge curve plus J times the combination of the references,
    // at every energy; empty when it cannot be fitted.
    std::vector<double> fitted(const std::vector<double>& e, const std::vector<double>& mu) const;

    // Fits the offset on the mean normalised spectrum of the pixels with a finite spectrum,
    // all of them or those of region (clipped to the maps), searched within ±MaxShift eV.
    Shift fitShift(const PixelRegion* region = nullptr) const;
    static constexpr double MaxShift = 5.0;

private:
    // Spectra of pixels in ascending energy: values[i] of pixel index p for point i.
    struct Sources
    {
        std::vector<const double*> maps;
        std::vector<std::int64_t> sizes;
        void read(std::int64_t p, double* out) const;
    };
    Sources sources() const;
    // The references' normalised spectra at energies e (shifted by shift eV).
    std::vector<std::vector<double>> referenceColumns(const std::vector<double>& e,
                                                      double shift) const;
    QList<int> fittedRefs() const;
    // Indices of the energies e within the fit range, and values at such indices.
    std::vector<int> fitPoints(const std::vector<double>& e) const;
    static std::vector<double> pick(const std::vector<double>& values,
                                    const std::vector<int>& points);
    // The fit by the references at energies e (shifted by shift eV) under the constraint.
    ConstrainedLcf fit(const std::vector<double>& e, double shift) const;

    const Analysis& analysis;
    const AnalysisInput& in;
};
