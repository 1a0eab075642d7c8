#pragma once

#include "stack/colortable.h"
#include "stack/hdf5mapwriter.h"
#include "stack/mapview.h"

#include <QList>
#include <QString>

#include <vector>

class Analysis;
class ResultMap;
struct AnalysisInput;

// The maps of a result as the image writers take them, and what an HDF5 result file tells
// about them. A map the result stores is viewed where it lies; one it derives (the four points
// method's second fraction and valence) is computed once into an array of its own.
class ResultImages
{
public:
    // The settings of the edge fields, in eV: the edge, and the pre-edge end and post-edge
    // start from it.
    struct Edge
    {
        double energy = 0.0;
        double preEnd = 0.0;
        double postStart = 0.0;
    };

    // Views of the maps m (indices of the result list, in the order given), named by
    // ResultMap::mapName(). The result must outlive the views and stay unchanged.
    ResultImages(const ResultMap& result, const QList<int>& maps);
    ResultImages(const ResultImages&) = delete;
    ResultImages& operator=(const ResultImages&) = delete;

    const QList<MapView>& views() const { return list; }

    // Whether a method gives values of map m: the non-equivalent method every map, the four
    // points method the fractions of the two references, the valence, the thickness and the
    // quality maps (NaN where its form has none).
    static bool gives(bool fourPoints, int m);
    // Whether result has values of map m (gives() for its method).
    static bool holds(const ResultMap& result, int m);
    // The maps of recorded that result holds, in increasing order.
    static QList<int> exported(const ResultMap& result, const QList<int>& recorded);
    // The fraction of the finite values left below and above the range of a picture.
    static constexpr double PictureTail = 0.005;
    // The colours zela-batch writes map m in: table 0 from the 0.5th to the 99.5th percentile
    // of the map's finite values (the values at ranks ⌊0.005 (n − 1)⌋ and ⌈0.995 (n − 1)⌉ of
    // the n in ascending order), so that a few wild pixels leave the others their colours;
    // 0 … 1 when there is none.
    static ColorTable pictureColors(const ResultMap& result, int m);
    // Beside the maps of an HDF5 file: the method, the energies of the used points with maps,
    // the used references with spectra (files and valences), and the settings.
    static MapSetInfo describe(const AnalysisInput& input, const Edge& edge,
                               const QString& program);

private:
    std::vector<std::vector<double>> owned; // derived maps
    QList<MapView> list;
};
