#pragma once

#include "stack/mapview.h"

#include <QList>
#include <QPair>
#include <QString>

// What an HDF5 result file tells beside its maps, filled in by the caller.
struct MapSetInfo
{
    struct Reference
    {
        QString file;
        double valence = 0;
    };

    QString program;        // e.g. "zela 1.0"
    QString method;         // e.g. "non-equivalent"
    QList<double> energies; // eV, the energies the maps were computed from
    QList<Reference> references;
    // The method's settings, each an attribute of /settings.
    QList<QPair<QString, QString>> textSettings;
    QList<QPair<QString, double>> numberSettings;
    // What the result came from (ResultProvenance), each an attribute of /provenance; none:
    // no such group.
    QList<QPair<QString, QString>> provenance;
};

// Writes result maps and what they came from into one HDF5 file:
//
//   /maps/<name>          float32 (height, width), NaN where there is no result; row 0 is the
//                         map's top row, as in the input images (same orientation as TIFF)
//   /energies             float64 (n), attribute units = "eV"
//   /references/files     variable-length UTF-8 strings (m)
//   /references/valences  float64 (m)
//   /settings             group whose attributes are the method's settings (strings, float64)
//   /provenance           group whose attributes say what the result came from (strings)
//   attributes of /       program, method (strings)
//
// A name with '/' in it has '_' there instead.
class Hdf5MapWriter
{
public:
    // Replaces path. False, with a message and no file left, when it can't be written.
    static bool write(const QList<MapView>& maps, const MapSetInfo& info, const QString& path,
                      QString& error);
};
